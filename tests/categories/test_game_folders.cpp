/*
 * Exercises chooseGameFolders, which settles where the game reads its categories and sounds and
 * whether the player gets a copy of the shipped categories, and playerKatDir, which derives the
 * player's folder from the environment. The folder tests lay out a Machine in a temporary
 * directory, call choose, and compare the returned paths and notice with what the layout calls
 * for. The write check is passed in as a function, so a test can declare a folder read-only
 * without touching its permissions. Snapshots from contentsOf, taken before a call and compared
 * after it, show whether files on disk changed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <functional>

#include "categories/GameFolders.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

using test::cp1250;
using test::entriesOf;

using Files = QMap<QString, QByteArray>;

// Makes the missing parent folders first, so a test can lay a deep path in one call. The result of
// mkpath needs no check, because the open fails if the folder is not there. A failed open or a
// short write throws, which gtest reports as a failure, so a test does not go on with a half-laid
// folder. An existing file is overwritten.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write test file");
    }
}

// Every file of a folder with its bytes; a subfolder shows as "name/".
Files contentsOf(const QString& folder) {
    Files files;
    for (const QString& name : entriesOf(folder)) {
        QFile f(folder + u'/' + name);
        // Asked before the open, so that a folder is recorded by name with an empty value. What
        // lies inside it is not compared.
        if (QFileInfo(f).isDir()) {
            files.insert(name + u'/', {});
        } else if (f.open(QIODevice::ReadOnly)) {
            // A file that cannot be opened is left out of the map, so a comparison shows it as a
            // missing entry.
            files.insert(name, f.readAll());
        }
    }
    return files;
}

// A machine in a temporary folder: the game's folder, an installation's shared data folder and a
// player's home, each empty until a test fills it.
class Machine {
  public:
    // The path functions only compose strings. Nothing exists until a test writes there or calls
    // mkpath, which lets tests also check that a folder was not created.
    QString program() const { return m_root.path() + QStringLiteral("/gra"); }
    QString shared() const { return m_root.path() + QStringLiteral("/usr/share/games/quellmar"); }
    QString playerBase() const {
        return m_root.path() + QStringLiteral("/home/.local/share/Brenvale/Quellmar");
    }
    QString playerKat() const { return playerBase() + QStringLiteral("/Kat"); }

    // Shipped categories: the index, word files (hidden and upper-case ones too) in Windows-1250
    // with the line ends they came with, and beside them things that are no category.
    static void shipCategories(const QString& kat) {
        // The second key is upper-case like its file, and the lines end in CR LF.
        writeFile(kat + QStringLiteral("/kat.ini"),
                  cp1250(QStringLiteral("[KATEGORIE]\r\nzwierzeta.kat=Zwierzęta\r\nMIASTA.KAT=Miasta\r\n")));
        // The last word has no line end, and the next file uses bare LF. A copy that rewrote the
        // words instead of carrying the bytes over would differ in both files.
        writeFile(kat + QStringLiteral("/zwierzeta.kat"), cp1250(QStringLiteral("KOT\r\nŻÓŁW\r\nŹREBIĘ")));
        writeFile(kat + QStringLiteral("/MIASTA.KAT"), cp1250(QStringLiteral("ŁÓDŹ\nGDAŃSK\n")));
        // A name with a leading dot is hidden on Unix, so a listing that skips hidden files would
        // leave the copy one file short.
        writeFile(kat + QStringLiteral("/.ukryta.kat"), "DOM\r\n");
        writeFile(kat + QStringLiteral("/notatki.txt"), "nie kategoria");
        // A folder whose name ends like a word file: a choice by name alone would wrongly take it
        // for a category.
        QDir().mkpath(kat + QStringLiteral("/archiwum.kat"));
    }
    // What a player's copy must hold: the shipped folder minus the text file and the folder. After
    // shipCategories alone that is four entries, kat.ini and three word files. It is read from
    // disk, so files a test ships in addition are expected as well.
    static Files shippedCategoryFiles(const QString& kat) {
        Files files = contentsOf(kat);
        files.remove(QStringLiteral("notatki.txt"));
        files.remove(QStringLiteral("archiwum.kat/"));
        return files;
    }
    static void shipSounds(const QString& data) { writeFile(data + QStringLiteral("/win.wav"), "RIFF"); }

    // Hands in this machine's own three paths, so the home folder of whoever runs the tests is not
    // the one passed. The default check is the real folderWritable; tests replace it with
    // readOnly.
    GameFolders choose(const std::function<bool(const QString&)>& writable = folderWritable) const {
        return chooseGameFolders(program(), shared(), playerKat(), writable);
    }

  private:
    // Deletes the folder and its contents when the Machine goes, so a loop that declares one per
    // case starts from an empty machine.
    QTemporaryDir m_root;
};

// Stands for a folder this process cannot write to (tests run as root, where no mode bit stops a write).
std::function<bool(const QString&)> readOnly(const QStringList& folders) {
    // The list is captured by value, so the returned function outlives its argument. Paths are
    // compared as exact strings, so a listed folder must be spelled as the code under test passes
    // it. Folders not listed get the real check.
    return [folders](const QString& folder) { return !folders.contains(folder) && folderWritable(folder); };
}

// Four layouts, each with the folders that must be chosen. The shipped folder must stay unchanged
// in all of them, and a copy must appear only where the row expects one.
TEST(GameFolders, WhereTheCategoriesAndSoundsAre) {
    struct Case {
        const char* name;
        std::function<void(const Machine&)> lay;
        bool katBesideReadOnly;
        bool playersCopy;   // else Kat beside the game, as it is
        bool sharedSounds;  // else Data beside the game
    };
    const Case cases[] = {
        {"writable Kat beside the game",
         [](const Machine& m) {
             Machine::shipCategories(m.program() + QStringLiteral("/Kat"));
             Machine::shipSounds(m.program() + QStringLiteral("/Data"));
         },
         false, false, false},
        {"read-only Kat beside the game",
         [](const Machine& m) {
             // Same files as in the row above; only the read-only flag differs, so the write check
             // alone must bring about the player's copy.
             Machine::shipCategories(m.program() + QStringLiteral("/Kat"));
             Machine::shipSounds(m.program() + QStringLiteral("/Data"));
         },
         true, true, false},
        {"no Kat beside the game: an installed package",
         [](const Machine& m) {
             // The game's folder exists but holds neither Kat nor Data, so both must be found
             // under the shared folder.
             QDir().mkpath(m.program());
             Machine::shipCategories(m.shared() + QStringLiteral("/Kat"));
             Machine::shipSounds(m.shared() + QStringLiteral("/Data"));
         },
         false, true, true},
        {"a file where Kat should be",
         [](const Machine& m) {
             // A plain file named Kat must not pass for the categories, so the outcome equals that
             // of the installed package.
             writeFile(m.program() + QStringLiteral("/Kat"), "plik");
             Machine::shipCategories(m.shared() + QStringLiteral("/Kat"));
             Machine::shipSounds(m.shared() + QStringLiteral("/Data"));
         },
         false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        c.lay(m);
        const QString besideKat = m.program() + QStringLiteral("/Kat");
        // Picks the source the chooser should use: beside the game in the first two rows, shared
        // in the last two, where besideKat is absent or a file.
        const QString shippedKat =
            QFileInfo(besideKat).isDir() ? besideKat : m.shared() + QStringLiteral("/Kat");
        const Files shipped = contentsOf(shippedKat);

        const GameFolders folders =
            m.choose(readOnly(c.katBesideReadOnly ? QStringList{besideKat} : QStringList{}));

        EXPECT_EQ(folders.programDir, m.program());
        EXPECT_EQ(folders.dataDir, (c.sharedSounds ? m.shared() : m.program()) + QStringLiteral("/Data"));
        // A copy that succeeds is silent; the notice is kept for failures.
        EXPECT_TRUE(folders.notice.isEmpty()) << folders.notice.toStdString();
        EXPECT_EQ(contentsOf(shippedKat), shipped);
        if (c.playersCopy) {
            EXPECT_EQ(folders.katDir, m.playerKat());
            EXPECT_EQ(contentsOf(m.playerKat()), Machine::shippedCategoryFiles(shippedKat));
            // Kat must be the only entry, so no working folder of the copying may remain next to
            // it.
            EXPECT_EQ(entriesOf(m.playerBase()), QStringList{QStringLiteral("Kat")});
        } else {
            EXPECT_EQ(folders.katDir, besideKat);
            // Where no copy is needed, not even the player's base folder may be created.
            EXPECT_FALSE(QFileInfo::exists(m.playerBase()));
        }
    }
}

TEST(GameFolders, ThePlayersCopyOnceMadeIsTheOneUsed) {
    Machine m;
    QDir().mkpath(m.program());
    Machine::shipCategories(m.shared() + QStringLiteral("/Kat"));
    // An assertion that stops the test, because the steps below edit the copy this call has to
    // make.
    ASSERT_EQ(m.choose().katDir, m.playerKat());

    // The player's words stay as the player left them, whatever a new version ships.
    writeFile(m.playerKat() + QStringLiteral("/moje.kat"), "RYBA\r\n");
    // Three differences between copy and source: a file the player added, one the player removed,
    // and one newly shipped. A later merge or refresh would undo at least one of them.
    QFile::remove(m.playerKat() + QStringLiteral("/zwierzeta.kat"));
    writeFile(m.shared() + QStringLiteral("/Kat/nowa.kat"), "NOWY\r\n");
    // Taken after the edits, so it is the player's state, not the shipped one, that must survive
    // both later calls.
    const Files players = contentsOf(m.playerKat());
    EXPECT_EQ(m.choose().katDir, m.playerKat());
    EXPECT_EQ(contentsOf(m.playerKat()), players);

    // Even with nothing shipped any more.
    QDir(m.shared()).removeRecursively();
    EXPECT_EQ(m.choose().katDir, m.playerKat());
    EXPECT_EQ(contentsOf(m.playerKat()), players);
}

// With no source and no copy, the path beside the game is returned although nothing is there,
// without a notice and without creating the player's folder.
TEST(GameFolders, WithNothingShippedTheGameFindsItsCategoriesMissingAsBefore) {
    Machine m;
    QDir().mkpath(m.program());
    const GameFolders folders = m.choose();
    EXPECT_EQ(folders.katDir, m.program() + QStringLiteral("/Kat"));
    EXPECT_FALSE(QFileInfo::exists(folders.katDir));
    EXPECT_TRUE(folders.notice.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(m.playerBase()));
}

// A copy that cannot be made leaves nothing that would count as the player's categories next
// time; the game plays the shipped ones, which it cannot write to, and says why once.
TEST(GameFolders, ACopyThatCannotBeMadeLeavesNothingBehind) {
    struct Case {
        const char* name;
        std::function<void(const Machine&)> block;
        const char* why;
    };
    // The obstacle stands at the last part of the path in the first row and one level higher in
    // the second, where the folder for the copy cannot be made either.
    const Case cases[] = {
        {"a file where the player's Kat should be",
         [](const Machine& m) { writeFile(m.playerKat(), "plik"); }, "część ścieżki nie jest katalogiem"},
        {"a file where the player's data folder should be",
         [](const Machine& m) { writeFile(m.playerBase(), "plik"); }, "część ścieżki nie jest katalogiem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        QDir().mkpath(m.program());
        const QString shippedKat = m.shared() + QStringLiteral("/Kat");
        Machine::shipCategories(shippedKat);
        c.block(m);
        // The deepest real folder above the obstacle. In the first row writeFile made playerBase,
        // so that is listed; in the second playerBase is itself a file, so the folder holding it
        // is. A leftover of the failed copy would show as a new entry there.
        const QString parent =
            QFileInfo(m.playerBase()).isDir() ? m.playerBase() : QFileInfo(m.playerBase()).path();
        const QStringList before = entriesOf(parent);
        const Files shipped = contentsOf(shippedKat);

        // Marking the shipped folder read-only is what allows the fallback to it; the next test
        // leaves the mark out and expects another result.
        const GameFolders folders = m.choose(readOnly({shippedKat}));
        EXPECT_EQ(folders.katDir, shippedKat);
        EXPECT_TRUE(folders.notice.contains(QDir::toNativeSeparators(m.playerKat())))
            << folders.notice.toStdString();
        EXPECT_TRUE(folders.notice.contains(QString::fromUtf8(c.why))) << folders.notice.toStdString();
        EXPECT_TRUE(folders.notice.contains(QStringLiteral("nie zapisze w nich zmian")));
        EXPECT_EQ(entriesOf(parent), before);
        EXPECT_EQ(contentsOf(shippedKat), shipped);
    }
}

// An installation that this process could write to (run as root) is never written to, not even
// when the player's copy fails.
TEST(GameFolders, AFailedCopyNeverTurnsToASharedFolderItCouldWrite) {
    Machine m;
    QDir().mkpath(m.program());
    const QString shippedKat = m.shared() + QStringLiteral("/Kat");
    Machine::shipCategories(shippedKat);
    writeFile(m.playerKat(), "plik");
    // No readOnly here, so the real write check decides. The returned path must then not be a
    // folder at all, and the notice must say something.
    const GameFolders folders = m.choose();
    EXPECT_NE(folders.katDir, shippedKat);
    EXPECT_FALSE(QFileInfo(folders.katDir).isDir());
    EXPECT_FALSE(folders.notice.isEmpty());
}

TEST(GameFolders, ACopyThatRunsOutOfRoomPartWayLeavesNothingBehind) {
    Machine m;
    QDir().mkpath(m.program());
    const QString shippedKat = m.shared() + QStringLiteral("/Kat");
    Machine::shipCategories(shippedKat);
    // Three word files of 100 kB on a disk of 256 kB: the third does not fit.
    for (const char* name : {"a.kat", "b.kat", "c.kat"}) {
        writeFile(shippedKat + u'/' + QLatin1String(name), QByteArray(100 * 1024, 'A'));
    }
    // The small disk is mounted on this folder, so it has to exist first.
    ASSERT_TRUE(QDir().mkpath(m.playerBase()));
    // The checks return a number instead of using EXPECT, and outcome.code carries it out: 1 for
    // the wrong folder, 2 for the wrong reason, 3 for leftovers, 4 for a bad second start.
    const test::Child::Outcome outcome = test::onSmallDisk(m.playerBase(), [&] {
        const GameFolders folders = m.choose(readOnly({shippedKat}));
        if (folders.katDir != shippedKat) {
            return 1;
        }
        if (!folders.notice.contains(QStringLiteral("brak miejsca na dysku"))) {
            return 2;
        }
        if (!entriesOf(m.playerBase()).isEmpty()) {
            return 3;
        }
        // Once there is room, the next start makes the whole copy.
        for (const char* name : {"a.kat", "b.kat", "c.kat"}) {
            // Three files of 1 kB now fit easily. The source has changed, so the copy is compared
            // with the shipped folder as it is after this.
            QFile::resize(shippedKat + u'/' + QLatin1String(name), 1024);
        }
        const GameFolders later = m.choose(readOnly({shippedKat}));
        return later.katDir == m.playerKat() && later.notice.isEmpty() &&
                       contentsOf(m.playerKat()) == Machine::shippedCategoryFiles(shippedKat)
                   ? 0
                   : 4;
    });
    if (outcome.exited && outcome.code == test::kCannotMount) {
        GTEST_SKIP() << "this machine does not allow a tmpfs mount";
    }
    EXPECT_TRUE(outcome.exited && outcome.code == 0) << outcome.describe();
}

TEST(GameFolders, AnUnfinishedCopyOfAKilledStartIsReplacedByAWholeOne) {
    Machine m;
    QDir().mkpath(m.program());
    const QString shippedKat = m.shared() + QStringLiteral("/Kat");
    Machine::shipCategories(shippedKat);
    // Imitates a start killed while copying: a working folder with a word file cut off after two
    // letters of KOT. It must neither count as the player's categories nor survive the next start.
    writeFile(m.playerBase() + QStringLiteral("/.Kat.part-Ab12Cd/zwierzeta.kat"), "KO");
    // Not part of any copy, so the clean-up has to leave it alone.
    writeFile(m.playerBase() + QStringLiteral("/notatki.txt"), "gracza");

    EXPECT_EQ(m.choose().katDir, m.playerKat());
    EXPECT_EQ(contentsOf(m.playerKat()), Machine::shippedCategoryFiles(shippedKat));
    EXPECT_EQ(entriesOf(m.playerBase()), (QStringList{QStringLiteral("Kat"), QStringLiteral("notatki.txt")}));
}

TEST(GameFolders, ThePlayersFolderFollowsXdgDataHome) {
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    const QString home = QDir::homePath();
    // Only an absolute path is followed. An empty or a relative value falls back to .local/share
    // under the home folder.
    const struct {
        const char* value;
        QString expected;
    } cases[] = {
        {"/dane/gracza", QStringLiteral("/dane/gracza/Brenvale/Quellmar/Kat")},
        {"", home + QStringLiteral("/.local/share/Brenvale/Quellmar/Kat")},
        {"wzgledna/sciezka", home + QStringLiteral("/.local/share/Brenvale/Quellmar/Kat")},
    };
    for (const auto& c : cases) {
        // The variable is set before each call, so playerKatDir must read it afresh rather than
        // remember its first answer.
        qputenv("XDG_DATA_HOME", c.value);
        EXPECT_EQ(playerKatDir(), c.expected) << c.value;
    }
    qputenv("XDG_DATA_HOME", saved);
}

}  // namespace
}  // namespace quellmar
