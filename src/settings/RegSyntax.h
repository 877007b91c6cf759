#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <span>

#include "settings/SettingsValues.h"

// The lines of a .reg file as regedit reads and writes them: the header, key lines and the
// lines of one value. No file access: RegFile's parts.
namespace quellmar::regsyntax {

inline const QString kAnsiHeader = QStringLiteral("REGEDIT4");
inline const QString kUnicodeHeader = QStringLiteral("Windows Registry Editor Version 5.00");
inline const QString kLineEnd = QStringLiteral("\r\n");

enum class Header { None, Ansi, Unicode };
// Blanks may follow the header; nothing but marks may precede it (a file a tool marked twice, whose
// second mark is text; the game always read past it).
Header headerOf(QStringView line);
// The U+FEFF units that open the header line.
qsizetype marksBeforeHeader(QStringView line);

// [HKEY_CURRENT_USER\Brenvale\Quellmar]
QString ourKeyLine();
// A key line, blanks before it already dropped: "[" opens it.
bool isKeyLine(QStringView line);
// Our key in any letter case, blanks after it allowed; a sub-key is another key.
bool isOurKeyLine(QStringView line);
// Whether a line of a key may be a value: it holds more than blanks and is no comment.
bool mayBeValue(QStringView line);

QStringView trimmedLeft(QStringView text);

// One value as its lines give it.
struct ValueLines {
    QString name;                        // empty for the default value "@"
    std::optional<RegistryValue> value;  // none for "=-", which removes the value
    bool quoted = false;                 // a string between quotes, not a hex list
    qsizetype lineCount = 1;             // a hex list may go on over further lines
};

// Reads the value that starts on lines[0], the lines that follow it in the file after it. In a
// Unicode file (`unicode`) string data is UTF-16 LE; in a REGEDIT4 file it is Windows-1250, and a
// name or string that Windows-1250 cannot hold makes no value. None when the line is no value:
// regedit passes such a line over.
std::optional<ValueLines> parseValueLines(std::span<const QStringView> lines, bool unicode);

// The value's line (or lines, for a long hex list) with its line end, as regedit writes it: a
// string between quotes, a four-byte DWORD as "dword:", anything else as a hex list. None when
// the name cannot be written: it holds a line break or a NUL, or Windows-1250 cannot hold it in
// a REGEDIT4 file. A name read from the file (`nameAsRead`) is written as it stood, a NUL in it
// included, so a value the file holds can always be written again.
std::optional<QString> formatValueLines(const QString& name, const RegistryValue& value, bool unicode,
                                        bool nameAsRead = false);

}  // namespace quellmar::regsyntax
