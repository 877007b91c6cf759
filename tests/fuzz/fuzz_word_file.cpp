// A word file of any bytes: the draw's line count and the line it fetches agree with a plain
// split, whatever the block size, and reading, writing and reading again gives the same words.

#include <QStringList>
#include <cstdint>

#include "FuzzSupport.h"
#include "categories/WordFile.h"
#include "categories/WordList.h"

using namespace quellmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    // Tiny blocks put block borders everywhere, also inside a CR LF.
    const qsizetype blockSize = 1 + data[0] % 16;
    const qsizetype maxBytes = data[1] % 8;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const QString path = fuzz::workDir() + QStringLiteral("/words.kat");
    const QString copy = fuzz::workDir() + QStringLiteral("/copy.kat");
    fuzz::putFile(path, bytes);
    const QList<QByteArray> plain = fuzz::plainLines(bytes);

    const WordFileLines lines(path, blockSize);
    FUZZ_CHECK(lines.count() == plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i) {
        FUZZ_CHECK(lines.line(i, bytes.size()) == plain[i]);
        const std::optional<QByteArray> shortLine = lines.line(i, maxBytes);
        FUZZ_CHECK(plain[i].size() > maxBytes ? !shortLine : shortLine == plain[i]);
    }
    QList<QByteArray> visited;
    forEachShortLine(
        path, maxBytes, [&](QByteArrayView line) { visited.append(line.toByteArray()); }, blockSize);
    QList<QByteArray> expected;
    for (const QByteArray& l : plain) {
        if (l.size() <= maxBytes) {
            expected.append(l);
        }
    }
    FUZZ_CHECK(visited == expected);

    const QStringList words = readWordFile(path);
    FUZZ_CHECK(words.size() == plain.size());
    writeWordFile(copy, words);
    FUZZ_CHECK(readWordFile(copy) == words);

    WordList list;
    list.load(path);
    FUZZ_CHECK(list.count() == plain.size());
    list.save(copy);
    WordList again;
    again.load(copy);
    FUZZ_CHECK(again.items() == list.items());
    return 0;
}
