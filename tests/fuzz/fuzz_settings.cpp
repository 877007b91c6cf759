// The settings file with any bytes, then one value written. A write that fails leaves every byte
// as it was (a file the key cannot parse is never overwritten); one that succeeds reads back
// exactly and changes no other value; every value read can be written back and read again
// unchanged.

#include <fuzzer/FuzzedDataProvider.h>

#include <QStringList>
#include <cstdint>

#include "FuzzSupport.h"
#include "settings/SettingsKey.h"
#include "text/Cp1250.h"
#include "text/Errors.h"

using namespace quellmar;

namespace {

// Names in the quotes that start lines, as candidates to read; a wrong guess reads as absent.
QStringList namesIn(const QByteArray& bytes) {
    QStringList names;
    for (const QByteArray& line : fuzz::plainLines(bytes)) {
        if (line.startsWith('"')) {
            const qsizetype close = line.indexOf('"', 1);
            if (close > 0 && names.size() < 32) {
                names.append(fromCp1250(line.mid(1, close - 1)));
            }
        }
    }
    return names;
}

QList<std::optional<RegistryValue>> valuesOf(const SettingsKey& key, const QStringList& names) {
    QList<std::optional<RegistryValue>> values;
    for (const QString& n : names) {
        values.append(key.readValue(n));
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const QString name = fromCp1250(QByteArray::fromStdString(input.ConsumeRandomLengthString(12)));
    static constexpr quint32 kTypes[] = {0, 1, 2, 3, 4, 7, 11, 0x12345678};
    RegistryValue value;
    value.type = input.PickValueInArray(kTypes);
    value.data = QByteArray::fromStdString(input.ConsumeRandomLengthString(24));
    const QByteArray bytes = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
    const QString path = fuzz::workDir() + QStringLiteral("/Quellmar.reg");
    fuzz::putFile(path, bytes);
    const SettingsKey key(path);

    QStringList others;
    for (const QString& n : namesIn(bytes)) {
        if (n.compare(name, Qt::CaseInsensitive) != 0) {
            others.append(n);
        }
    }
    const QList<std::optional<RegistryValue>> before = valuesOf(key, others);

    // Read, write back, read again.
    for (qsizetype i = 0; i < others.size(); ++i) {
        if (before[i]) {
            key.writeValue(others[i], *before[i]);
            FUZZ_CHECK(key.readValue(others[i]) == before[i]);
        }
    }
    FUZZ_CHECK(valuesOf(key, others) == before);

    const QByteArray was = fuzz::fileBytes(path);
    try {
        key.writeValue(name, value);
    } catch (const SettingsError&) {
        FUZZ_CHECK(fuzz::fileBytes(path) == was);
        return 0;
    }
    FUZZ_CHECK(key.readValue(name) == value);
    FUZZ_CHECK(valuesOf(key, others) == before);
    return 0;
}
