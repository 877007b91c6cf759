/*
 * Answers questions about one parsed snapshot of the settings and merges two snapshots into one.
 * Lookups fold the name's case first, because the hash is keyed that way. The typed readers start
 * from readValue, then check type and size and throw SettingsError on a mismatch. A merged
 * snapshot is kept in UTF-16, so text from files in different encodings can share it.
 */
#include "settings/SettingsValues.h"

#include "errors/Errors.h"
#include "settings/RegText.h"

namespace quellmar {
namespace {

SettingsError failedToGet(const QString& name) {
    return SettingsError(QStringLiteral("Failed to get data for '%1'").arg(name));
}

SettingsError invalidType(const QString& name) {
    return SettingsError(QStringLiteral("Invalid data type for '%1'").arg(name));
}

}  // namespace

std::optional<RegistryValue> SettingsValues::readValue(const QString& name) const {
    const auto it = m_values.constFind(name.toCaseFolded());
    return it == m_values.constEnd() ? std::nullopt : std::optional(*it);
}

bool SettingsValues::valueExists(const QString& name) const {
    return m_values.contains(name.toCaseFolded());
}

ValueType SettingsValues::dataType(const QString& name) const {
    const auto value = readValue(name);
    return value ? ValueType(value->type) : ValueType::None;
}

QString SettingsValues::readString(const QString& name) const {
    const auto found = readValue(name);
    // Tested before the type, so a value without data reads as empty text even when it is no
    // string.
    if (!found || found->data.isEmpty()) {
        return {};
    }
    if (found->type != quint32(ValueType::Sz) && found->type != quint32(ValueType::ExpandSz)) {
        throw invalidType(name);
    }
    const QString text = regtext::dataText(found->data, m_unicode);
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

qint32 SettingsValues::readInteger(const QString& name) const {
    const auto value = readValue(name);
    if (!value) {
        throw failedToGet(name);
    }
    if (value->type != quint32(ValueType::Dword)) {
        throw invalidType(name);
    }
    if (value->data.size() > 4) {
        throw failedToGet(name);
    }
    // The last byte goes in first, since the data is least significant first: 10 27 gives 0x27,
    // then 0x2710, which is 10000. No data gives 0, and FF FF FF FF gives -1.
    quint32 number = 0;
    for (qsizetype i = value->data.size() - 1; i >= 0; --i) {
        number = (number << 8) | uchar(value->data[i]);
    }
    return qint32(number);
}

namespace {

// The value as a file in the Unicode form holds it.
RegistryValue inUnicode(const RegistryValue& value, bool unicode) {
    // Data that is not text must keep its exact bytes, and UTF-16 text needs no conversion.
    if (unicode || !regtext::holdsText(value.type)) {
        return value;
    }
    return {value.type, regtext::toUtf16Le(regtext::dataText(value.data, false))};
}

}  // namespace

SettingsValues SettingsValues::layered(const SettingsValues& own, const SettingsValues& defaults,
                                       const QSet<QString>& forced) {
    SettingsValues result(true);
    for (auto it = own.m_values.constBegin(); it != own.m_values.constEnd(); ++it) {
        if (!forced.contains(it.key())) {
            result.m_values.insert(it.key(), inUnicode(it.value(), own.m_unicode));
        }
    }
    for (auto it = defaults.m_values.constBegin(); it != defaults.m_values.constEnd(); ++it) {
        // A forced name was skipped above, so one that `defaults` lacks too ends up absent instead
        // of keeping the player's value.
        if (forced.contains(it.key()) || !result.m_values.contains(it.key())) {
            result.m_values.insert(it.key(), inUnicode(it.value(), defaults.m_unicode));
        }
    }
    return result;
}

}  // namespace quellmar
