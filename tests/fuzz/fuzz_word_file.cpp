// A word file of any bytes: the draw's line count and the line it fetches agree with a plain
// split, whatever the block size; the list is in PolishOrder; reading, writing and reading again
// gives the same words. And words over the letters the editor takes, built from the same bytes
// and saved by the game as a new category and by adds, read back exactly as they were.

#include <QStringList>
#include <algorithm>
#include <cstdint>

#include "FuzzSupport.h"
#include "categories/CategoryEditing.h"
#include "categories/CategoryStore.h"
#include "categories/WordFile.h"
#include "categories/WordList.h"
#include "errors/Errors.h"
#include "game/Rules.h"
#include "text/PolishOrder.h"
#include "text/TextEncoding.h"

using namespace quellmar;

namespace {

// The letters the editor takes, in code order.
const QString& editorLetters() {
    static const QString letters = [] {
        QString all;
        for (char16_t u = 1; u < 0x2000; ++u) {
            if (rules::isWordLetter(QChar(u))) {
                all += QChar(u);
            }
        }
        return all;
    }();
    return letters;
}

QStringList sorted(QStringList words) {
    words.sort();
    return words;
}

// Each byte a letter, or, one in eight, the end of a word; words no longer than the editor lets.
QStringList wordsOf(const std::uint8_t* data, std::size_t size) {
    const QString& letters = editorLetters();
    QStringList words;
    QString word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] % 8 == 0 || word.size() == rules::kMaxWordLength) {
            if (!word.isEmpty()) {
                words.append(word);
            }
            word.clear();
        }
        if (data[i] % 8 != 0) {
            word += letters[(data[i] - data[i] / 8 - 1) % letters.size()];
        }
    }
    if (!word.isEmpty()) {
        words.append(word);
    }
    return words;
}

// Every reader of the game sees `words` in the file at `path`, read as Windows-1250.
void checkReadBack(const QString& path, const QStringList& words) {
    FUZZ_CHECK(readWordFileText(path).encoding == TextEncoding::Windows1250);
    FUZZ_CHECK(sorted(readWordFile(path)) == sorted(words));
    const WordFileLines lines(path, 7);
    FUZZ_CHECK(lines.count() == words.size());
    QStringList drawn;
    for (qsizetype i = 0; i < lines.count(); ++i) {
        drawn.append(decodeLine(lines.line(i, 64).value_or(QByteArray()), lines.encoding()));
    }
    FUZZ_CHECK(drawn == readWordFile(path));
    WordList list;
    list.load(path);
    FUZZ_CHECK(sorted(list.items()) == sorted(words));
}

void checkEditorWords(const std::uint8_t* data, std::size_t size) {
    const QStringList words = wordsOf(data, size);
    if (words.isEmpty()) {
        return;
    }
    const QString kat = fuzz::workDir() + QStringLiteral("/Kat");
    QDir().mkpath(kat);
    const CategoryStore store(kat);
    const QString path = store.wordFilePath(QStringLiteral("kosmos.kat"));
    // Made from a list at once, as a pasted or dropped list makes a category.
    FUZZ_CHECK(editing::writeNewCategory(store, QStringLiteral("kosmos"), words));
    checkReadBack(path, words);
    // Its first word typed, the others added one by one.
    FUZZ_CHECK(editing::writeNewCategory(store, QStringLiteral("kosmos"), words.front()));
    checkReadBack(path, {words.front()});
    WordList list;
    list.load(path);
    for (qsizetype i = 1; i < words.size() && i < 8; ++i) {
        FUZZ_CHECK(editing::addWord(store, list, QStringLiteral("kosmos.kat"), words[i]));
    }
    checkReadBack(path, words.first(std::min<qsizetype>(words.size(), 8)));
    FUZZ_CHECK(sorted(list.items()) == sorted(words.first(std::min<qsizetype>(words.size(), 8))));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    checkEditorWords(data, size);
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
    {
        // In the order of the collation, as the shown texts compare.
        static const PolishOrder order;
        const QStringList items = list.items();
        for (qsizetype i = 0; i + 1 < items.size(); ++i) {
            FUZZ_CHECK(order.compare(items[i], items[i + 1]) <= 0);
        }
        FUZZ_CHECK(sorted(items) == sorted(words));
    }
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
    // Sorting can also change which line is the first with a byte above 127, and the copy may
    // then read in the other single-byte form; its bytes are still those of the words.
    const TextEncoding copyEncoding = readWordFileText(copy).encoding;
    if (!gainedMark && (copyEncoding == list.encoding() || isUtf16(list.encoding()))) {
        FUZZ_CHECK(again.items() == list.items());
    } else if (!gainedMark) {
        FUZZ_CHECK(bomSize(list.encoding()) == 0 && bomSize(copyEncoding) == 0);
        QStringList asBefore;
        for (const QByteArray& l : fuzz::plainLines(fuzz::fileBytes(copy))) {
            asBefore.append(decodeLine(l, list.encoding()));
        }
        FUZZ_CHECK(asBefore == list.items());
    }
    return 0;
}
