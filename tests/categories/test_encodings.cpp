/*
 * Checks how category word files and the index kat.ini turn bytes into text and back. The helpers
 * build a file's exact bytes in a chosen encoding; a test writes them into a temporary program
 * folder, reads them through the production readers, then edits through the store and compares the
 * bytes left on disk. Index tests go through KatIndex, word tests through the one-shot,
 * line-by-line and list readers, which must agree on both words and encoding. Edits start from a
 * WordList loaded from the file, because the encoding found at load decides what the save writes.
 * The recurring hard case is Windows-1250 text whose bytes also happen to be valid UTF-8.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

#include "categories/CategoryEditing.h"
#include "categories/CategoryStore.h"
#include "categories/KatIndex.h"
#include "categories/SortedList.h"
#include "categories/WordFile.h"
#include "categories/WordList.h"
#include "errors/Errors.h"
#include "support/TestSupport.h"
#include "text/Cp1250.h"
#include "text/TextEncoding.h"

namespace quellmar {
namespace {

using test::cp1250;
using test::ProgramDir;

// Fallback handed to the index lookups. It doubles as the expected value for keys that must not be
// found, so no case may use this phrase as a real display name.
const QString kMissing = QStringLiteral("Nie rozpoznaję tego katalogu");

QByteArray utf8(const QString& text) {
    return text.toUtf8();
}

// Writes each UTF-16 code unit as two bytes without a mark: Ż (U+017B) becomes 7B 01 when little,
// 01 7B otherwise. It works on units, not characters, so a NUL or half of a surrogate pair inside
// the text passes through unchanged, which the damaged-file cases need.
QByteArray utf16(const QString& text, bool little) {
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char low = char(u & 0xFF);
        const char high = char(u >> 8);
        out.append(little ? low : high).append(little ? high : low);
    }
    return out;
}

// The marks hold no zero byte, so building them from plain C strings keeps their full length.
// Literals with a NUL inside need raw() instead.
const QByteArray kUtf8Mark("\xEF\xBB\xBF");
const QByteArray kUtf16LeMark("\xFF\xFE");
const QByteArray kUtf16BeMark("\xFE\xFF");

// The file as it would be saved in `encoding`.
QByteArray saved(const QString& text, TextEncoding encoding) {
    // There is no default branch; a value without a case of its own falls through to the empty
    // array below. A new encoding therefore needs its own case here, or tests would compare
    // against an empty file.
    switch (encoding) {
        case TextEncoding::Windows1250:
            return cp1250(text);
        case TextEncoding::Utf8:
            return utf8(text);
        case TextEncoding::Utf8Bom:
            return kUtf8Mark + utf8(text);
        case TextEncoding::Utf16Le:
            return kUtf16LeMark + utf16(text, true);
        case TextEncoding::Utf16Be:
            return kUtf16BeMark + utf16(text, false);
        case TextEncoding::Utf16LeNoMark:
            return utf16(text, true);
        case TextEncoding::Utf16BeNoMark:
            return utf16(text, false);
    }
    return {};
}

// The bytes of a literal, NULs included, without its terminating NUL.
template <std::size_t N>
QByteArray raw(const char (&text)[N]) {
    // N counts the terminating NUL, so raw("\0") has N = 2 and yields a single zero byte. The
    // plain QByteArray constructor would measure up to the first NUL and lose everything behind
    // it.
    return QByteArray(text, N - 1);
}

// Turns bytes into text such as "c5 bb 0d 0a", so a failed comparison prints the differing bytes
// instead of unreadable characters.
std::string hex(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

// One KatIndex is built before any file is written and then serves all the cases, while kat.ini is
// replaced beneath it. It must therefore look at the file again on each lookup; a copy of the
// contents kept from an earlier case would make later cases fail.
TEST(KatIndexEncoding, DisplayNamesByMarkNulCtrlZAndEqualsSign) {
    struct Case {
        const char* name;
        QByteArray file;
        QString key;
        QString expected;
    };
    const QString polish = QStringLiteral("[KATEGORIE]\r\nzolw.kat=Żółw i wąż\r\n");
    // In Windows-1250 the ÓŻ of NÓŻ is D3 AF, a well-formed UTF-8 pair, yet the name must come out
    // as typed. "Ä…" is C4 85, which is ą in UTF-8, but the ź (9F) on a later line has no lead
    // byte, so the file as a whole is not UTF-8. A NUL ends only its own line here: cut before
    // '=', the line has no equals sign left and gives no key. The Ctrl+Z literal is split before
    // "a.kat" because the a would otherwise be taken into the hex escape.
    const Case cases[] = {
        {"UTF-8 mark before the first section", kUtf8Mark + utf8(polish), "zolw.kat", "Żółw i wąż"},
        {"UTF-16 LE mark before the first section", kUtf16LeMark + utf16(polish, true), "zolw.kat",
         "Żółw i wąż"},
        {"UTF-8 mark on ASCII text", kUtf8Mark + "[KATEGORIE]\r\na.kat=Las\r\n", "a.kat", "Las"},
        {"UTF-8 without a mark", utf8(polish), "zolw.kat", "Żółw i wąż"},
        {"Windows-1250, not valid UTF-8", cp1250(polish), "zolw.kat", "Żółw i wąż"},
        {"Windows-1250 name that is valid UTF-8", cp1250(QStringLiteral("[KATEGORIE]\r\nNÓŻ.kat=NÓŻ\r\n")),
         "NÓŻ.kat", "NÓŻ"},
        {"Windows-1250 name that is valid UTF-8, UTF-8 lines after it",
         cp1250(QStringLiteral("[KATEGORIE]\r\nKSIĘŻYC.kat=KSIĘŻYC\r\n")) +
             utf8(QStringLiteral("b.kat=Bąk\r\n")),
         "KSIĘŻYC.kat", "KSIĘŻYC"},
        {"Windows-1250 with a UTF-8 lookalike pair broken later",
         cp1250(QStringLiteral("[KATEGORIE]\r\na.kat=Ä\u2026 ok\r\nb.kat=źle\r\n")), "a.kat", "Ä\u2026 ok"},
        {"NUL cuts the value", raw("[KATEGORIE]\r\na.kat=Zwie\0rz\r\nb.kat=B\r\n"), "a.kat", "Zwie"},
        {"lines after a NUL still count", raw("[KATEGORIE]\r\na.kat=Zwie\0rz\r\nb.kat=B\r\n"), "b.kat", "B"},
        {"NUL after the section header", raw("[KATEGORIE]\0x\r\na.kat=A\r\n"), "a.kat", "A"},
        {"NUL before the equals sign", raw("[KATEGORIE]\r\na.kat\0=A\r\nb.kat=B\r\n"), "a.kat", kMissing},
        {"NUL in UTF-16 cuts only its line",
         kUtf16LeMark + utf16(QStringLiteral("[KATEGORIE]\r\na.kat=Ą\u0000x\r\nb.kat=Ę\r\n"), true), "b.kat",
         "Ę"},
        {"Ctrl+Z trimmed after the value", "[KATEGORIE]\r\na.kat=Las\x1A\r\n", "a.kat", "Las"},
        {"Ctrl+Z trimmed around the key",
         "[KATEGORIE]\r\n\x1A"
         "a.kat\x1A =\x1A\"Las\"\x1A\r\n",
         "a.kat", "Las"},
        {"Ctrl+Z before the section", "\x1A[KATEGORIE]\r\na.kat=Las\r\n", "a.kat", "Las"},
        {"Ctrl+Z inside a value stays", "[KATEGORIE]\r\na.kat=L\x1As\r\n", "a.kat", "L\x1As"},
        {"a line without '=' is no key", "[KATEGORIE]\r\na.kat\r\na.kat=Druga\r\n", "a.kat", "Druga"},
        {"only a line without '='", "[KATEGORIE]\r\na.kat\r\n", "a.kat", kMissing},
        {"UTF-16 BE mark is no profile mark", kUtf16BeMark + utf16(polish, false), "zolw.kat", kMissing},
    };
    ProgramDir dir;
    const KatIndex index(dir.kat(QStringLiteral("kat.ini")));
    for (const Case& c : cases) {
        dir.writeKatFile(QStringLiteral("kat.ini"), c.file);
        EXPECT_EQ(index.value(c.key, kMissing), c.expected) << c.name;
        // A lookup of several keys answers with optionals, so a missing key is told apart from any
        // text. This line checks presence itself, the next one the value, and both must agree with
        // the single lookup above.
        EXPECT_EQ(index.values({c.key}).front().has_value(), c.expected != kMissing) << c.name;
        EXPECT_EQ(index.values({c.key}).at(0).value_or(kMissing), c.expected) << c.name;
    }
}

// Each write runs against each encoding in a folder of its own, so no case starts from bytes
// another one left. The expected file is the edited text encoded afresh, which shows that
// untouched lines keep their bytes and that a mark is neither dropped nor written twice.
TEST(KatIndexEncoding, WritesKeepTheEncodingAndTheMark) {
    const QString before = QStringLiteral("[KATEGORIE]\r\nzolw.kat=Żółw\r\nb.kat=Bąk\r\n");
    struct Case {
        const char* name;
        std::function<void(const CategoryStore&)> write;
        QString after;
    };
    // Establishing a key that is not there yet has the same result as appending its line. The
    // editor's append takes the bare name "c" and adds the .kat ending itself, while the index's
    // own append takes the finished line.
    const Case cases[] = {
        {"establish", [](const CategoryStore& s) { s.index().establish("c.kat", "Ćma"); },
         "[KATEGORIE]\r\nzolw.kat=Żółw\r\nb.kat=Bąk\r\nc.kat=Ćma\r\n"},
        {"delete", [](const CategoryStore& s) { s.index().deleteKey("zolw.kat"); },
         "[KATEGORIE]\r\nb.kat=Bąk\r\n"},
        {"append", [](const CategoryStore& s) { s.index().appendLine("c.kat=Ćma"); },
         "[KATEGORIE]\r\nzolw.kat=Żółw\r\nb.kat=Bąk\r\nc.kat=Ćma\r\n"},
        {"editor's append", [](const CategoryStore& s) { editing::appendIndexLine(s, "c", "Ćma"); },
         "[KATEGORIE]\r\nzolw.kat=Żółw\r\nb.kat=Bąk\r\nc.kat=Ćma\r\n"},
    };
    // UTF-16 BE is left out because the index finds no key in such a file, as the last case of the
    // test above shows.
    for (const TextEncoding encoding :
         {TextEncoding::Windows1250, TextEncoding::Utf8, TextEncoding::Utf8Bom, TextEncoding::Utf16Le}) {
        for (const Case& c : cases) {
            ProgramDir dir;
            const CategoryStore store(dir.kat());
            dir.makeKat();
            dir.writeKatFile(QStringLiteral("kat.ini"), saved(before, encoding));
            c.write(store);
            EXPECT_EQ(hex(dir.readKatFile(QStringLiteral("kat.ini"))), hex(saved(c.after, encoding)))
                << c.name << ", encoding " << int(encoding);
        }
    }
}

// One word file with what the readers must make of it: `encoding` is the verdict of the detection,
// which may differ from the encoding the bytes were built in, as in the cases that are UTF-8 only
// in part.
struct WordCase {
    const char* name;
    QByteArray file;
    TextEncoding encoding;
    QStringList words;  // in file order
};

QList<WordCase> wordCases() {
    // Mixes CR LF with a bare LF, holds an empty line and ends without a line break. The empty
    // line counts as a word, "", and the last word counts although nothing closes it. A closing
    // line break, as in other cases, adds no empty word after it.
    const QString text = QStringLiteral("ŻÓŁW\r\nkot\r\n\r\nźrebię\nąę");
    const QStringList words = {"ŻÓŁW", "kot", "", "źrebię", "ąę"};
    // Detection judges the text as a whole. After "KOT" a lone C5 opens a UTF-8 pair that never
    // closes, so the file is Windows-1250 throughout: C5 reads as Ĺ, and ŻÓŁW shows as its UTF-8
    // bytes read one by one. Only text before the first NUL counts, so the FF behind one does not
    // spoil the UTF-8 verdict. In a word file a NUL ends the whole text, not just its line as in
    // the index, so OSA is lost. Only one mark is removed; a second U+FEFF belongs to the first
    // word.
    return {
        {"Windows-1250", cp1250(text), TextEncoding::Windows1250, words},
        {"UTF-8", utf8(text), TextEncoding::Utf8, words},
        {"UTF-8 with mark", kUtf8Mark + utf8(text), TextEncoding::Utf8Bom, words},
        {"UTF-16 LE", kUtf16LeMark + utf16(text, true), TextEncoding::Utf16Le, words},
        {"UTF-16 BE", kUtf16BeMark + utf16(text, false), TextEncoding::Utf16Be, words},
        {"UTF-16 LE without a mark",
         utf16(QStringLiteral("KOT\r\nPIES\r\nMYSZ\r\nŻÓŁW\r\nSŁOŃ\r\n"), true),
         TextEncoding::Utf16LeNoMark,
         {"KOT", "PIES", "MYSZ", "ŻÓŁW", "SŁOŃ"}},
        {"UTF-16 BE without a mark", utf16(text, false), TextEncoding::Utf16BeNoMark, words},
        {"UTF-16 LE without a mark, one word",
         utf16(QStringLiteral("ŻÓŁW\r\n"), true),
         TextEncoding::Utf16LeNoMark,
         {"ŻÓŁW"}},
        {"Windows-1250 with a stray NUL is no UTF-16",
         cp1250(QStringLiteral("KOT\r\nPIES")) + raw("\0X\r\n"),
         TextEncoding::Windows1250,
         {"KOT", "PIES"}},
        {"Windows-1250 padded with NULs is no UTF-16",
         cp1250(QStringLiteral("ŻÓŁW\r\n")) + QByteArray(64, '\0'),
         TextEncoding::Windows1250,
         {"ŻÓŁW"}},
        {"a word starting with U+FEFF after the mark keeps it",
         kUtf16BeMark + utf16(QStringLiteral("\uFEFFKOT\r\nOSA"), false),
         TextEncoding::Utf16Be,
         {QStringLiteral("\uFEFFKOT"), "OSA"}},
        {"ASCII only", "KOT\r\nPIES\r\n", TextEncoding::Windows1250, {"KOT", "PIES"}},
        {"UTF-8 ending in half a letter",
         utf8(QStringLiteral("ŻÓŁW\r\nKOT")) + "\xC5",
         TextEncoding::Windows1250,
         {fromCp1250(utf8(QStringLiteral("ŻÓŁW"))), "KOT\u0139"}},
        {"UTF-8 with a Windows-1250 letter late",
         utf8(QStringLiteral("ŻÓŁW\r\n")) + cp1250("żaba"),
         TextEncoding::Windows1250,
         {fromCp1250(utf8(QStringLiteral("ŻÓŁW"))), "żaba"}},
        {"NUL ends UTF-8 text",
         utf8(QStringLiteral("ŻÓŁW\r\nKO")) + QByteArray(1, '\0') + "\xFF\r\nOSA",
         TextEncoding::Utf8,
         {"ŻÓŁW", "KO"}},
        {"NUL ends UTF-16 text",
         kUtf16LeMark + utf16(QStringLiteral("ŻÓŁW\r\nKO\u0000T\r\nOSA"), true),
         TextEncoding::Utf16Le,
         {"ŻÓŁW", "KO"}},
        {"UTF-8 mark alone", kUtf8Mark, TextEncoding::Utf8Bom, {}},
        {"UTF-16 mark and half a character", kUtf16LeMark + "A", TextEncoding::Utf16Le, {}},
        {"UTF-8 mark, then a lone CR LF", kUtf8Mark + "\r\nA", TextEncoding::Utf8Bom, {"", "A"}},
    };
}

// Holds the different ways of reading a word file to one answer. A rule changed in one reader,
// such as where a NUL stops it or how an empty line counts, fails here unless the others follow.
TEST(WordFileEncoding, EveryReaderSeesTheWordsOfEachEncoding) {
    ProgramDir dir;
    dir.makeKat();
    const QString path = dir.kat(QStringLiteral("x.kat"));
    for (const WordCase& c : wordCases()) {
        dir.writeKatFile(QStringLiteral("x.kat"), c.file);
        EXPECT_EQ(readWordFile(path), c.words) << c.name;
        EXPECT_EQ(readWordFileText(path).encoding, c.encoding) << c.name;
        // Block sizes that cut the marks and the two- and three-byte sequences.
        for (const qsizetype block : {1, 2, 3, 5, 4096}) {
            const std::string where = std::string(c.name) + ", block " + std::to_string(block);
            const WordFileLines lines(path, block);
            EXPECT_EQ(lines.encoding(), c.encoding) << where;
            QStringList drawn;
            for (qsizetype i = 0; i < lines.count(); ++i) {
                // The line comes back as raw bytes in the file's encoding, so it has to be decoded
                // with the encoding the same object reports. The assertion stands before the
                // dereference because an empty optional must not be read.
                const std::optional<QByteArray> line = lines.line(i, 64);
                ASSERT_TRUE(line.has_value()) << where;
                drawn.append(decodeLine(*line, lines.encoding()));
            }
            EXPECT_EQ(drawn, c.words) << where;
            QStringList visited;
            forEachShortLine(
                path, 64, [&](const QString& w) { visited.append(w); }, block);
            EXPECT_EQ(visited, c.words) << where;
        }
        WordList list;
        list.load(path);
        EXPECT_EQ(list.encoding(), c.encoding) << c.name;
        // The list sorts its words, so file order cannot be compared. The words within a case are
        // distinct, so an equal count together with each word being present means the same
        // contents, including the empty word of an empty line.
        EXPECT_EQ(list.count(), c.words.size()) << c.name;
        for (const QString& w : c.words) {
            EXPECT_TRUE(list.items().contains(w)) << c.name << ": " << w.toStdString();
        }
    }
}

TEST(WordFileEncoding, AnAddAndADeleteKeepTheEncodingMarkAndOtherWords) {
    // Sorted, with CR LF: the file a save writes.
    const QString before = QStringLiteral("ANANAS\r\nĄBC\r\nłoś\r\nŚLIWKA\r\nŻÓŁW\r\n");
    const QString added = QStringLiteral("ANANAS\r\nĄBC\r\nłoś\r\nŚLIWKA\r\nŹREBIĘ\r\nŻÓŁW\r\n");
    for (const TextEncoding encoding : {TextEncoding::Windows1250, TextEncoding::Utf8, TextEncoding::Utf8Bom,
                                        TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
        const std::string where = "encoding " + std::to_string(int(encoding));
        ProgramDir dir;
        // Each encoding starts with its own folder and the same five words, so the bytes after the
        // add and after the delete can be compared with whole expected files.
        dir.writeKatFile(QStringLiteral("owoce.kat"), saved(before, encoding));
        const CategoryStore store(dir.kat());
        WordList words;
        words.load(store.wordFilePath(QStringLiteral("owoce.kat")));
        ASSERT_TRUE(editing::addWord(store, words, QStringLiteral("owoce.kat"), QStringLiteral("ŹREBIĘ")))
            << where;
        EXPECT_EQ(hex(dir.readKatFile(QStringLiteral("owoce.kat"))), hex(saved(added, encoding))) << where;
        // Loading again gives the delete the list as it stands on disk. Counting from 0, ŹREBIĘ
        // sits at 4, between ŚLIWKA and ŻÓŁW. The assertion on that position comes first because
        // deleteWord takes an index, and a wrong one would remove another word.
        words.load(store.wordFilePath(QStringLiteral("owoce.kat")));
        ASSERT_EQ(words.at(4), QStringLiteral("ŹREBIĘ")) << where;
        ASSERT_TRUE(editing::deleteWord(store, words, QStringLiteral("owoce.kat"), 4)) << where;
        // Deleting the added word must bring back the first file byte for byte, mark and line
        // breaks included.
        EXPECT_EQ(hex(dir.readKatFile(QStringLiteral("owoce.kat"))), hex(saved(before, encoding))) << where;
        // The list read afresh agrees with the one the edits left.
        WordList reread;
        reread.load(store.wordFilePath(QStringLiteral("owoce.kat")));
        EXPECT_EQ(reread.items(), words.items()) << where;
    }
}

TEST(WordFileEncoding, UtfSixteenWithoutAMarkIsSavedWithOne) {
    // Deliberately unsorted: the save writes the whole list, so the old words move too and PIES
    // ends up behind MYSZ. The byte order stays as found, and the matching mark now stands in
    // front.
    const QString before = QStringLiteral("KOT\r\nPIES\r\nMYSZ\r\nŻÓŁW\r\nSŁOŃ\r\n");
    const QString added = QStringLiteral("KOT\r\nMYSZ\r\nPIES\r\nSŁOŃ\r\nZEBRA\r\nŻÓŁW\r\n");
    for (const bool little : {true, false}) {
        ProgramDir dir;
        dir.writeKatFile(QStringLiteral("a.kat"), utf16(before, little));
        const CategoryStore store(dir.kat());
        WordList words;
        words.load(store.wordFilePath(QStringLiteral("a.kat")));
        ASSERT_TRUE(editing::addWord(store, words, QStringLiteral("a.kat"), QStringLiteral("ZEBRA")));
        EXPECT_EQ(hex(dir.readKatFile(QStringLiteral("a.kat"))),
                  hex((little ? kUtf16LeMark : kUtf16BeMark) + utf16(added, little)));
    }
}

// The refusal shows at two levels: WordList::add throws EncodingError, while editing::addWord
// reports it by returning false and leaves the file as it was. Callers of the first must catch;
// callers of the second must look at the result.
TEST(WordFileEncoding, AWordTheEncodingCannotHoldIsRefused) {
    ProgramDir dir;
    dir.writeKatFile(QStringLiteral("a.kat"), cp1250(QStringLiteral("KOT\r\n")));
    dir.writeKatFile(QStringLiteral("b.kat"), utf8(QStringLiteral("ŻÓŁW\r\n")));
    const CategoryStore store(dir.kat());
    WordList words;
    words.load(store.wordFilePath(QStringLiteral("a.kat")));
    // Caught by hand, not with EXPECT_THROW, because the message is checked too: it has to name
    // the letter that cannot be written. Without a throw, ADD_FAILURE marks the test as failed.
    try {
        words.add(QStringLiteral("ΩMEGA"));
        ADD_FAILURE() << "Windows-1250 took a Greek letter";
    } catch (const EncodingError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Znak \"Ω\" nie może zostać zapisany"));
    }
    EXPECT_FALSE(editing::addWord(store, words, QStringLiteral("a.kat"), QStringLiteral("ΩMEGA")));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("a.kat")), QByteArray("KOT\r\n"));

    // UTF-8 holds it; only half of a surrogate pair is refused there.
    words.load(store.wordFilePath(QStringLiteral("b.kat")));
    EXPECT_TRUE(editing::addWord(store, words, QStringLiteral("b.kat"), QStringLiteral("ΩMEGA")));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("b.kat")), utf8(QStringLiteral("ŻÓŁW\r\nΩMEGA\r\n")));
    // D800 is the first half of a surrogate pair and 'A' cannot be its second half, so the string
    // has no valid UTF-8 form.
    EXPECT_THROW(words.add(QString(QChar(0xD800)) + u'A'), EncodingError);
}

// What a reader stops at must not be thrown away by a save from what it read: such a file stays
// as it is, playable as far as it reads, and a file that NULs only pad is saved as usual.
TEST(WordFileEncoding, AFileHoldingMoreThanItsWordsIsNeverRewritten) {
    struct Case {
        const char* name;
        QByteArray file;
        // Whether the words account for everything in the file. NULs that only pad the end do not
        // count against it; text after a NUL, an odd last byte or a lone surrogate does.
        bool whole;
    };
    // In the UTF-8 case raw("\0") puts one NUL between ŻÓŁW and ŻUK, so ŻUK is on disk but not
    // among the words. The bytes 00 D8 are the little-endian unit D800, half of a pair with
    // nothing to complete it. A save built from the words alone would lose such bytes.
    const Case cases[] = {
        {"text after a NUL", cp1250(QStringLiteral("KOT\r\nPIES\r\n")) + raw("\0MYSZ\r\nOSA\r\n"), false},
        {"binary bytes after a NUL", raw("ZEBU\r\n\0\x01\x02\xFF\0\x7F"), false},
        {"UTF-8 text after a NUL", utf8(QStringLiteral("ŻÓŁW\r\n")) + raw("\0") + utf8(QStringLiteral("ŻUK")),
         false},
        {"UTF-16 with half a character at the end",
         kUtf16LeMark + utf16(QStringLiteral("KOT\r\n"), true) + "A", false},
        {"UTF-16 with a lone surrogate",
         kUtf16LeMark + utf16(QStringLiteral("KOT\r\n"), true) + raw("\x00\xD8"), false},
        {"UTF-16 without a mark, text after a NUL",
         utf16(QStringLiteral("KOT\r\nPIES\r\n\u0000OSA\r\n"), true), false},
        {"NULs only after the text", cp1250(QStringLiteral("KOT\r\n")) + QByteArray(7, '\0'), true},
        {"UTF-16 padded with NUL characters",
         kUtf16LeMark + utf16(QStringLiteral("KOT\r\n\u0000\u0000"), true), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramDir dir;
        dir.writeKatFile(QStringLiteral("a.kat"), c.file);
        const CategoryStore store(dir.kat());
        const QString path = store.wordFilePath(QStringLiteral("a.kat"));
        EXPECT_EQ(readWordFileText(path).whole, c.whole);
        WordList words;
        words.load(path);
        // Some words must have been read even from the damaged files. Otherwise the delete of
        // index 0 further down would have nothing to refuse.
        ASSERT_FALSE(words.isEmpty());
        const QStringList before = words.items();
        if (c.whole) {
            EXPECT_TRUE(editing::addWord(store, words, QStringLiteral("a.kat"), QStringLiteral("ZEBRA")));
            EXPECT_TRUE(readWordFile(path).contains(QStringLiteral("ZEBRA")));
            continue;
        }
        // Here addWord throws, unlike for a letter the encoding cannot hold, where it returns
        // false. A caller has to handle both outcomes.
        EXPECT_THROW(editing::addWord(store, words, QStringLiteral("a.kat"), QStringLiteral("ZEBRA")),
                     PartlyReadFileError);
        EXPECT_EQ(hex(dir.readKatFile(QStringLiteral("a.kat"))), hex(c.file));
        // Takes the file's words afresh after the refused add, so the delete is tried from the
        // state on disk and not from whatever the add left in the list.
        words.load(path);
        EXPECT_EQ(words.items(), before);
        EXPECT_THROW(editing::deleteWord(store, words, QStringLiteral("a.kat"), 0), PartlyReadFileError);
        EXPECT_EQ(hex(dir.readKatFile(QStringLiteral("a.kat"))), hex(c.file));
        // The list still shows the file's words: the last one is not taken for gone.
        EXPECT_EQ(words.items(), before);
    }
}

TEST(WordFileEncoding, FilesTheGameCreatesAreWindows1250) {
    ProgramDir dir;
    dir.makeKat();
    const CategoryStore store(dir.kat());
    // Ż is AF in Windows-1250, so the first file must hold AF 41 42 41 0D 0A. The two files
    // checked further down are judged by the detection alone, which also answers Windows-1250 for
    // plain ASCII.
    ASSERT_TRUE(editing::writeNewCategory(store, QStringLiteral("żaby"), QStringLiteral("ŻABA")));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("żaby.kat")), cp1250(QStringLiteral("ŻABA\r\n")));
    // The default category, written by the scan into an empty folder.
    SortedList categories;
    WordList words;
    store.scanCategories(categories, words);
    EXPECT_EQ(readWordFileText(store.wordFilePath(CategoryStore::kDefaultFile)).encoding,
              TextEncoding::Windows1250);
    EXPECT_EQ(readWordFileText(dir.kat(QStringLiteral("kat.ini"))).encoding, TextEncoding::Windows1250);
}

// Every way the game reads a word file sees `words` (in file order; the list sorts them).
void expectEveryReaderSees(const QString& path, const QStringList& words, const std::string& where) {
    EXPECT_EQ(readWordFileText(path).encoding, TextEncoding::Windows1250) << where;
    EXPECT_EQ(readWordFile(path), words) << where;
    const WordFileLines lines(path);
    QStringList drawn;
    for (qsizetype i = 0; i < lines.count(); ++i) {
        // A line that cannot be fetched becomes an empty word, so it shows up as a difference in
        // the comparison below instead of ending the caller's loop.
        drawn.append(decodeLine(lines.line(i, 64).value_or(QByteArray()), lines.encoding()));
    }
    EXPECT_EQ(drawn, words) << where;
    QStringList visited;
    forEachShortLine(path, 64, [&](const QString& w) { visited.append(w); });
    EXPECT_EQ(visited, words) << where;
    WordList list;
    list.load(path);
    QStringList shown = list.items();
    QStringList expected = words;
    // Both sides are put in the same plain string order, because the list has an order of its own
    // and `words` follows the file. Only the contents are compared here.
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected) << where;
}

std::string utf8String(const QString& text) {
    return text.toStdString();
}

// Some pairs of Polish letters in Windows-1250 are valid UTF-8 (any of Ć Ę Ń Ó, then any of
// Ś Ź Ł Ą Ż): a word the game writes is read back as it was written, whatever letters meet.
TEST(WordFileEncoding, EveryPairAndTripleOfPolishLettersReadsBackAsTheGameWroteIt) {
    const QString capitals = QStringLiteral("ĄĆĘŁŃÓŚŹŻ");
    // Small letters belong in the pairs because they can complete a UTF-8 sequence as well: ł is
    // B3, so Ół is D3 B3, as well-formed as ÓŁ, D3 A3.
    const QString letters = capitals + QStringLiteral("ąćęłńóśźż");
    QStringList combinations;
    for (const QChar a : letters) {
        for (const QChar b : letters) {
            combinations.append(QString(a) + b);
        }
    }
    // A third letter can change the verdict on a pair: ÓŁ (D3 A3) is valid UTF-8, but in ÓŁĄ the
    // A5 that follows has no lead byte. Both kinds have to read back alike.
    for (const QChar a : capitals) {
        for (const QChar b : capitals) {
            for (const QChar c : capitals) {
                combinations.append(QString(a) + b + c);
            }
        }
    }
    // 324 pairs and 729 triples, 1053 words in all. The check catches a letter lost from or
    // doubled in the strings above.
    ASSERT_EQ(combinations.size(), 18 * 18 + 9 * 9 * 9);
    ProgramDir dir;
    dir.makeKat();
    const CategoryStore store(dir.kat());
    const QString path = store.wordFilePath(QStringLiteral("kosmos.kat"));
    for (const QString& word : combinations) {
        const std::string where = utf8String(word);
        // A new category with its first word, as the editor creates it.
        ASSERT_TRUE(editing::writeNewCategory(store, QStringLiteral("kosmos"), word)) << where;
        // The same category is created again for each word, so the new file must replace the
        // previous one completely. Any leftover from the word before would show here.
        ASSERT_EQ(dir.readKatFile(QStringLiteral("kosmos.kat")), cp1250(word + QStringLiteral("\r\n")))
            << where;
        expectEveryReaderSees(path, {word}, where);
        // A second word added to it, the word inside an ASCII one: the file stays Windows-1250.
        WordList list;
        list.load(path);
        // ÓŁ gives KÓŁA, bytes 4B D3 A3 41. The pair stays intact between ASCII letters, so the
        // file now holds two lines that both look like UTF-8 and still has to stay Windows-1250.
        const QString second = u'K' + word + u'A';
        ASSERT_TRUE(editing::addWord(store, list, QStringLiteral("kosmos.kat"), second)) << where;
        expectEveryReaderSees(path, list.items(), where + " and " + utf8String(second));
        EXPECT_EQ(dir.readKatFile(QStringLiteral("kosmos.kat")),
                  cp1250(list.items().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")))
            << where;
        // A list made at once, as a dropped or pasted list makes a new category.
        ASSERT_TRUE(editing::writeNewCategory(store, QStringLiteral("kosmos"), QStringList{word, second}))
            << where;
        // The expected order is that of `list`, not of the two words as passed in, so a category
        // made from several words must be written in the order a save would use.
        expectEveryReaderSees(path, list.items(), where + ", a new list");
    }
}

// Every shipped word, alone in a new category, and the shipped files as they are. Eight of them
// (GĘŚ, JASKÓŁKA, SOKÓŁ, KSIĘŻYC, RÓŻA, NÓŻ, PÓŁKA, STÓŁ) are valid UTF-8 alone.
TEST(WordFileEncoding, EveryShippedWordReadsBackInANewCategory) {
    // QUELLMAR_SOURCE_DIR has to be a string literal defined by the build, since it is joined to
    // the path at compile time.
    const QDir shipped(QStringLiteral(QUELLMAR_SOURCE_DIR "/data/Kat"));
    const QStringList files = shipped.entryList({QStringLiteral("*.kat")}, QDir::Files);
    // With a wrong path the loop below would run over nothing, and its checks would pass without
    // reading a word.
    ASSERT_FALSE(files.isEmpty());
    ProgramDir dir;
    dir.makeKat();
    const CategoryStore store(dir.kat());
    QStringList lookalikes;
    for (const QString& file : files) {
        const QString shippedPath = shipped.filePath(file);
        ASSERT_EQ(readWordFileText(shippedPath).encoding, TextEncoding::Windows1250) << utf8String(file);
        for (const QString& word : readWordFile(shippedPath)) {
            ASSERT_TRUE(editing::writeNewCategory(store, QStringLiteral("nowa"), word)) << utf8String(word);
            expectEveryReaderSees(store.wordFilePath(QStringLiteral("nowa.kat")), {word}, utf8String(word));
            // Feeds the word's Windows-1250 bytes to the UTF-8 check by themselves. GĘŚ is 47 CA
            // 8C, where CA 8C forms a valid pair, so it is collected. A shipped word added later
            // that has this property must be added to the expected list, and one that stands in
            // two files counts twice.
            Utf8Check check;
            check.feed(cp1250(word));
            if (check.isUtf8()) {
                lookalikes.append(word);
            }
        }
    }
    lookalikes.sort();
    EXPECT_EQ(lookalikes,
              QStringList({"GĘŚ", "JASKÓŁKA", "KSIĘŻYC", "NÓŻ", "PÓŁKA", "RÓŻA", "SOKÓŁ", "STÓŁ"}));
}

// Files in UTF-8 without a mark stay UTF-8: read as such, and an added word is written in it.
TEST(WordFileEncoding, Utf8FilesWithoutAMarkStayUtf8) {
    struct Case {
        const char* name;
        QStringList words;  // sorted, as a save leaves them
        QString added;
        QStringList after;
    };
    // ÓŁ is C3 93 C5 81 in UTF-8 and D3 A3 in Windows-1250. Both are valid UTF-8, yet the first
    // must be read as UTF-8 and the second, in the tests above, as Windows-1250. Validity alone
    // therefore cannot decide, and any change to the detection has to satisfy both sides.
    const Case cases[] = {
        {"Polish", {"GĘŚ", "KSIĘŻYC", "NÓŻ"}, "ŚWIAT", {"GĘŚ", "KSIĘŻYC", "NÓŻ", "ŚWIAT"}},
        {"Polish letters that are Windows-1250 lookalikes", {"ÓŁ", "ĘŻ"}, "ŃŹ", {"ĘŻ", "ŃŹ", "ÓŁ"}},
        {"German and French", {"CAFÉ", "STRASSE", "STRAßE"}, "ŻABA", {"CAFÉ", "STRASSE", "STRAßE", "ŻABA"}},
        {"Cyrillic", {"КОШКА", "МЫШЬ", "СОБАКА"}, "ЁЖ", {"ЁЖ", "КОШКА", "МЫШЬ", "СОБАКА"}},
    };
    for (const Case& c : cases) {
        ProgramDir dir;
        const QByteArray before = utf8(c.words.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        dir.writeKatFile(QStringLiteral("a.kat"), before);
        const CategoryStore store(dir.kat());
        const QString path = store.wordFilePath(QStringLiteral("a.kat"));
        EXPECT_EQ(readWordFileText(path).encoding, TextEncoding::Utf8) << c.name;
        EXPECT_EQ(readWordFile(path), c.words) << c.name;
        EXPECT_EQ(WordFileLines(path).encoding(), TextEncoding::Utf8) << c.name;
        WordList list;
        list.load(path);
        ASSERT_TRUE(editing::addWord(store, list, QStringLiteral("a.kat"), c.added)) << c.name;
        QStringList after = list.items();
        QStringList expected = c.after;
        after.sort();
        expected.sort();
        EXPECT_EQ(after, expected) << c.name;
        // The expected bytes follow the order of the list, which is also the order of the save.
        // They begin with the first word, so a mark added by the save would fail here.
        EXPECT_EQ(hex(dir.readKatFile(QStringLiteral("a.kat"))),
                  hex(utf8(list.items().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))))
            << c.name;
        EXPECT_EQ(readWordFileText(path).encoding, TextEncoding::Utf8) << c.name;
    }
}

// A file an earlier misreading left mixed: Windows-1250 lines that are valid UTF-8, then words
// the game wrote in UTF-8. It reads as its first lines were written, and its saves keep those
// bytes and every other byte as they are, adding words in Windows-1250.
TEST(WordFileEncoding, AFileMixedByAnEarlierMisreadingStaysWindows1250) {
    ProgramDir dir;
    // CA AF in the first line and C5 9A in the second are both well-formed pairs, so this file is
    // valid UTF-8 from end to end and still has to be read as Windows-1250.
    const QByteArray mixed = cp1250(QStringLiteral("KSIĘŻYC\r\n")) + utf8(QStringLiteral("ŚWIAT\r\n"));
    dir.writeKatFile(QStringLiteral("kosmos.kat"), mixed);
    const CategoryStore store(dir.kat());
    const QString path = store.wordFilePath(QStringLiteral("kosmos.kat"));
    // What ŚWIAT looks like when its UTF-8 bytes are read one by one: C5 9A turns into Ĺš, giving
    // ĹšWIAT. Encoding that text in Windows-1250 restores the same bytes, which is why a save can
    // leave the line unharmed.
    const QString utf8AsCp1250 = fromCp1250(utf8(QStringLiteral("ŚWIAT")));
    expectEveryReaderSees(path, {QStringLiteral("KSIĘŻYC"), utf8AsCp1250}, "as found");
    WordList list;
    list.load(path);
    ASSERT_TRUE(editing::addWord(store, list, QStringLiteral("kosmos.kat"), QStringLiteral("GWIAZDA")));
    const QByteArray after = dir.readKatFile(QStringLiteral("kosmos.kat"));
    EXPECT_TRUE(after.contains(cp1250(QStringLiteral("GWIAZDA\r\n")))) << hex(after);
    EXPECT_TRUE(after.contains(cp1250(QStringLiteral("KSIĘŻYC\r\n")))) << hex(after);
    EXPECT_TRUE(after.contains(utf8(QStringLiteral("ŚWIAT\r\n")))) << hex(after);
    // GWIAZDA takes 7 bytes and its CR LF 2. With the three lines found above, a growth of exactly
    // 9 leaves no room for a mark or any re-encoded letter.
    EXPECT_EQ(after.size(), mixed.size() + 9);
    expectEveryReaderSees(path, list.items(), "after an add");
    EXPECT_TRUE(list.items().contains(QStringLiteral("KSIĘŻYC")));
}

// The index: a display name the editor appends in Windows-1250 is read back as it was typed.
TEST(KatIndexEncoding, ANameTheEditorAppendsReadsBack) {
    // The first two names are valid UTF-8 when written in Windows-1250, the third is not: its ół
    // is F3 B3 followed by a space, a sequence cut short. The index starts as plain ASCII, so the
    // appended name is what first brings in letters beyond it.
    for (const QString& name :
         {QStringLiteral("NÓŻ"), QStringLiteral("KSIĘŻYC"), QStringLiteral("Stół i łóżko")}) {
        ProgramDir dir;
        dir.writeKatFile(QStringLiteral("kat.ini"), "[KATEGORIE]\r\nlas.kat=Las\r\n");
        const CategoryStore store(dir.kat());
        editing::appendIndexLine(store, name, name);
        EXPECT_EQ(store.index().value(name + QStringLiteral(".kat"), kMissing), name) << utf8String(name);
        EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")),
                  cp1250(QStringLiteral("[KATEGORIE]\r\nlas.kat=Las\r\n") + name + QStringLiteral(".kat=") +
                         name + QStringLiteral("\r\n")))
            << utf8String(name);
        // A second edit keeps the index in Windows-1250.
        store.index().establish(QStringLiteral("b.kat"), QStringLiteral("Bąk"));
        // Bąk adds a B9 after an ASCII letter, which is not valid UTF-8. The earlier name must
        // read the same before and after that line joins it.
        EXPECT_EQ(store.index().value(name + QStringLiteral(".kat"), kMissing), name) << utf8String(name);
        EXPECT_TRUE(
            dir.readKatFile(QStringLiteral("kat.ini")).endsWith(cp1250(QStringLiteral("b.kat=Bąk\r\n"))));
    }
}

}  // namespace
}  // namespace quellmar
