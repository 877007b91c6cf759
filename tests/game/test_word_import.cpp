#include <gtest/gtest.h>

#include <QFile>

#include "game/WordImport.h"
#include "support/TestSupport.h"
#include "text/Errors.h"

namespace quellmar {
namespace {

using test::cp1250;

// Every line a teacher's list may hold, and what becomes of it.
TEST(WordImport, EachLineIsAWordByTheRulesOfATypedWord) {
    struct Case {
        const char* what;
        QString text;
        QStringList words;
        qsizetype tooLong, notLetters, empty;
    };
    const QString seventeen = QStringLiteral("konstantynopolita");
    const Case cases[] = {
        {"CR LF, LF and lone CR lines",
         QStringLiteral("ananas\r\nmango\nkiwi\rżółw"),
         {"ANANAS", "MANGO", "KIWI", "ŻÓŁW"},
         0,
         0,
         0},
        {"a line end at the end starts no line", QStringLiteral("kot\npies\n"), {"KOT", "PIES"}, 0, 0, 0},
        {"blanks around a line do not count, inside they do",
         QStringLiteral("  kot\t\n\u00a0pies \nala ma\n"),
         {"KOT", "PIES"},
         0,
         1,
         0},
        {"upper case, Polish letters included, and Q V X",
         QStringLiteral("źdźbło\nQuiz\nXero\nVan"),
         {"ŹDŹBŁO", "QUIZ", "XERO", "VAN"},
         0,
         0,
         0},
        {"seventeen letters fit, eighteen do not",
         seventeen + u'\n' + seventeen + QStringLiteral("m"),
         {seventeen.toUpper()},
         1,
         0,
         0},
        {"digits, punctuation, a soft hyphen, another alphabet",
         QStringLiteral("1. kot\nkot.\npo\u00adla\nжук\nkot-pies\nok"),
         {"OK"},
         0,
         5,
         0},
        {"empty and blank lines between words",
         QStringLiteral("kot\n\n \t\r\n\npies"),
         {"KOT", "PIES"},
         0,
         0,
         3},
        {"a mark copied from the start of a file",
         QStringLiteral("\ufeffkot\npies"),
         {"KOT", "PIES"},
         0,
         0,
         0},
        {"nothing", QString(), {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportedWords taken = wordimport::fromText(c.text);
        EXPECT_EQ(taken.words, c.words);
        EXPECT_EQ(taken.tooLong, c.tooLong);
        EXPECT_EQ(taken.notLetters, c.notLetters);
        EXPECT_EQ(taken.empty, c.empty);
    }
}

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
    const QString text = QStringLiteral("żółw\r\nŹREBIĘ\r\n\r\nkot w butach\r\nślimak");
    const auto utf16 = [&](bool bigEndian, bool mark) {
        QByteArray bytes = mark ? QByteArray(bigEndian ? "\xfe\xff" : "\xff\xfe") : QByteArray();
        for (QChar c : text) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xff);
            bytes += bigEndian ? QByteArray{1, hi} + lo : QByteArray{1, lo} + hi;
        }
        return bytes;
    };
    const std::pair<const char*, QByteArray> files[] = {
        {"Windows-1250", cp1250(text)},
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with a mark", "\xef\xbb\xbf" + text.toUtf8()},
        {"UTF-16 LE", utf16(false, true)},
        {"UTF-16 BE", utf16(true, true)},
        {"UTF-16 LE without a mark", utf16(false, false)},
    };
    test::ProgramDir dir;
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        const QString path = dir.path() + QStringLiteral("/lista.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const ImportedWords taken = wordimport::fromFile(path);
        EXPECT_EQ(taken.words, (QStringList{"ŻÓŁW", "ŹREBIĘ", "ŚLIMAK"}));
        EXPECT_EQ(taken.notLetters, 1);
        EXPECT_EQ(taken.empty, 1);
    }
}

TEST(WordImport, WhatIsNoTextFileIsRefusedWithItsReason) {
    test::ProgramDir dir;
    dir.makeKat();
    EXPECT_THROW(wordimport::fromFile(dir.path() + QStringLiteral("/brak.txt")), FileError);
    EXPECT_THROW(wordimport::fromFile(dir.kat(QString())), FileError);
    test::makeFifo(dir.path() + QStringLiteral("/fifo.txt"));
    EXPECT_THROW(wordimport::fromFile(dir.path() + QStringLiteral("/fifo.txt")), FileError);
    // A file far larger than any word list is refused before it is read.
    const QString huge = dir.path() + QStringLiteral("/duzy.txt");
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(wordimport::kMaxFileBytes + 1));
    file.close();
    try {
        wordimport::fromFile(huge);
        FAIL() << "a huge file was read";
    } catch (const FileError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("za duży"))) << e.text().toStdString();
    }
}

// A file is read a block at a time: a line or a CR LF cut by a block's end is one line, and
// every line counts, those after a NUL too.
TEST(WordImport, AFileReadInBlocksGivesEveryLineOnce) {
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
        EXPECT_EQ(words.mid(words.size() - 2), (QStringList{"KOT", "PIES"}));
        EXPECT_EQ(taken.words.size() + taken.skipped(),
                  bytes.count('\n') + 1 - (bytes.endsWith('\n') ? 1 : 0));
        EXPECT_EQ(progress.done, bytes.size());
    }
    // A cancel stops the reading with ImportCancelled.
    ImportProgress cancelled;
    cancelled.cancelled = true;
    EXPECT_THROW(wordimport::fromFile(path, &cancelled), ImportCancelled);
    EXPECT_THROW(wordimport::fromText(QStringLiteral("KOT\nPIES"), &cancelled), ImportCancelled);
}

// A pasted text has the size limit of a file, counted as its UTF-8 bytes.
TEST(WordImport, APastedTextLargerThanAFileMayBeIsRefused) {
    constexpr qint64 kMb = 1024 * 1024;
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
        SCOPED_TRACE(c.text.left(8).toStdString() + " within " + std::to_string(c.limit));
        const QString problem = wordimport::textSizeProblem(c.text, c.limit);
        EXPECT_EQ(!problem.isEmpty(), c.refused);
    }
    EXPECT_EQ(
        wordimport::textSizeProblem(QString(3 * kMb + 1, u'a'), 3 * kMb),
        QStringLiteral("Tekst jest za duży, aby był listą wyrazów (ponad 3 MB) !!!\r\rNie dodano żadnego "
                       "wyrazu."));
    EXPECT_TRUE(wordimport::textSizeProblem(QStringLiteral("kot\npies")).isEmpty());
}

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
    taken.tooLong = 1;
    taken.notLetters = 2;
    taken.empty = 3;
    EXPECT_EQ(
        wordimport::resultText(taken, 2),
        QStringLiteral("Dodano do kategorii wyrazów: 2 !!!\r\rPominięto wierszy: 6 – za długie (ponad 17 "
                       "liter): 1, ze znakami, które nie są literami: 2, puste: 3."));
    taken = {};
    taken.empty = 1;
    EXPECT_EQ(wordimport::resultText(taken, 0),
              QStringLiteral("Nie dodano żadnego wyrazu !!!\r\rPominięto wierszy: 1 – puste: 1."));
    EXPECT_EQ(wordimport::resultText({}, 0),
              QStringLiteral("Nie dodano żadnego wyrazu !!!\r\rTekst nie zawiera żadnego wiersza."));
}

}  // namespace
}  // namespace quellmar
