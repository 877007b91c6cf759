#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

#include "settings/RegText.h"
#include "settings/SettingsValues.h"

namespace quellmar {

// A settings file in regedit's format, bytes in and bytes out: the lines of the file, and the
// values of our key Brenvale\Quellmar among them. It opens no file.
//
// The bytes are read as regedit reads them: Windows-1250, or UTF-8 or UTF-16 LE after their
// marks (UTF-16 LE also without one), NULs after the text ignored, the header "REGEDIT4" or
// "Windows Registry Editor Version 5.00". A line ends at CR LF, a lone CR or a lone LF. Empty
// bytes are an empty key. Our key may appear more than once (a player may have merged files by
// hand); as on import, a later line of a value overrides an earlier one and "=-" removes it.
// Lines outside our key are not looked into, and a line of our key that is no value is passed
// over, as regedit does.
//
// Setting a value changes only its lines: every other line keeps its text, and the bytes of a
// file left unchanged come back as they were, but for NULs after the text. The file stays
// Windows-1250 REGEDIT4 while every name and text fits; a value that needs more turns the whole
// file into regedit's Unicode export (the 5.00 header, UTF-16 LE with its mark, the data of this
// key's strings in UTF-16 LE), other lines keeping their text; a line that REGEDIT4 passes over
// but the Unicode form would read as a value turns into a comment, so the conversion changes no value.
class RegFile {
  public:
    // No file yet: the first value set writes the header and our key.
    RegFile() = default;

    // None when the bytes have no header regedit knows: they are no registry file at all.
    static std::optional<RegFile> parse(QByteArrayView bytes);

    // The values alone, for questions: in a single-byte file the lines of other keys are dropped
    // as bytes before the text is decoded, so a huge file of other keys costs one pass over its
    // bytes. The same answer as parse(bytes)->values(); none when parse gives none.
    static std::optional<SettingsValues> valuesOf(QByteArrayView bytes);

    // The 5.00 header: string data is UTF-16 LE.
    bool isUnicode() const { return m_unicode; }

    SettingsValues values() const;

    // An existing value is replaced where it stands and keeps the spelling of its name, as in
    // the registry; a new one joins the end of our key, which is added when missing. False, and
    // the file left as it was, when the name cannot be written (it holds a line break or a NUL).
    bool setValue(const QString& name, const RegistryValue& value);
    // A REG_SZ in the file's form; a text that Windows-1250 cannot hold turns the file into the
    // Unicode form.
    bool setString(const QString& name, const QString& text);

    // The file's bytes in its encoding, with its mark. None when its text holds a character the
    // encoding cannot (never after parse or a set that succeeded).
    std::optional<QByteArray> toBytes() const;

  private:
    // A value of our key as its lines in the text hold it.
    struct Entry {
        QString name;
        qsizetype begin = 0;                 // the first unit of its first line
        qsizetype end = 0;                   // after the line end of its last line
        std::optional<RegistryValue> value;  // none for "=-", which removes the value
        bool quoted = false;                 // a string between quotes, not a hex list
    };

    class Lines;

    static std::optional<RegFile> fromText(regtext::FileText file);
    void readOurKey(const Lines& lines);
    RegFile inUnicodeForm() const;
    const Entry* findEntry(const QString& name) const;
    QString textWith(const Entry* old, const QString& lines) const;
    // `make` gives the value for the file's form, once it is settled; `fitsAnsi` is false when
    // the value needs the Unicode form.
    template <class Make>
    bool put(const QString& name, bool fitsAnsi, Make&& make);

    regtext::FileText m_file;
    bool m_unicode = false;
    std::vector<Entry> m_entries;  // the values of our key, in file order
    // Where a new value goes: after the last value of the last section of our key, or after its
    // key line when it has none yet. Unset when the file does not hold our key.
    std::optional<qsizetype> m_insertAt;
    // The first units of the lines of our key that a REGEDIT4 file passes over but the Unicode
    // form would read as values, in file order.
    std::vector<qsizetype> m_readOnlyAsUnicode;
};

}  // namespace quellmar
