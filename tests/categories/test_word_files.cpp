#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "categories/SortedList.h"
#include "categories/WordFile.h"
#include "errors/Errors.h"
#include "support/TestSupport.h"
#include "text/Cp1250.h"
#include "text/TextEncoding.h"
#include "text/TextLines.h"

namespace quellmar {
namespace {

using test::cp1250;
using test::ProgramDir;

struct ReadCase {
    const char* name;
    QByteArray bytes;
    QStringList entries;
};

TEST(WordFile, ReadsLinesByTheFileRules) {
    const ReadCase cases[] = {
        {"empty file", "", {}},
        {"NUL first", QByteArray("\0KOT\r\n", 6), {}},
        {"CR LF", "KOT\r\nPIES\r\n", {"KOT", "PIES"}},
        {"lone LF", "KOT\nPIES\n", {"KOT", "PIES"}},
        {"lone CR", "KOT\rPIES\r", {"KOT", "PIES"}},
        {"mixed ends", "A\r\nB\nC\rD", {"A", "B", "C", "D"}},
        {"LF CR is two ends", "A\n\rB", {"A", "", "B"}},
        {"last line without end", "KOT\r\nPIES", {"KOT", "PIES"}},
        {"one empty line", "\r\n", {""}},
        {"empty lines kept", "A\r\n\r\n\nB\r\n", {"A", "", "", "B"}},
        {"NUL ends the text", QByteArray("KOT\r\nPI\0ES\r\nOSA\r\n", 17), {"KOT", "PI"}},
        {"nothing trimmed", " kot \t\r\n", {" kot \t"}},
        {"duplicates kept", "OKNO\r\nOKNO\r\n", {"OKNO", "OKNO"}},
    };
    ProgramDir dir;
    for (const ReadCase& c : cases) {
        dir.writeKatFile(QStringLiteral("x.kat"), c.bytes);
        EXPECT_EQ(readWordFile(dir.kat(QStringLiteral("x.kat"))), c.entries) << c.name;
    }
}

TEST(WordFile, PolishTextAndEveryByteSurviveAReadAndWrite) {
    ProgramDir dir;
    // Every byte a line may hold (all but NUL, CR and LF), in one line, plus Polish words.
    QByteArray line;
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n') {
            line.append(char(b));
        }
    }
    dir.writeKatFile(QStringLiteral("a.kat"), cp1250(QStringLiteral("ŻÓŁW")) + "\r\n" + line + "\r\n");
    const QStringList entries = readWordFile(dir.kat(QStringLiteral("a.kat")));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0], QStringLiteral("ŻÓŁW"));
    writeWordFile(dir.kat(QStringLiteral("b.kat")), entries);
    EXPECT_EQ(dir.readKatFile(QStringLiteral("b.kat")), dir.readKatFile(QStringLiteral("a.kat")));
}

TEST(WordFile, LoadSortsAndSaveWritesCrLfAfterEveryEntry) {
    ProgramDir dir;
    dir.writeKatFile(QStringLiteral("x.kat"), cp1250(QStringLiteral("żaba\nOSA\n\nAS\nŻABA\nZEBRA\nosa\nĄ")));
    SortedList list;
    list.assign(readWordFile(dir.kat(QStringLiteral("x.kat"))));
    writeWordFile(dir.kat(QStringLiteral("x.kat")), list.items());
    // Empty first, A < Ą, Z < Ż, equal words (ignoring case) side by side in file order.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("x.kat")),
              cp1250(QStringLiteral("\r\nAS\r\nĄ\r\nOSA\r\nosa\r\nZEBRA\r\nżaba\r\nŻABA\r\n")));
}

TEST(WordFile, UnreadableFilesThrowWithTheirName) {
    ProgramDir dir;
    dir.makeKat();
    QDir().mkpath(dir.kat(QStringLiteral("folder.kat")));
    for (const QString& name : {QStringLiteral("missing.kat"), QStringLiteral("folder.kat")}) {
        try {
            readWordFile(dir.kat(name));
            ADD_FAILURE() << "no error for " << name.toStdString();
        } catch (const FileError& e) {
            EXPECT_TRUE(e.text().contains(name)) << e.text().toStdString();
        }
    }
}

TEST(WordFile, FailedSaveLeavesTheOldFileAsItWas) {
    ProgramDir dir;
    dir.writeKatFile(QStringLiteral("x.kat"), "KOT\r\n");
    // A word that Windows-1250 cannot hold refuses the save before anything is written.
    EXPECT_THROW(
        writeWordFile(dir.kat(QStringLiteral("x.kat")), {QStringLiteral("KOT"), QStringLiteral("ЖУК")}),
        Error);
    EXPECT_EQ(dir.readKatFile(QStringLiteral("x.kat")), QByteArray("KOT\r\n"));
    // A folder standing where the file should go.
    QDir().mkpath(dir.kat(QStringLiteral("d.kat")));
    EXPECT_THROW(writeWordFile(dir.kat(QStringLiteral("d.kat")), {QStringLiteral("KOT")}), FileError);
    EXPECT_THROW(writeWordFile(dir.path() + QStringLiteral("/nowhere/x.kat"), {QStringLiteral("KOT")}),
                 FileError);
}

