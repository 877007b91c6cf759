// A word file of any bytes: the draw's line count and the line it fetches agree with a plain
// split, whatever the block size, and reading, writing and reading again gives the same words.

#include <QStringList>
#include <cstdint>

#include "FuzzSupport.h"
#include "categories/WordFile.h"
#include "categories/WordList.h"
#include "text/Errors.h"
#include "text/TextEncoding.h"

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
    // The readers hold text without its byte-order mark, UTF-16 as UTF-8: split that form plainly.
    // The first bytes may settle the encoding; else the text up to its first NUL does, since
    // nothing after it is read.
    TextEncoding encoding = TextEncoding::Windows1250;
    if (!wordFileHeadEncoding(bytes, encoding)) {
        const qsizetype nul = bytes.indexOf('\0');
        encoding =
            detectEncoding(nul < 0 ? QByteArrayView(bytes) : QByteArrayView(bytes).first(nul), Boms::All);
    }
    const QList<QByteArray> plain = fuzz::plainLines(toLineBytes(bytes, encoding));

    const WordFileLines lines(path, blockSize);
    FUZZ_CHECK(lines.count() == plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // UTF-16 held as UTF-8 can take up to three bytes for two.
        FUZZ_CHECK(lines.line(i, 2 * bytes.size() + 3) == plain[i]);
        const std::optional<QByteArray> shortLine = lines.line(i, maxBytes);
        FUZZ_CHECK(plain[i].size() > maxBytes ? !shortLine : shortLine == plain[i]);
    }
    QStringList visited;
    forEachShortLine(
        path, maxBytes, [&](const QString& line) { visited.append(line); }, blockSize);
    QStringList expected;
    for (const QByteArray& l : plain) {
        if (l.size() <= maxBytes) {
            expected.append(decodeLine(l, encoding));
        }
    }
    FUZZ_CHECK(visited == expected);

    const QStringList words = readWordFile(path);
    FUZZ_CHECK(words.size() == plain.size());

    WordList list;
    list.load(path);
    FUZZ_CHECK(list.count() == plain.size());
    if (!readWordFileText(path).whole) {
        // More than the words: a save must refuse and leave the file as it is.
        bool refused = false;
        try {
            list.save(path);
        } catch (const PartlyReadFileError&) {
            refused = true;
        }
        FUZZ_CHECK(refused && fuzz::fileBytes(path) == bytes);
        return 0;
    }
    list.save(copy);
    WordList again;
    again.load(copy);
    // Sorting can put first a single-byte word whose first bytes look like a byte-order mark
    // (far from Polish words), and the copy then reads in that encoding.
    TextEncoding mark = TextEncoding::Windows1250;
    const bool gainedMark = bomEncoding(fuzz::fileBytes(copy), Boms::All, mark) &&
                            !bomEncoding(bytes, Boms::All, mark) && !isUtf16(encoding);
    if (!gainedMark) {
        FUZZ_CHECK(again.items() == list.items());
    }
    return 0;
}
