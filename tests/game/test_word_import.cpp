/*
 * Checks how lines of text become words for a category, whether the text is pasted or read from a
 * file. Most tests build a text or its bytes, pass it to fromText or write it to disk for
 * fromFile, and compare the ImportedWords that comes back: the accepted words in order, plus four
 * counts of skipped lines, one for each reason. Pasted text also serves as the reference for the
 * same text read from a file, so both ways in are held to one set of rules. The remaining tests
 * cover what surrounds the reading: files that change meanwhile, size limits, cancelling, words
 * already in a category, and the wording of the notice. Each fixture file must be closed or
 * flushed before it is read, because QFile buffers what is written.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "categories/WordList.h"
#include "errors/Errors.h"
#include "game/WordImport.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

using test::cp1250;

// Encodes by hand, one UTF-16 unit at a time, so that a test decides the byte order and the mark
// separately. A character beyond U+FFFF goes out as the two surrogates QString already holds.
QByteArray utf16(const QString& text, bool bigEndian, bool mark) {
    QByteArray bytes = mark ? QByteArray(bigEndian ? "\xfe\xff" : "\xff\xfe") : QByteArray();
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xff);
        // QByteArray{1, hi} is one byte of the value hi, kept even when it is zero. For U+017C (ż)
        // hi is 0x01 and lo is 0x7C: big endian gives 01 7C, little endian 7C 01.
        bytes += bigEndian ? QByteArray{1, hi} + lo : QByteArray{1, lo} + hi;
    }
    return bytes;
}

// Replaces whatever the path held before; the destructor of QFile closes the file and writes out
// its buffer, so the bytes are on disk when this returns. The ASSERT macros need a void function,
// and a failed one leaves only this helper: the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Files written just now are read at once: the pause that would wait for their writer does not.
const wordimport::FileReading kNoWait{4, [](int) {}};

// Two results agree only if the words match in order, repeats included, and each reason for
// skipping has the same count. Comparing the total alone would miss a line counted under the wrong
// reason.
void expectSame(const ImportedWords& a, const ImportedWords& b) {
    EXPECT_EQ(a.words.toList(), b.words.toList());
    EXPECT_EQ(a.tooLong, b.tooLong);
    EXPECT_EQ(a.notLetters, b.notLetters);
    EXPECT_EQ(a.notOnKeyboard, b.notOnKeyboard);
    EXPECT_EQ(a.empty, b.empty);
}

// Every line a teacher's list may hold, and what becomes of it.
TEST(WordImport, EachLineIsAWordByTheRulesOfATypedWord) {
    // The rows below fill these fields by position, so the order of the four counts matters. A
    // skipped line adds to exactly one of them.
    struct Case {
        const char* what;
        QString text;
        QStringList words;
        qsizetype tooLong, notLetters, notOnKeyboard, empty;
    };
    // Exactly as many letters as a word may have; one more makes it too long.
    const QString seventeen = QStringLiteral("konstantynopolita");
    // Where a line breaks several rules, the first in this order decides: a character that is no
    // letter, a letter without a button, the length. So "taxi 2" counts under notLetters despite
    // its X, and twenty times q under notOnKeyboard although it is longer than 17. Length is
    // measured after letters and marks are joined: nine times z with U+0307 is 18 units of text
    // but nine letters, so it fits.
    const Case cases[] = {
        {"CR LF, LF and lone CR lines",
         QStringLiteral("ananas\r\nmango\nkiwi\rżółw"),
         {"ANANAS", "MANGO", "KIWI", "ŻÓŁW"},
         0,
         0,
         0,
         0},
        {"a line end at the end starts no line", QStringLiteral("kot\npies\n"), {"KOT", "PIES"}, 0, 0, 0, 0},
        {"blanks around a line do not count, inside they do",
         QStringLiteral("  kot\t\n\u00a0pies \nala ma\n"),
         {"KOT", "PIES"},
         0,
         1,
         0,
         0},
        {"upper case, Polish letters included", QStringLiteral("źdźbło\nŻuk"), {"ŹDŹBŁO", "ŻUK"}, 0, 0, 0, 0},
        {"Q, V and X have no button: a word holding one can never be won",
         QStringLiteral("Quiz\nXero\nVan\ntaxi\nkot"),
         {"KOT"},
         0,
         0,
         4,
         0},
        {"a character that is no letter goes before a missing button and the length",
         QStringLiteral("taxi 2\nqqqqqqqqqqqqqqqqqqqq\n") + seventeen + QStringLiteral("mm"),
         {},
         1,
         1,
         1,
         0},
        {"seventeen letters fit, eighteen do not",
         seventeen + u'\n' + seventeen + QStringLiteral("m"),
         {seventeen.toUpper()},
         1,
         0,
         0,
         0},
        {"digits, punctuation, a soft hyphen, another alphabet",
         QStringLiteral("1. kot\nkot.\npo\u00adla\nжук\nkot-pies\nok"),
         {"OK"},
         0,
         5,
         0,
         0},
        {"empty and blank lines between words",
         QStringLiteral("kot\n\n \t\r\n\npies"),
         {"KOT", "PIES"},
         0,
         0,
         0,
         3},
        {"a mark copied from the start of a file",
         QStringLiteral("\ufeffkot\npies"),
         {"KOT", "PIES"},
         0,
         0,
         0,
         0},
        {"marks of several files joined on, however many, before blanks or after",
         QStringLiteral("\ufeff\ufeffkot\n\ufeff\ufeff\ufeffpies\n \ufeffmysz\n\ufeff\nk\ufeffot"),
         {"KOT", "PIES", "MYSZ"},
         0,
         1,
         0,
         1},
        {"letters kept apart from their marks, as some PDFs and macOS give them",
         QStringLiteral("z\u0307o\u0301\u0142w\nz\u0301rebie\u0328\ns\u0301limak\nkon\u0301\nA\u0328"),
         {"ŻÓŁW", "ŹREBIĘ", "ŚLIMAK", "KOŃ", "Ą"},
         0,
         0,
         0,
         0},
        {"a mark that makes no Polish letter; a word long only while its marks are apart",
         QStringLiteral(
             "e\u0301\nz\u0307\u0307\nz\u0307z\u0307z\u0307z\u0307z\u0307z\u0307z\u0307z\u0307z\u0307"),
         {"ŻŻŻŻŻŻŻŻŻ"},
         0,
         2,
         0,
         0},
        {"a NUL is a character of its line", QString::fromUtf8("pi\0es\nkot", 9), {"KOT"}, 0, 1, 0, 0},
        {"nothing", QString(), {}, 0, 0, 0, 0},
    };
    // The trace names the row in each failure message, as the expectations are shared by all rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportedWords taken = wordimport::fromText(c.text);
        EXPECT_EQ(taken.words, c.words);
        EXPECT_EQ(taken.tooLong, c.tooLong);
        EXPECT_EQ(taken.notLetters, c.notLetters);
        EXPECT_EQ(taken.notOnKeyboard, c.notOnKeyboard);
        EXPECT_EQ(taken.empty, c.empty);
    }
}

// One line end after the last line does not make a second line, so "kot\r\n" is still a single
// word. An empty line does count as a line: "kot\n\n" and "\nkot" both hold two.
TEST(WordImport, SeveralLinesAreTextThatIsNoSingleWord) {
    const std::pair<const char*, bool> cases[] = {
        {"kot", false},      {"kot\n", false},  {"kot\r\n", false}, {"", false},
        {"kot\npies", true}, {"kot\n\n", true}, {"\nkot", true},    {"kot\rpies", true},
    };
    for (const auto& [text, several] : cases) {
        EXPECT_EQ(wordimport::holdsSeveralLines(QString::fromUtf8(text)), several) << text;
    }
}

// A file in each encoding a word file may come in gives the same words.
TEST(WordImport, FilesInEveryEncodingGiveTheSameWords) {
    // Five lines that touch three outcomes: three words, one empty line, and one with blanks
    // inside, which counts under notLetters. The Polish letters make the encodings differ: ż is
    // the single byte BF in Windows-1250 but C5 BC in UTF-8.
    const QString text = QStringLiteral("żółw\r\nŹREBIĘ\r\n\r\nkot w butach\r\nślimak");
    const std::pair<const char*, QByteArray> files[] = {
        {"Windows-1250", cp1250(text)},
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with a mark", "\xef\xbb\xbf" + text.toUtf8()},
        {"UTF-16 LE", utf16(text, false, true)},
        {"UTF-16 BE", utf16(text, true, true)},
        {"UTF-16 LE without a mark", utf16(text, false, false)},
    };
    test::ProgramDir dir;
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        const QString path = dir.path() + QStringLiteral("/lista.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Without closing first, the bytes could still be in the buffer of QFile and the read
        // below would find an empty file.
        file.close();
        // Only the path is passed, so the encoding has to be found from the bytes themselves.
        const ImportedWords taken = wordimport::fromFile(path);
        EXPECT_EQ(taken.words, (QStringList{"ŻÓŁW", "ŹREBIĘ", "ŚLIMAK"}));
        EXPECT_EQ(taken.notLetters, 1);
        EXPECT_EQ(taken.empty, 1);
    }
}

// The same text, pasted or saved in a file and dropped, gives the same words and the same
// skipped lines.
TEST(WordImport, PasteAndDropOfTheSameTextAgree) {
    // Texts where the two ways could easily part: leading marks, a NUL, letters apart from their
    // accents, and lines skipped for different reasons. The text with a NUL needs its length of 16
    // given, since otherwise the literal would end at the NUL.
    const QString texts[] = {
        QStringLiteral("\ufeff\ufeffkot\r\n\ufeffpies"),
        QStringLiteral("\ufeff\ufeff\ufeffkot"),
        QString::fromUtf8("kot\r\npi\0es\r\nmysz", 16),
        QStringLiteral("z\u0307o\u0301\u0142w\nkot\n"),
        QStringLiteral("taxi\nvolvo\nkot\n\n ala ma kota\nkonstantynopolitańczyk"),
    };
    // Only Unicode encodings, because Windows-1250 has no place for U+FEFF or for combining
    // accents. In plain UTF-8 the first U+FEFF of a text stands where a file's own mark would be,
    // and the result must still be that of the pasted text.
    const std::pair<const char*, std::function<QByteArray(const QString&)>> encodings[] = {
        {"UTF-8", [](const QString& t) { return t.toUtf8(); }},
        {"UTF-8 with a mark", [](const QString& t) { return "\xef\xbb\xbf" + t.toUtf8(); }},
        {"UTF-16 LE", [](const QString& t) { return utf16(t, false, true); }},
        {"UTF-16 BE", [](const QString& t) { return utf16(t, true, true); }},
    };
    test::ProgramDir dir;
    const QString path = dir.path() + QStringLiteral("/lista.txt");
    for (const QString& text : texts) {
        const ImportedWords pasted = wordimport::fromText(text);
        for (const auto& [what, encode] : encodings) {
            // The inner parentheses make a std::string first; without them the expression would
            // add two character pointers, which does not compile.
            SCOPED_TRACE(what + (": " + text.toStdString()));
            writeFile(path, encode(text));
            expectSame(wordimport::fromFile(path, kNoWait), pasted);
        }
    }
    // Two marks after the file's own: a word, pasted or dropped.
    writeFile(path, QByteArray("\xff\xfe\xff\xfe\xff\xfeK\0O\0T\0", 12));
    const ImportedWords dropped = wordimport::fromFile(path, kNoWait);
    EXPECT_EQ(dropped.words, QStringList{"KOT"});
    // Of the three marks in the file the first belongs to the encoding, which leaves two in the
    // text, as in the pasted one here.
    expectSame(dropped, wordimport::fromText(QStringLiteral("\ufeff\ufeffKOT")));
}

// A NUL in a dropped file no longer ends its reading: its line is skipped, the lines after it count.
TEST(WordImport, ANulInADroppedFileSkipsOnlyItsLine) {
    QString text;
    for (int i = 0; i < 1000; ++i) {
        text += i == 9     ? QString::fromUtf8("pi\0es", 5)
                : i == 999 ? QStringLiteral("wróbel")
                           : QStringLiteral("kot");
        text += QStringLiteral("\r\n");
    }
    // In UTF-16 LE each plain letter already has a zero as its high byte, so here the NUL
    // character is a pair of zero bytes among many single ones.
    const std::pair<const char*, QByteArray> files[] = {
        {"Windows-1250", cp1250(text)},
        {"UTF-8", text.toUtf8()},
        {"UTF-16 LE", utf16(text, false, true)},
        {"UTF-16 LE without a mark", utf16(text, false, false)},
    };
    test::ProgramDir dir;
    const QString path = dir.path() + QStringLiteral("/lista.txt");
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        writeFile(path, bytes);
        const ImportedWords taken = wordimport::fromFile(path, kNoWait);
        EXPECT_EQ(taken.words.size(), 999);
        EXPECT_EQ(taken.notLetters, 1);
        EXPECT_EQ(taken.skipped(), 1);
        const QStringList words = taken.words.toList();
        // "PI" would appear if the line were cut at its NUL and the front part taken as a word.
        EXPECT_FALSE(words.contains(QStringLiteral("PI")));
        EXPECT_EQ(words.value(9), QStringLiteral("KOT"));
        EXPECT_EQ(words.value(998), QStringLiteral("WRÓBEL"));
        EXPECT_EQ(
            wordimport::resultText(taken, taken.words.size()),
            QStringLiteral("Dodano do kategorii wyrazów: 999 !!!\r\rPominięto wierszy: 1 – ze znakami, które "
                           "nie są literami: 1."));
        expectSame(taken, wordimport::fromText(text));
    }
}

// A file another program is still writing: read again while it goes on changing, and refused
// with the reason when it does not stop. The pauses change the file instead of waiting.
TEST(WordImport, AFileStillBeingWrittenIsReadAgainOrRefused) {
    // The cut falls inside "wróbel": a reader that accepts the file too early returns WR, which
    // would pass for a real word.
    const QByteArray start = cp1250(QStringLiteral("kot\r\nwr"));
    const QByteArray rest = cp1250(QStringLiteral("óbel\r\n"));
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    struct Case {
        const char* what;
        bool old;  // last changed long ago
        // Runs from within the reader's pause, on a second handle to the same file, so the file
        // changes at a known moment without threads or sleeping.
        std::function<void(QFile&, int attempt)> write;
        QStringList words;  // none: refused
        // The attempt numbers the reader must hand to its pause, in order. A change at pause 1
        // calls for one more quiet pause, hence {1, 2}; a file that changes at each pause is
        // refused after the fourth.
        std::vector<int> pauses;
    };
    const Case cases[] = {
        {"grows at the first pause, then stops",
         false,
         [&](QFile& f, int attempt) {
             if (attempt == 1) {
                 f.seek(f.size());
                 f.write(rest);
                 f.flush();
             }
         },
         {"KOT", "WRÓBEL"},
         {1, 2}},
        {"grows at every pause",
         false,
         [&](QFile& f, int) {
             f.seek(f.size());
             f.write("kot\r\n");
             f.flush();
         },
         {},
         {1, 2, 3, 4}},
        {"rewritten in place to the same size",
         false,
         [&](QFile& f, int attempt) {
             if (attempt == 1) {
                 f.seek(0);
                 f.write("pies\r\nw");
                 f.flush();
                 // "pies\r\nw" is 7 bytes, just like "kot\r\nwr", so the size gives nothing away
                 // and only the modification time shows the change. Moving it a second ahead keeps
                 // the test independent of how finely the file system stores times. The flush
                 // comes first, as a later write would set the time anew.
                 f.setFileTime(QDateTime::currentDateTime().addSecs(1), QFileDevice::FileModificationTime);
             }
         },
         {"PIES", "W"},
         {1, 2}},
        {"last written long ago: read once, no pause",
         true,
         [&](QFile& f, int) {
             // Must not run: the row expects no pauses, and a reader that paused here would be
             // caught by the recorded attempt number.
             f.seek(f.size());
             f.write(rest);
         },
         {"KOT", "WR"},
         {}},
    };
    test::ProgramDir dir;
    const QString path = dir.path() + QStringLiteral("/lista.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, start);
        QFile writer(path);
        // ReadWrite leaves the content in place, whereas WriteOnly alone would empty the file just
        // written.
        ASSERT_TRUE(writer.open(QIODevice::ReadWrite));
        if (c.old) {
            // Set after the start bytes are written, since each write brings the modification time
            // back to now.
            ASSERT_TRUE(writer.setFileTime(hourAgo, QFileDevice::FileModificationTime));
        }
        std::vector<int> pauses;
        wordimport::FileReading reading;
        // Records the attempt before changing the file. Both captured objects outlive the call to
        // fromFile, which is the only user of this function.
        reading.pause = [&](int attempt) {
            pauses.push_back(attempt);
            c.write(writer, attempt);
        };
        if (c.words.isEmpty()) {
            // Caught by hand rather than with EXPECT_THROW, because the message is checked too: it
            // must give the reason and the path.
            try {
                wordimport::fromFile(path, reading);
                ADD_FAILURE() << "a file still being written was taken";
            } catch (const FileError& e) {
                EXPECT_EQ(e.text(),
                          QStringLiteral("Nie można odczytać pliku \"%1\": plik wciąż się zmienia, inny "
                                         "program jeszcze go zapisuje; upuść go ponownie, gdy zapis się "
                                         "skończy")
                              .arg(path));
            }
        } else {
            EXPECT_EQ(wordimport::fromFile(path, reading).words, c.words);
        }
        EXPECT_EQ(pauses, c.pauses);
    }

    // A read that gives other bytes than the file's size says, as every read of a file in /proc
    // does, is one during which the file changed: read again, with no pause after the last.
    std::vector<int> pauses;
    wordimport::FileReading reading;
    reading.pause = [&](int attempt) { pauses.push_back(attempt); };
    // The system reports a size of 0 for this file although reading it yields text, so no attempt
    // can match. Three pauses fall between four reads.
    EXPECT_THROW(wordimport::fromFile(QStringLiteral("/proc/self/status"), reading), FileError);
    EXPECT_EQ(pauses, (std::vector<int>{1, 2, 3}));
}

// Words that are there already, in the category or earlier in the list, are counted, whether
// the words are looked up one by one (a short list, a long category) or the category is read
// once (a long list).
TEST(WordImport, WordsAlreadyInTheCategoryAreCounted) {
    // The 23 letters left without Q, V and X, so that the words made from them obey the keyboard
    // rule.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPRSTUWYZ");
    // Writes i as three digits in base 23, lowest first, after "SŁOWO". For 2999 the digits are 9,
    // 15 and 5, giving SŁOWOJPF. Numbers below 23³ = 12167 give distinct words, so the 3000 used
    // here never repeat by accident.
    const auto wordOf = [&](int i) {
        QString w = QStringLiteral("SŁOWO");
        for (int k = 0; k < 3; ++k, i /= int(letters.size())) {
            w += letters[i % letters.size()];
        }
        return w;
    };
    QStringList many;
    for (int i = 0; i < 3000; ++i) {
        many.append(wordOf(i));
    }
    struct Case {
        const char* what;
        QStringList category;
        QStringList list;
        // Counts entries of the list, not distinct words: each one that is in the category or came
        // earlier in the list adds one.
        qsizetype repeated;
    };
    // The first row gives 7: KOT twice, ŻÓŁW, LIS, the second PIES, and words 7 and 2999. The
    // first PIES and word 3000 are new, because the category ends at 2999. The second row gives 4:
    // word 5, KOT, PIES and the second MYSZ.
    const Case cases[] = {
        {"a short list, in any letter case and composed or not",
         many + QStringList{"kot", "z\u0307o\u0301\u0142w", "Lis"},
         {"KOT", "ŻÓŁW", "PIES", "PIES", "LIS", "KOT", wordOf(7), wordOf(2999), wordOf(3000)},
         7},
        {"a long list", {"kot", "pies", wordOf(5)}, many + QStringList{"KOT", "MYSZ", "PIES", "MYSZ"}, 4},
        {"a list dropped again", many, many, 3000},
        {"its own words twice into an empty category", {}, {"KOT", "KOT", "KOT"}, 2},
        {"nothing", many, {}, 0},
    };
    test::ProgramDir dir;
    const QString path = dir.path() + QStringLiteral("/kategoria.kat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In UTF-8, which can hold a letter and its mark apart, as a file from macOS does.
        writeFile(path, "\xef\xbb\xbf" + c.category.join(QStringLiteral("\r\n")).toUtf8());
        WordList category;
        category.load(path);
        // Confirms the setup before the real check: if loading dropped or merged an entry, the
        // expected number of repeats would mean nothing.
        ASSERT_EQ(category.count(), c.category.size());
        ImportedWords taken;
        taken.words = WordBatch(c.list);
        EXPECT_EQ(wordimport::alreadyInCategory(category, taken), c.repeated);
    }
}

TEST(WordImport, WhatIsNoTextFileIsRefusedWithItsReason) {
    test::ProgramDir dir;
    dir.makeKat();
    EXPECT_THROW(wordimport::fromFile(dir.path() + QStringLiteral("/brak.txt")), FileError);
    EXPECT_THROW(wordimport::fromFile(dir.kat(QString())), FileError);
    // Opening a named pipe for reading normally waits for a writer, and none comes here, so a
    // reader that just opened it would hang the test.
    test::makeFifo(dir.path() + QStringLiteral("/fifo.txt"));
    EXPECT_THROW(wordimport::fromFile(dir.path() + QStringLiteral("/fifo.txt")), FileError);
    // A file far larger than any word list is refused before it is read.
    const QString huge = dir.path() + QStringLiteral("/duzy.txt");
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that must be refused. resize() sets the length
    // without this test having to write the content.
    ASSERT_TRUE(file.resize(wordimport::kMaxFileBytes + 1));
    file.close();
    try {
        wordimport::fromFile(huge);
        FAIL() << "a huge file was read";
    } catch (const FileError& e) {
        // The other refusals throw FileError as well, so only the text shows that the size was the
        // reason.
        EXPECT_TRUE(e.text().contains(QStringLiteral("za duży"))) << e.text().toStdString();
    }
}

// A file is read a block at a time: a line or a CR LF cut by a block's end is one line, and
// every line counts, those after a NUL too.
TEST(WordImport, AFileReadInBlocksGivesEveryLineOnce) {
    // The fixtures are laid out for blocks of 1 MiB. The expected results do not depend on this
    // number, so if the reader's block size changes, change it here as well: the tests would
    // otherwise pass without cutting a word.
    constexpr qsizetype kBlock = 1 << 20;
    test::ProgramDir dir;
    const QString path = dir.path() + QStringLiteral("/lista.txt");
    const auto fileOf = [&path](const QByteArray& bytes) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // Blank padding that ends a line right at the block's end, the CR its last byte.
    const QByteArray pad = "A" + QByteArray(kBlock - 3, ' ');
    // In the second row 1048574 line ends come before KOT, so K and O are the last two bytes of
    // the first MiB and T is the first byte of the next.
    const std::pair<const char*, QByteArray> cases[] = {
        {"a CR LF cut by the block's end", pad + "\r\nKOT\r\nPIES\r\n"},
        {"a word cut by the block's end", QByteArray(kBlock - 2, '\n') + "KOT\nPIES"},
        {"a NUL inside the text", pad + "\r\n" + QByteArray("p\0es", 4) + "\r\nKOT\r\nPIES"},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        fileOf(bytes);
        ImportProgress progress;
        const ImportedWords taken = wordimport::fromFile(path, &progress);
        const QStringList words = taken.words.toList();
        // Only the last two words are compared, as what precedes them differs by row: the padded
        // line yields the word A, the run of line ends yields none.
        EXPECT_EQ(words.mid(words.size() - 2), (QStringList{"KOT", "PIES"}));
        // No line may be lost or counted twice. Each line here ends in LF, so the lines are the
        // LFs plus one, less one when the text ends with a line end. For the second row that is
        // 1048576: two words and 1048574 empty lines.
        EXPECT_EQ(taken.words.size() + taken.skipped(),
                  bytes.count('\n') + 1 - (bytes.endsWith('\n') ? 1 : 0));
        EXPECT_EQ(progress.done, bytes.size());
    }
    // A cancel stops the reading with ImportCancelled.
    ImportProgress cancelled;
    // Raised before the reading starts, so the outcome does not depend on timing. The path still
    // holds the readable file of the last row, and even a text of two lines has to notice the
    // flag.
    cancelled.cancelled = true;
    EXPECT_THROW(wordimport::fromFile(path, &cancelled), ImportCancelled);
    EXPECT_THROW(wordimport::fromText(QStringLiteral("KOT\nPIES"), &cancelled), ImportCancelled);
}

// A pasted text has the size limit of a file, counted as its UTF-8 bytes.
TEST(WordImport, APastedTextLargerThanAFileMayBeIsRefused) {
    constexpr qint64 kMb = 1024 * 1024;
    // The rows come in pairs: a limit equal to the size passes, one byte less is refused. Counting
    // characters would go wrong here: "żż" is 2 units of text but 4 bytes, "€" is 1 and 3, the
    // emoji 2 and 4.
    const struct {
        QString text;
        qint64 limit;
        bool refused;
    } cases[] = {
        {QStringLiteral("kot\n"), 4, false},      {QStringLiteral("kot\n"), 3, true},
        {QStringLiteral("żż"), 4, false},         {QStringLiteral("żż"), 3, true},
        {QStringLiteral("€"), 3, false},          {QStringLiteral("€"), 2, true},
        {QStringLiteral("😀"), 4, false},          {QStringLiteral("😀"), 3, true},
        {QString(3 * kMb, u'a'), 3 * kMb, false}, {QString(3 * kMb + 1, u'a'), 3 * kMb, true},
    };
    for (const auto& c : cases) {
        // Shortened to eight units because the last two texts are about 3 MB long and would flood
        // a failure message.
        SCOPED_TRACE(c.text.left(8).toStdString() + " within " + std::to_string(c.limit));
        const QString problem = wordimport::textSizeProblem(c.text, c.limit);
        // An empty answer means that the text may be taken; otherwise it is the message to show.
        EXPECT_EQ(!problem.isEmpty(), c.refused);
    }
    EXPECT_EQ(
        wordimport::textSizeProblem(QString(3 * kMb + 1, u'a'), 3 * kMb),
        QStringLiteral("Tekst jest za duży, aby był listą wyrazów (ponad 3 MB) !!!\r\rNie dodano żadnego "
                       "wyrazu."));
    EXPECT_TRUE(wordimport::textSizeProblem(QStringLiteral("kot\npies")).isEmpty());
}

// Only the last extension is removed, so "lista.słów.txt" keeps its inner dot. A dot at the very
// start begins no extension, and ".ukryty" stays whole instead of leaving an empty name.
TEST(WordImport, ACategoryMadeFromAFileIsNamedAfterIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"/x/zwierzęta.txt", "zwierzęta"},   {"/x/owoce.kat", "owoce"},
        {"/x/lista.słów.txt", "lista.słów"}, {"/x/bez rozszerzenia", "bez rozszerzenia"},
        {"/x/.ukryty", ".ukryty"},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(wordimport::categoryNameOf(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
    }
}

TEST(WordImport, TheNoticeCountsWhatWasAddedAndWhyLinesWereSkipped) {
    ImportedWords taken;
    taken.words = {"KOT", "PIES"};
    EXPECT_EQ(wordimport::resultText(taken, 2),
              QStringLiteral("Dodano do kategorii wyrazów: 2 !!!\r\rŻaden wiersz nie został pominięty."));
    // The third argument is the number of added words that were already there; left out, as above,
    // the notice has no sentence about them.
    EXPECT_EQ(
        wordimport::resultText(taken, 2, 1),
        QStringLiteral("Dodano do kategorii wyrazów: 2 !!!\r\rSpośród nich już były w kategorii (dodano je "
                       "ponownie): 1. Żaden wiersz nie został pominięty."));
    taken.tooLong = 1;
    taken.notLetters = 2;
    taken.empty = 3;
    // The total is the sum of the reasons, 1 + 2 + 3 = 6, and a reason with a count of zero is not
    // mentioned: nothing is said of Q, V or X until the next step sets that count.
    EXPECT_EQ(
        wordimport::resultText(taken, 2),
        QStringLiteral("Dodano do kategorii wyrazów: 2 !!!\r\rPominięto wierszy: 6 – za długie (ponad 17 "
                       "liter): 1, ze znakami, które nie są literami: 2, puste: 3."));
    taken.notOnKeyboard = 4;
    EXPECT_EQ(
        wordimport::resultText(taken, 2, 2),
        QStringLiteral("Dodano do kategorii wyrazów: 2 !!!\r\rSpośród nich już były w kategorii (dodano je "
                       "ponownie): 2. Pominięto wierszy: 10 – za długie (ponad 17 liter): 1, ze znakami, "
                       "które nie są literami: 2, z literą Q, V lub X (litery, których nie ma na klawiaturze "
                       "gry): 4, puste: 3."));
    // Clears the words and all counts, so that just the one reason set next can appear.
    taken = {};
    taken.empty = 1;
    EXPECT_EQ(wordimport::resultText(taken, 0),
              QStringLiteral("Nie dodano żadnego wyrazu !!!\r\rPominięto wierszy: 1 – puste: 1."));
    taken = {};
    taken.notOnKeyboard = 1;
    EXPECT_EQ(
        wordimport::resultText(taken, 0),
        QStringLiteral("Nie dodano żadnego wyrazu !!!\r\rPominięto wierszy: 1 – z literą Q, V lub X (litery, "
                       "których nie ma na klawiaturze gry): 1."));
    // Nothing added and nothing skipped means there were no lines at all, which gets a sentence of
    // its own, unlike the first notice, where words were added and no line was skipped.
    EXPECT_EQ(wordimport::resultText({}, 0),
              QStringLiteral("Nie dodano żadnego wyrazu !!!\r\rTekst nie zawiera żadnego wiersza."));
}

}  // namespace
}  // namespace quellmar