// Only regular files are read, judged after following links: a FIFO would block the open
// forever, /dev/zero would be read without end, and a socket or /dev/null holds no words.
TEST(WordFile, ReadsOnlyRegularFilesAndNeverWaits) {
    ProgramDir dir;
    for (const QString& name : test::makeIrregularKatFiles(dir)) {
        test::Child child([&] {
            test::limitHeapGrowth(256 << 20);
            const QString path = dir.kat(name);
            return test::readsNotRefused(
                name, {{"readWordFile", [&] { readWordFile(path); }},
                       {"WordFileLines", [&] { WordFileLines lines(path); }},
                       {"forEachShortLine", [&] { forEachShortLine(path, 68, [](const QString&) {}); }}});
        });
        const test::Child::Outcome outcome = child.wait(20);
        EXPECT_TRUE(outcome.exited && outcome.code == 0) << name.toStdString() << ": " << outcome.describe();
    }
}

// The block readers of the draw must see exactly the lines a whole read sees, wherever a block
// border falls: inside a CR LF, right after a CR, on a NUL. Every text of up to six bytes made
// of A, CR, LF and NUL, read in blocks of one byte up to more than the text.
TEST(WordFileLines, SeeTheSameLinesAsAWholeReadWhereverABlockEnds) {
    ProgramDir dir;
    dir.makeKat();
    const QString path = dir.kat(QStringLiteral("x.kat"));
    const char alphabet[] = {'A', '\r', '\n', '\0'};
    int texts = 0;
    for (int length = 0; length <= 6; ++length) {
        int combinations = 1;
        for (int i = 0; i < length; ++i) {
            combinations *= 4;
        }
        for (int code = 0; code < combinations; ++code) {
            QByteArray bytes;
            for (int i = 0, c = code; i < length; ++i, c /= 4) {
                bytes.append(alphabet[c % 4]);
            }
            dir.writeKatFile(QStringLiteral("x.kat"), bytes);
            ++texts;
            // Some of these texts are UTF-16 without a mark; that is read whole, then split.
            TextEncoding encoding = TextEncoding::Windows1250;
            const QByteArray text =
                wordFileHeadEncoding(bytes, encoding) ? toLineBytes(bytes, encoding) : bytes;
            const QList<QByteArrayView> expected = splitLines(textBeforeNul(text));
            for (const qsizetype block : {1, 2, 3, 4, 7}) {
                const std::string where =
                    "text " + bytes.toHex(' ').toStdString() + ", block " + std::to_string(block);
                const WordFileLines lines(path, block);
                ASSERT_EQ(lines.count(), expected.size()) << where;
                QStringList visited;
                QStringList shortVisited;
                forEachShortLine(
                    path, 6, [&](const QString& l) { visited.append(l); }, block);
                forEachShortLine(
                    path, 1, [&](const QString& l) { shortVisited.append(l); }, block);
                QStringList all;
                QStringList shortOnes;
                for (qsizetype i = 0; i < expected.size(); ++i) {
                    all.append(QString::fromLatin1(expected[i]));
                    if (expected[i].size() <= 1) {
                        shortOnes.append(QString::fromLatin1(expected[i]));
                    }
                    ASSERT_EQ(lines.line(i, 6), std::optional<QByteArray>(expected[i].toByteArray()))
                        << where << ", line " << i;
                    const std::optional<QByteArray> capped = lines.line(i, 1);
                    ASSERT_EQ(capped.has_value(), expected[i].size() <= 1) << where << ", line " << i;
                }
                ASSERT_EQ(visited, all) << where;
                ASSERT_EQ(shortVisited, shortOnes) << where;
            }
        }
    }
    EXPECT_EQ(texts, 5461);
}

TEST(SortedList, KeepsOrderAndDuplicatesWhenAddingOneByOne) {
    SortedList list;
    for (const char* w : {"ŻÓŁW", "ZEBRA", "", "ŁOŚ", "LAS", "okno", "OKNO", "Okno", "ŹREBIĘ", "ABC"}) {
        list.add(QString::fromUtf8(w));
    }
    const QStringList expected = {"", "ABC", "LAS", "ŁOŚ", "okno", "OKNO", "Okno", "ZEBRA", "ŹREBIĘ", "ŻÓŁW"};
    EXPECT_EQ(list.items(), expected);
    EXPECT_EQ(list.indexOf(QStringLiteral("OKNO")), 4);  // first match, ignoring case
    EXPECT_EQ(list.indexOf(QStringLiteral("żółw")), 9);
    EXPECT_EQ(list.indexOf(QStringLiteral("OKN")), -1);
    EXPECT_EQ(list.rowCount(), 10);
    list.removeAt(0);
    EXPECT_EQ(list.at(0), QStringLiteral("ABC"));
}

}  // namespace
}  // namespace quellmar
