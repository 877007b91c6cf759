#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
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

// A stored value as the registry holds it: a type number and raw bytes (a string with its
// terminating NUL, a DWORD as four bytes, least significant first). Text is in Windows-1250 in a
// REGEDIT4 file and in UTF-16 LE in a Unicode one, as regedit reads each.
struct RegistryValue {
    quint32 type = 0;
    QByteArray data;
    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// The values of the key as one reading of the file found them, so that a rule asking about
// several values parses the file once. Names ignore letter case.
class SettingsValues {
  public:
    // The empty key.
    SettingsValues() = default;

    bool valueExists(const QString& name) const;
    // None when the value is missing.
    ValueType dataType(const QString& name) const;

    // The text up to the first NUL of a REG_SZ or REG_EXPAND_SZ value (never expanded); empty when
    // the value is missing or has no data. Other types throw SettingsError "Invalid data type for
    // '<name>'".
    QString readString(const QString& name) const;

    // Throws SettingsError "Failed to get data for '<name>'" when the value is missing, "Invalid
    // data type for '<name>'" when it is not a REG_DWORD, and "Failed to get data" again when its
    // data is longer than four bytes. Shorter data is taken with the missing high bytes as zero.
    qint32 readInteger(const QString& name) const;

    std::optional<RegistryValue> readValue(const QString& name) const;

    friend bool operator==(const SettingsValues&, const SettingsValues&) = default;

    // `own` with the values `defaults` holds filling the names `own` lacks, and the names in
    // `forced` (case-folded) taking the value `defaults` gives them, or none when it gives none.
    // Text keeps its meaning across the files' encodings.
    static SettingsValues layered(const SettingsValues& own, const SettingsValues& defaults,
                                  const QSet<QString>& forced);

  private:
    friend class RegFile;
    explicit SettingsValues(bool unicode) : m_unicode(unicode) {}

    QHash<QString, RegistryValue> m_values;  // by case-folded name
    bool m_unicode = false;                  // text data is UTF-16 LE, not Windows-1250
};

}  // namespace quellmar
