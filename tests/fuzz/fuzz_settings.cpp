// A settings file with any bytes, then one value set, all through the bytes alone. Questions find
// the values a full parse finds; a file left unchanged gives back its bytes (a single-byte one
// exactly, but for NULs after its text) and reads the same again; every value read can be set
// back and reads back unchanged; a set that fails leaves every byte as it was; one that succeeds
// reads back exactly and changes no other value.

#include <fuzzer/FuzzedDataProvider.h>

#include <QStringList>
#include <cstdint>

#include "FuzzSupport.h"
#include "settings/RegFile.h"
#include "settings/RegText.h"
#include "text/Cp1250.h"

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

QList<std::optional<RegistryValue>> valuesOf(const SettingsValues& values, const QStringList& names) {
    QList<std::optional<RegistryValue>> found;
    for (const QString& n : names) {
        found.append(values.readValue(n));
    }
    return found;
}

// What a question finds in the file's bytes, so that every check goes through a save and a read.
SettingsValues readBack(const RegFile& file) {
    const auto bytes = file.toBytes();
    FUZZ_CHECK(bytes);
    const auto values = RegFile::valuesOf(*bytes);
    FUZZ_CHECK(values);
    return *values;
}

// The bytes of a single-byte file (Windows-1250 or UTF-8) without its padding: what an unchanged
// file gives back, bytes that are no UTF-8 included.
std::optional<QByteArray> singleByteText(QByteArray bytes) {
    if (regtext::isUtf16File(bytes)) {
        return std::nullopt;
    }
    while (bytes.endsWith('\0')) {
        bytes.chop(1);
    }
    return bytes;
}

void checkUnchangedFile(const QByteArray& bytes, const RegFile& file) {
    const auto same = file.toBytes();
    FUZZ_CHECK(same);
    if (const auto text = singleByteText(bytes)) {
        FUZZ_CHECK(*same == *text);
    }
    const auto again = RegFile::parse(*same);
    FUZZ_CHECK(again && again->values() == file.values() && again->toBytes() == same);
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

    const auto parsed = RegFile::parse(bytes);
    const auto asked = RegFile::valuesOf(bytes);
    FUZZ_CHECK(parsed.has_value() == asked.has_value());
    if (!parsed) {
        return 0;  // no registry file: the key never writes over it
    }
    FUZZ_CHECK(*asked == parsed->values());
    checkUnchangedFile(bytes, *parsed);

    QStringList others;
    for (const QString& n : namesIn(bytes)) {
        if (n.compare(name, Qt::CaseInsensitive) != 0) {
            others.append(n);
        }
    }
    const QList<std::optional<RegistryValue>> before = valuesOf(*asked, others);

    // Read, set back, read again.
    RegFile file = *parsed;
    for (qsizetype i = 0; i < others.size(); ++i) {
        if (before[i]) {
            FUZZ_CHECK(file.setValue(others[i], *before[i]));
            FUZZ_CHECK(readBack(file).readValue(others[i]) == before[i]);
        }
    }
    FUZZ_CHECK(valuesOf(readBack(file), others) == before);

    const auto was = file.toBytes();
    if (!file.setValue(name, value)) {
        FUZZ_CHECK(file.toBytes() == was);
        return 0;
    }
    const SettingsValues after = readBack(file);
    FUZZ_CHECK(after.readValue(name) == value);
    FUZZ_CHECK(valuesOf(after, others) == before);
    return 0;
}
