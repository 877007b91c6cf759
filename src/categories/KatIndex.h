#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quellmar {

// The category index kat.ini, read by the rules of Windows profile files: section and key
// match without regard to case, the first matching section and line win, blanks, tabs and
// Ctrl+Z around key and value are dropped and a quoted value loses its quotes; a line without
// '=' names no key, and a NUL cuts the line it stands in. A UTF-8 or UTF-16 LE byte-order mark
// sets the encoding; without one, valid UTF-8 with a multi-byte sequence is UTF-8 and anything
// else Windows-1250. Every write keeps the encoding, the mark and the bytes of the lines it
// does not change.
class KatIndex {
  public:
    static inline const QString kSection = QStringLiteral("KATEGORIE");

    explicit KatIndex(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }

    // Value of `key` in the section, or `missing` when the file, the section or the key is absent.
    QString value(const QString& key, const QString& missing) const;
    // The values of many keys from one reading of the file, by the same rules; nothing for a
    // missing key.
    QList<std::optional<QString>> values(const QStringList& keys) const;

    // Removes the first line of `key` in the section; an absent key leaves the file untouched.
    // Throws FileError when the file cannot be written.
    void deleteKey(const QString& key) const;

    // Adds `line` after the file's last line and writes every line back ending in CR LF.
    void appendLine(const QString& line) const;

    // Makes sure the section holds `key`=`value`, creating the file with just the header and
    // that line when it is missing.
    void establish(const QString& key, const QString& value) const;

  private:
    QString m_path;
};

}  // namespace quellmar
