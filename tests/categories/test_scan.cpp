/*
 * Tests CategoryStore::scanCategories, which lists the category files of a Kat folder, restores
 * the default category when its word file is missing and clears away old temporary files. The
 * tests lay out a folder through ProgramDir, run a Scan, and check both the list and the bytes
 * left on disk. Some take away the room to write and expect the folder to stay as it was until a
 * later scan has room. The last test reads the shipped word files and checks their order, letters
 * and exact bytes.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <optional>

#include "categories/CategoryStore.h"
#include "categories/SortedList.h"
#include "categories/WordFile.h"
#include "categories/WordList.h"
#include "support/TestSupport.h"
#include "text/Cp1250.h"

namespace quellmar {
namespace {

using test::cp1250;
using test::ProgramDir;

// Spelled out here instead of taken from CategoryStore::builtInWords, so a change to that list
// makes the tests fail. NÓŻ and OKNO stand twice, and both copies belong to the expected bytes.
const QByteArray kDefaultWords = cp1250(QStringLiteral(
    "AUTOBUS\r\nBILET\r\nBRAT\r\nDOM\r\nDROGA\r\nDRUKARKA\r\nDRZWI\r\nDYWAN\r\nDZIEWCZYNA\r\nDŹWIĘK\r\n"
    "IGŁA\r\nINDYGO\r\nKLUCZ\r\nKOMPUTER\r\nKOSMOS\r\nKRZESŁO\r\nNÓŻ\r\nNÓŻ\r\nOKNO\r\nOKNO\r\n"
    "POMARAŃCZA\r\nPOMARAŃCZOWY\r\nSAMOCHÓ\r\nSIOSTRA\r\nSKLEP\r\nSREBRNY\r\nTELEWIZOR\r\nWANNA\r\n"
    "WINOGRON\r\nZOO\r\nŻARÓWKA\r\nŻÓŁTY\r\n"));

// Keeps the two lists between runs, so a second run starts with what the first one left in them.
// The store itself is made anew for each run.
struct Scan {
    SortedList categories;
    WordList words;
    void run(const ProgramDir& dir) { CategoryStore(dir.kat()).scanCategories(categories, words); }
};

TEST(Scan, EmptyKatGetsTheDefaultCategoryAndIndex) {
    ProgramDir dir;
    dir.makeKat();
    Scan scan;
    scan.run(dir);
    EXPECT_EQ(dir.readKatFile(QStringLiteral("uzytkownik.kat")), kDefaultWords);
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")),
              cp1250(QStringLiteral("[KATEGORIE]\r\nuzytkownik.kat=Kategoria użytkownika\r\n")));
    EXPECT_EQ(scan.categories.items(), QStringList{QStringLiteral("uzytkownik.kat")});
    // The default words go to the file only; the scan does not leave them in the word list.
    EXPECT_TRUE(scan.words.isEmpty());
}

// The index names miasta.kat, but no such file exists. The category list must follow the files on
// disk, while the index line without a file is kept.
TEST(Scan, DefaultMissingFromAnIndexWithOtherEntries) {
    ProgramDir dir;
    const QString others = QStringLiteral("[KATEGORIE]\r\nzwierzeta.kat=Zwierzęta\r\nmiasta.kat=Miasta\r\n");
    dir.writeKatFile(QStringLiteral("kat.ini"), cp1250(others));
    dir.writeWords(QStringLiteral("zwierzeta.kat"), {QStringLiteral("KOT")});
    Scan scan;
    scan.run(dir);
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")),
              cp1250(others + QStringLiteral("uzytkownik.kat=Kategoria użytkownika\r\n")));
    EXPECT_EQ(scan.categories.items(),
              (QStringList{QStringLiteral("uzytkownik.kat"), QStringLiteral("zwierzeta.kat")}));
}

// The word file alone decides whether the default is restored. As it exists, neither the missing
// index line is added nor the player's words replaced.
TEST(Scan, PresentDefaultWithoutIndexLineChangesNothing) {
    ProgramDir dir;
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("MOJE")});
    const QByteArray index = cp1250(QStringLiteral("[KATEGORIE]\r\na.kat=A\r\n"));
    dir.writeKatFile(QStringLiteral("kat.ini"), index);
    Scan scan;
    scan.run(dir);
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), index);
    EXPECT_EQ(dir.readKatFile(QStringLiteral("uzytkownik.kat")), QByteArray("MOJE\r\n"));
}

TEST(Scan, ListsHiddenFilesFoldersAndAnyCaseButNothingElse) {
    ProgramDir dir;
    // Present from the start, so the scan has no default to add.
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("A")});
    dir.writeWords(QStringLiteral(".ukryta.kat"), {QStringLiteral("A")});
    dir.writeWords(QStringLiteral("DUZE.KAT"), {QStringLiteral("A")});
    dir.writeWords(QStringLiteral("żaby.kat"), {QStringLiteral("A")});
    dir.writeWords(QStringLiteral("notatki.txt"), {QStringLiteral("A")});
    // The ending must stand at the very end of the name; .kat in the middle does not count.
    dir.writeWords(QStringLiteral("kat.kat.bak"), {QStringLiteral("A")});
    QDir().mkpath(dir.kat(QStringLiteral("katalog.kat")));
    QDir().mkpath(dir.kat(QStringLiteral("inny")));
    Scan scan;
    scan.run(dir);
    EXPECT_EQ(
        scan.categories.items(),
        (QStringList{QStringLiteral(".ukryta.kat"), QStringLiteral("DUZE.KAT"), QStringLiteral("katalog.kat"),
                     QStringLiteral("uzytkownik.kat"), QStringLiteral("żaby.kat")}));
}

// A link counts as what it points to: links to files and folders are listed, links to pipes,
// sockets and devices (which a read would wait on or never finish) and broken links are not.
TEST(Scan, LeavesOutLinksToPipesSocketsAndDevices) {
    ProgramDir dir;
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    dir.writeWords(QStringLiteral("a.kat"), {QStringLiteral("KOT")});
    // Lies outside Kat, so it can enter the list only through the link.
    QDir().mkpath(dir.path() + QStringLiteral("/folder"));
    test::makeIrregularKatFiles(dir);
    const struct {
        const char* name;
        QString target;
    } links[] = {
        {"broken.kat", dir.path() + QStringLiteral("/nothing")},
        {"words.kat", dir.kat(QStringLiteral("a.kat"))},
        {"linked-folder.kat", dir.path() + QStringLiteral("/folder")},
    };
    for (const auto& link : links) {
        ASSERT_TRUE(QFile::link(link.target, dir.kat(QString::fromLatin1(link.name))));
    }
    Scan scan;
    scan.run(dir);
    EXPECT_EQ(scan.categories.items(),
              (QStringList{QStringLiteral("a.kat"), QStringLiteral("linked-folder.kat"),
                           QStringLiteral("uzytkownik.kat"), QStringLiteral("words.kat")}));
}

// What a save killed half-way left is cleaned up by every scan (see tests/files for which
// files count as such).
TEST(Scan, RemovesTemporaryFilesOfSavesLongGone) {
    test::ProgramDir dir;
    dir.writeWords(CategoryStore::kDefaultFile, CategoryStore::builtInWords());
    dir.writeKatFile(QStringLiteral(".quellmar-0123abcd.tmp"), "KOT\r\n");  // killed an hour ago
    QFile f(dir.kat(QStringLiteral(".quellmar-0123abcd.tmp")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Moves the modification time back by 3600 seconds, because age is what sets this file apart
    // from the second one, which keeps the current time. Qt can set the time only while the file
    // is open, hence the open above.
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    f.close();
    dir.writeKatFile(QStringLiteral(".quellmar-89abcdef.tmp"), "KOT\r\n");  // another copy saving now
    Scan scan;
    scan.run(dir);
    // No kat.ini appears either: the default word file was there, so the scan had no index entry
    // to write.
    EXPECT_EQ(test::entriesOf(dir.kat()), (QStringList{".quellmar-89abcdef.tmp", "uzytkownik.kat"}));
}

// An empty Kat folder gets the default category, but a missing one is not created.
TEST(Scan, MissingKatCreatesNothing) {
    ProgramDir dir;
    Scan scan;
    scan.run(dir);
    EXPECT_TRUE(scan.categories.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.kat()));
}

TEST(Scan, UnwritableDefaultIsIgnored) {
    ProgramDir dir;
    // A folder named like the index makes every index write fail; the word file still comes.
    QDir().mkpath(dir.kat(QStringLiteral("kat.ini")));
    Scan scan;
    scan.run(dir);
    EXPECT_EQ(dir.readKatFile(QStringLiteral("uzytkownik.kat")), kDefaultWords);
    // The failed index write must not keep the new word file out of the list.
    EXPECT_EQ(scan.categories.items(), QStringList{QStringLiteral("uzytkownik.kat")});
}

// A scan that cannot write leaves the index byte for byte and no default word file at all, so
// the next scan with room to write brings the default category back in full.
TEST(Scan, WithoutRoomToWriteKeepsTheIndexAndLeavesNoEmptyDefault) {
    const QByteArray index = cp1250(QStringLiteral("[KATEGORIE]\r\na.kat=Zwierzęta\r\n"));
    // Runs one scan without room and one with room, and leaves it to the caller how room is taken
    // and given back. Faults are collected as text rather than checked with EXPECT, so the same
    // steps serve here and inside onSmallDisk, which reports only an exit code. The files are
    // written before takeRoom, while that is still possible.
    const auto scanWithoutRoom = [&](const ProgramDir& dir, const std::function<void()>& takeRoom,
                                     const std::function<void()>& giveRoom) {
        dir.writeKatFile(QStringLiteral("kat.ini"), index);
        dir.writeKatFile(QStringLiteral("a.kat"), "KOT\r\n");
        takeRoom();
        // Taken after takeRoom, since the filler of the full disk is itself an entry of the
        // folder.
        const QStringList entries = test::entriesOf(dir.kat());
        Scan scan;
        scan.run(dir);
        QStringList faults;
        if (dir.readKatFile(QStringLiteral("kat.ini")) != index) {
            faults
                << QStringLiteral("kat.ini now \"%1\"").arg(QString::fromLatin1(dir.readKatFile("kat.ini")));
        }
        if (test::entriesOf(dir.kat()) != entries) {
            faults << QStringLiteral("Kat now holds %1").arg(test::entriesOf(dir.kat()).join(u' '));
        }
        if (scan.categories.items() != QStringList{QStringLiteral("a.kat")}) {
            faults << QStringLiteral("categories %1").arg(scan.categories.items().join(u' '));
        }
        giveRoom();
        scan.run(dir);
        // The index must have grown by exactly one line at its end, with the old bytes in front of
        // it.
        if (dir.readKatFile(QStringLiteral("uzytkownik.kat")) != kDefaultWords ||
            dir.readKatFile(QStringLiteral("kat.ini")) !=
                index + cp1250(QStringLiteral("uzytkownik.kat=Kategoria użytkownika\r\n"))) {
            faults << QStringLiteral("the next scan with room did not write the default category");
        }
        return faults;
    };

    {
        SCOPED_TRACE("file-size limit 0");
        ProgramDir dir;
        // An optional, so that the limit starts and ends at the moments the two functions are
        // called, not with the scope.
        std::optional<test::FileSizeLimit> limit;
        const QStringList faults = scanWithoutRoom(
            dir, [&] { limit.emplace(0); }, [&] { limit.reset(); });
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("; ")).toStdString();
    }
    {
        SCOPED_TRACE("full disk");
        ProgramDir dir;
        // Kat is the mount point, so it must exist beforehand. The files of the test are written
        // later, inside the function, and so land on the small disk.
        dir.makeKat();
        // The name does not end in .kat, so the filler does not show up among the categories.
        const QString filler = dir.kat(QStringLiteral("filler"));
        const test::Child::Outcome outcome = test::onSmallDisk(dir.kat(), [&] {
            const QStringList faults = scanWithoutRoom(
                dir, [&] { test::fillDisk(filler); }, [&] { QFile::remove(filler); });
            for (const QString& f : faults) {
                std::fprintf(stderr, "%s\n", qPrintable(f));
            }
            // Zero faults give exit code 0; the texts went to stderr because the code carries only
            // their number.
            return int(faults.size());
        });
        if (outcome.exited && outcome.code == test::kCannotMount) {
            GTEST_SKIP() << "this machine does not allow a tmpfs mount";
        }
        EXPECT_TRUE(outcome.exited && outcome.code == 0) << outcome.describe();
    }
}

// The shipped categories must read back exactly as the game itself would write them.
TEST(ShippedWords, AreSortedPlayableAndWrittenAsTheGameWritesThem) {
    const QString kat = QStringLiteral(QUELLMAR_SOURCE_DIR "/data/Kat");
    const QStringList files = QDir(kat).entryList({QStringLiteral("*.kat")}, QDir::Files);
    // Without this a wrong path would give an empty list, and the loop below would pass without
    // checking a single file.
    ASSERT_GE(files.size(), 6);
    // The 32 letters a word may use. Q, V, X, blanks, hyphens and lower case are not among them,
    // so a word holding one of these fails.
    const QString keyboard = QStringLiteral("AĄBCĆDEĘFGHIJKLŁMNŃOÓPRSŚTUWYZŹŻ");
    const KatIndex index(kat + QStringLiteral("/kat.ini"));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(index.values({file}).front().has_value());
        const QString path = kat + u'/' + file;
        const QStringList words = readWordFile(path);
        EXPECT_GE(words.size(), 60);
        SortedList sorted;
        // SortedList puts the words in its own order, so equality with the words as read means the
        // file was already sorted that way.
        sorted.assign(words);
        EXPECT_EQ(sorted.items(), words);
        for (const QString& w : words) {
            // The length counts UTF-16 units, and the Polish letters take one each, so ŁÓDŹ counts
            // as 4.
            EXPECT_TRUE(w.size() >= 2 && w.size() <= 17) << w.toStdString();
            for (QChar c : w) {
                EXPECT_TRUE(keyboard.contains(c)) << w.toStdString();
            }
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Rebuilt from the parsed words, one CR LF after each. This catches what reading could
        // hide, such as bare LF ends, an unfinished last line or bytes in another encoding.
        QByteArray rewritten;
        for (const QString& w : words) {
            rewritten += cp1250(w) + "\r\n";
        }
        EXPECT_EQ(bytes, rewritten);
    }
}

}  // namespace
}  // namespace quellmar
