#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// How a settings file's bytes become text and back, and how string data is held, as regedit
// does both. No file access: RegFile's parts.
namespace quellmar::regtext {

// How the file's text is stored.
enum class Encoding { Cp1250, Utf8, Utf16 };

// The file as text. In a Unicode file (the 5.00 header) the data of strings is UTF-16 LE, as in
// the registry; in a REGEDIT4 file it is Windows-1250, whatever the encoding of the file's text.
struct FileText {
    QString text;
    Encoding encoding = Encoding::Cp1250;
    bool mark = false;
};

// regedit reads a file with a UTF-8 or UTF-16 LE mark, UTF-16 LE without one when it opens
// with a header, and Windows-1250 otherwise. NULs after the text are padding (a file padded by a
// crash or a copy) and are dropped; a NUL inside the text stays a character of its line.
bool isUtf16File(QByteArrayView bytes);
FileText decodeFile(QByteArrayView bytes);
// None when the text has a character the file's encoding cannot hold.
std::optional<QByteArray> encodeFile(const FileText& file);

// Units as they are, lone surrogates included, so any data read can be written back.
QString fromUtf16Le(QByteArrayView bytes);
QByteArray toUtf16Le(QStringView text);

bool fitsCp1250(const QString& text);

// Registry types whose data is text: a string, an expandable string, a multi-string.
bool holdsText(quint32 type);

// The data of a string: its text and a terminating NUL, in UTF-16 LE when `unicode`, else in
// Windows-1250. None when Windows-1250 cannot hold the text.
std::optional<QByteArray> stringData(const QString& text, bool unicode);

// A DWORD's data: four bytes, least significant first.
QByteArray dwordData(quint32 value);

// String data as text, NULs included.
QString dataText(QByteArrayView data, bool unicode);

}  // namespace quellmar::regtext
