#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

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

// A stored value as the registry holds it: a type number and raw bytes (text in Windows-1250,
// a string with its terminating NUL, a DWORD as four bytes, least significant first).
struct RegistryValue {
    quint32 type = 0;
    QByteArray data;
    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// The current user's key Brenvale\Quellmar, kept as a REGEDIT4 file that Windows regedit can import.
//
// There is no copy in memory: every call reads the file afresh, and every write replaces it
// atomically, changing only the lines of the value written. Lines the game does not own (other
// keys, comments, values it does not touch) keep their bytes. Value names ignore letter case.
//
// Opening the key creates a missing file holding the key alone. A file that cannot be read or
// parsed (no REGEDIT4 header, a line of this key that is not a value, bad hex) is a key that cannot
// be opened: every value reads as absent and every write fails, so the player's file is never
// overwritten. Writes throw ERegistryException "Failed to set data for '<name>'".
class SettingsKey {
  public:
    explicit SettingsKey(QString filePath);

    // $XDG_CONFIG_HOME/Brenvale/Quellmar.reg, ~/.config when XDG_CONFIG_HOME is unset or relative.
    static QString defaultFilePath();

    const QString& filePath() const { return m_filePath; }

    bool valueExists(const QString& name) const;
    ValueType dataType(const QString& name) const;

    // The text up to the first NUL of a REG_SZ or REG_EXPAND_SZ value (never expanded); empty when
    // the value is missing or has no data. Other types throw "Invalid data type for '<name>'".
    QString readString(const QString& name) const;

    // Throws "Failed to get data for '<name>'" when the value is missing, "Invalid data type for
    // '<name>'" when it is not a REG_DWORD, and "Failed to get data" again when its data is longer
    // than four bytes. Shorter data is taken with the missing high bytes as zero.
    qint32 readInteger(const QString& name) const;

    // REG_SZ; a text that Windows-1250 cannot hold fails instead of being stored with "?".
    void writeString(const QString& name, const QString& text) const;
    // REG_DWORD.
    void writeInteger(const QString& name, qint32 value) const;

    std::optional<RegistryValue> readValue(const QString& name) const;
    void writeValue(const QString& name, const RegistryValue& value) const;

  private:
    QString m_filePath;
};

}  // namespace quellmar
