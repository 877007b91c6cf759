#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>
#include <optional>

class QDateTime;

namespace quellmar {

// A value's type, numbered as in the registry. Types without a name here are still kept and
// reported as their number, e.g. ValueType{7} for a multi-string. None means the value is missing
// (a stored type 0 is ValueType{0}, not None).
enum class ValueType : qint64 {
    None = -1,
    Sz = 1,
    ExpandSz = 2,
    Binary = 3,
    Dword = 4,
};

// A stored value as the registry holds it: a type number and raw bytes (a string with its
// terminating NUL, a DWORD as four bytes, least significant first). Text is in Windows-1250 in a
// REGEDIT4 file and in UTF-16 LE in a Unicode one, as regedit reads each.
struct RegistryValue {
    quint32 type = 0;
    QByteArray data;
    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// The values of the key as one reading of the file found them, to answer several questions
// from one parse. Names ignore letter case; the answers and errors are SettingsKey's.
class SettingsValues {
  public:
    bool valueExists(const QString& name) const;
    ValueType dataType(const QString& name) const;
    QString readString(const QString& name) const;
    qint32 readInteger(const QString& name) const;
    std::optional<RegistryValue> readValue(const QString& name) const;

  private:
    friend class SettingsKey;
    QHash<QString, RegistryValue> m_values;  // by case-folded name
    bool m_unicode = false;                  // text data is UTF-16 LE, not Windows-1250
};

// The current user's key Brenvale\Quellmar, kept as a REGEDIT4 file that Windows regedit can import.
//
// There is no copy in memory: every call reads the file afresh, and every write replaces it
// atomically, changing only the lines of the value written. Lines the game does not own (other
// keys, comments, values it does not touch, lines of this key that are no value) keep their text.
// Value names ignore letter case.
//
// The file is read as regedit reads it: Windows-1250, or UTF-8 or UTF-16 LE after their marks, NULs
// after the text ignored, the header "REGEDIT4" or "Windows Registry Editor Version 5.00". An empty
// file is an empty key. It stays Windows-1250 REGEDIT4 while every name and text fits; a value that
// needs more turns the whole file into regedit's Unicode export (the 5.00 header, UTF-16 LE with its
// mark, the data of this key's strings in UTF-16 LE), other lines keeping their text.
//
// Opening the key creates a missing file holding the key alone. A file that cannot be read or has
// no header (not a registry file at all) is a key that cannot be opened: every value reads as absent
// and every write fails, so the player's file is never overwritten; keepAsideIfUnreadable moves such
// a file out of the way. Writes throw SettingsError "Failed to set data for '<name>'".
class SettingsKey {
  public:
    explicit SettingsKey(QString filePath);

    // $XDG_CONFIG_HOME/Brenvale/Quellmar.reg, ~/.config when XDG_CONFIG_HOME is unset or relative.
    static QString defaultFilePath();

    const QString& filePath() const { return m_filePath; }

    // At start-up: a regular file that is no registry file is renamed beside itself with the date
    // of `now` ("Quellmar.reg.2026-12-16", with the time when that exists too), never deleted, so
    // the key starts empty. Returns the new name, or none when the file was left where it is.
    std::optional<QString> keepAsideIfUnreadable(const QDateTime& now) const;

    bool valueExists(const QString& name) const;
    ValueType dataType(const QString& name) const;

    // The text up to the first NUL of a REG_SZ or REG_EXPAND_SZ value (never expanded); empty when
    // the value is missing or has no data. Other types throw "Invalid data type for '<name>'".
    QString readString(const QString& name) const;

    // Throws "Failed to get data for '<name>'" when the value is missing, "Invalid data type for
    // '<name>'" when it is not a REG_DWORD, and "Failed to get data" again when its data is longer
    // than four bytes. Shorter data is taken with the missing high bytes as zero.
    qint32 readInteger(const QString& name) const;

    // REG_SZ; a text that Windows-1250 cannot hold turns the file into the Unicode form.
    void writeString(const QString& name, const QString& text) const;
    // REG_DWORD.
    void writeInteger(const QString& name, qint32 value) const;

    std::optional<RegistryValue> readValue(const QString& name) const;
    void writeValue(const QString& name, const RegistryValue& value) const;

    // Every value from one reading of the file; empty when the key cannot be opened.
    SettingsValues read() const;

  private:
    QString m_filePath;
};

}  // namespace quellmar
