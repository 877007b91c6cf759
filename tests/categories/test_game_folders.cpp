#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>

#include "categories/CategoryStore.h"
#include "categories/GameFolders.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

using test::writeFile;

using test::cp1250;
using test::entriesOf;

using Files = QMap<QString, QByteArray>;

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
    Machine() = default;
    // Qt cannot remove a file whose name is no UTF-8.
    ~Machine() {
        std::error_code error;
        std::filesystem::remove_all(QFile::encodeName(m_root.path()).toStdString(), error);
    }
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;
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

// What the player's data folder holds once the copy is made: the categories and the record of
// what they were offered.
QStringList playersData() {
    return {QStringLiteral("Kat"), QStringLiteral("Kat-oferowane.txt")};
}

// Stands for a folder this process cannot write to (tests run as root, where no mode bit stops a write).
std::function<bool(const QString&)> readOnly(const QStringList& folders) {
    // The list is captured by value, so the returned function outlives its argument. Paths are
    // compared as exact strings, so a listed folder must be spelled as the code under test passes
    // it. Folders not listed get the real check.
    return [folders](const QString& folder) { return !folders.contains(folder) && folderWritable(folder); };
}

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
             Machine::shipCategories(m.program() + QStringLiteral("/Kat"));
             Machine::shipSounds(m.program() + QStringLiteral("/Data"));
         },
         true, true, false},
        {"no Kat beside the game: an installed package",
         [](const Machine& m) {
             QDir().mkpath(m.program());
             Machine::shipCategories(m.shared() + QStringLiteral("/Kat"));
             Machine::shipSounds(m.shared() + QStringLiteral("/Data"));
         },
         false, true, true},
        {"a file where Kat should be",
         [](const Machine& m) {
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
        const QString shippedKat =
            QFileInfo(besideKat).isDir() ? besideKat : m.shared() + QStringLiteral("/Kat");
        const Files shipped = contentsOf(shippedKat);

        const GameFolders folders =
            m.choose(readOnly(c.katBesideReadOnly ? QStringList{besideKat} : QStringList{}));

        EXPECT_EQ(folders.programDir, m.program());
        EXPECT_EQ(folders.dataDir, (c.sharedSounds ? m.shared() : m.program()) + QStringLiteral("/Data"));
        EXPECT_TRUE(folders.notice.isEmpty()) << folders.notice.toStdString();
        EXPECT_EQ(contentsOf(shippedKat), shipped);
        if (c.playersCopy) {
            EXPECT_EQ(folders.katDir, m.playerKat());
            EXPECT_EQ(contentsOf(m.playerKat()), Machine::shippedCategoryFiles(shippedKat));
            EXPECT_EQ(entriesOf(m.playerBase()), playersData());
        } else {
            EXPECT_EQ(folders.katDir, besideKat);
            EXPECT_FALSE(QFileInfo::exists(m.playerBase()));
        }
    }
}

TEST(GameFolders, ThePlayersCopyOnceMadeIsTheOneUsed) {
    Machine m;
    QDir().mkpath(m.program());
    Machine::shipCategories(m.shared() + QStringLiteral("/Kat"));
    ASSERT_EQ(m.choose().katDir, m.playerKat());

    // The player's words stay as the player left them, whatever a new version ships; only a
    // category never offered before is added.
    writeFile(m.playerKat() + QStringLiteral("/moje.kat"), "RYBA\r\n");
    QFile::remove(m.playerKat() + QStringLiteral("/zwierzeta.kat"));
    writeFile(m.shared() + QStringLiteral("/Kat/nowa.kat"), "NOWY\r\n");
    Files players = contentsOf(m.playerKat());
    EXPECT_EQ(m.choose().katDir, m.playerKat());
    players.insert(QStringLiteral("nowa.kat"), "NOWY\r\n");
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
    writeFile(m.playerBase() + QStringLiteral("/.Kat.part-Ab12Cd/zwierzeta.kat"), "KO");
    writeFile(m.playerBase() + QStringLiteral("/notatki.txt"), "gracza");

    EXPECT_EQ(m.choose().katDir, m.playerKat());
    EXPECT_EQ(contentsOf(m.playerKat()), Machine::shippedCategoryFiles(shippedKat));
    EXPECT_EQ(entriesOf(m.playerBase()), playersData() << QStringLiteral("notatki.txt"));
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

// Every file of a folder with its bytes, by the names the folder holds as bytes.
QMap<QByteArray, QByteArray> rawContentsOf(const QString& folder) {
    QMap<QByteArray, QByteArray> files;
    const QByteArray path = QFile::encodeName(folder);
    DIR* listing = ::opendir(path.constData());
    if (listing == nullptr) {
        return files;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        const int fd = ::openat(::dirfd(listing), name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            QFile f;
            if (f.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
                files.insert(name, f.readAll());
            }
        } else {
            files.insert(name + '/', {});
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    ::closedir(listing);
    return files;
}

// A file created by the bytes of its name, which need not be UTF-8.
void writeRawFile(const QString& folder, const QByteArray& name, const QByteArray& bytes) {
    QDir().mkpath(folder);
    const int fd = ::open((QFile::encodeName(folder) + '/' + name).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size()) {
        throw std::runtime_error("cannot write test file");
    }
    ::close(fd);
}

const QByteArray kWindowsName = "Zwierz\xEAta.kat";  // "Zwierzęta.kat" in Windows-1250

// Files the copy cannot read, each the cause a player meets: a pipe where a word file should be,
// a link whose file is gone, and (in the test below) a file of another owner with mode 600. Each
// is named once; every readable category, the index and a name that is no UTF-8 are copied byte
// for byte, and the index keeps the lines of those left out.
TEST(GameFolders, ACopyTakesEveryReadableCategoryAndNamesThoseItCannotRead) {
    Machine m;
    QDir().mkpath(m.program());
    const QString shippedKat = m.shared() + QStringLiteral("/Kat");
    Machine::shipCategories(shippedKat);
    writeRawFile(shippedKat, kWindowsName, cp1250(QStringLiteral("ŻUBR\r\n")));
    const QMap<QByteArray, QByteArray> readable = rawContentsOf(shippedKat);
    test::makeFifo(shippedKat + QStringLiteral("/rury.kat"));
    ASSERT_EQ(::symlink("nie-ma-go.kat",
                        QFile::encodeName(shippedKat + QStringLiteral("/zgubiona.kat")).constData()),
              0);

    const GameFolders folders = m.choose(readOnly({shippedKat}));
    EXPECT_EQ(folders.katDir, m.playerKat());
    QMap<QByteArray, QByteArray> expected = readable;
    expected.remove("notatki.txt");
    expected.remove("archiwum.kat/");
    EXPECT_EQ(rawContentsOf(m.playerKat()), expected);
    EXPECT_EQ(entriesOf(m.playerBase()), playersData());
    const QString pipe = QDir::toNativeSeparators(shippedKat + QStringLiteral("/rury.kat"));
    const QString gone = QDir::toNativeSeparators(shippedKat + QStringLiteral("/zgubiona.kat"));
    EXPECT_EQ(folders.notice.count(QStringLiteral("\"%1\": to nie jest zwykły plik").arg(pipe)), 1)
        << folders.notice.toStdString();
    EXPECT_EQ(folders.notice.count(QStringLiteral("\"%1\": plik nie istnieje").arg(gone)), 1)
        << folders.notice.toStdString();
    EXPECT_TRUE(folders.notice.contains(QDir::toNativeSeparators(m.playerKat())));
    EXPECT_FALSE(folders.notice.contains(QStringLiteral("Nie udało się utworzyć")));
    // Once: the next start finds the copy made and says nothing of them.
    const QString later = m.choose(readOnly({shippedKat})).notice;
    EXPECT_FALSE(later.contains(pipe) || later.contains(gone)) << later.toStdString();
}

// A copy that fails part way (here a file larger than the process may write) leaves nothing
// behind, a file whose name is no UTF-8 included, and the next start makes the whole copy.
TEST(GameFolders, AFailedCopyOfAWindowsNamedFileLeavesNothingBehind) {
    Machine m;
    QDir().mkpath(m.program());
    const QString shippedKat = m.shared() + QStringLiteral("/Kat");
    Machine::shipCategories(shippedKat);
    writeRawFile(shippedKat, kWindowsName, cp1250(QStringLiteral("ŻUBR\r\n")));
    writeFile(shippedKat + QStringLiteral("/zz-duza.kat"), QByteArray(4096, 'A'));
    ASSERT_TRUE(QDir().mkpath(m.playerBase()));
    test::Child child([&] {
        {
            const test::FileSizeLimit limit(1024);
            const GameFolders folders = m.choose(readOnly({shippedKat}));
            if (folders.katDir != shippedKat ||
                !folders.notice.contains(QStringLiteral("Nie udało się utworzyć"))) {
                return 1;
            }
        }
        if (!rawContentsOf(m.playerBase()).isEmpty()) {
            return 2;
        }
        const GameFolders later = m.choose(readOnly({shippedKat}));
        return later.katDir == m.playerKat() && rawContentsOf(m.playerKat()).contains(kWindowsName) ? 0 : 3;
    });
    const test::Child::Outcome outcome = child.wait();
    EXPECT_TRUE(outcome.exited && outcome.code == 0) << outcome.describe();
}

TEST(GameFolders, AWordFileOfModeSixHundredOfAnotherOwnerIsLeftOutAndNamed) {
    Machine m;
    QDir().mkpath(m.program());
    const QString shippedKat = m.shared() + QStringLiteral("/Kat");
    Machine::shipCategories(shippedKat);
    const Files expected = Machine::shippedCategoryFiles(shippedKat);
    const QString locked = shippedKat + QStringLiteral("/tajne.kat");
    writeFile(locked, "SZYFR\r\n");
    const QByteArray lockedName = QFile::encodeName(locked);
    // Owned by somebody else when this runs as root, else by this user with no read bit.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(lockedName.constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(lockedName.constData(), 0600), 0);
    } else {
        ASSERT_EQ(::chmod(lockedName.constData(), 0000), 0);
    }
    test::Child child([&] {
        if (!test::dropFileAccessOverrides()) {
            return 10;
        }
        if (::access(lockedName.constData(), R_OK) == 0) {
            return 11;
        }
        const GameFolders folders = m.choose(readOnly({shippedKat}));
        if (folders.katDir != m.playerKat()) {
            return 1;
        }
        if (folders.notice.count(
                QStringLiteral("\"%1\": brak dostępu").arg(QDir::toNativeSeparators(locked))) != 1) {
            std::fprintf(stderr, "%s\n", folders.notice.toUtf8().constData());
            return 2;
        }
        return contentsOf(m.playerKat()) == expected ? 0 : 3;
    });
    const test::Child::Outcome outcome = child.wait();
    EXPECT_TRUE(outcome.exited && outcome.code == 0) << outcome.describe();
}

// A word file named on Windows: the scan cannot list it by a name Qt decodes, so the start-up
// says once which file it is, whichever folder the game plays.
TEST(GameFolders, AWordFileWhoseNameIsNoUtf8IsNamedAtStartUp) {
    const struct {
        const char* name;
        bool besideWritable;
    } cases[] = {{"Kat beside the game", true}, {"the player's copy", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        const QString besideKat = m.program() + QStringLiteral("/Kat");
        Machine::shipCategories(besideKat);
        writeRawFile(besideKat, kWindowsName, "ZUBR\r\n");
        writeRawFile(besideKat, "Ptaki\xB3.txt", "nie kategoria");
        writeRawFile(besideKat,
                     "\xEF\xBB\xBF"
                     "dom.kat",
                     "DOM\r\n");  // UTF-8 behind a U+FEFF
        const GameFolders folders = m.choose(c.besideWritable ? readOnly({}) : readOnly({besideKat}));
        EXPECT_EQ(folders.katDir, c.besideWritable ? besideKat : m.playerKat());
        EXPECT_EQ(folders.notice.count(QStringLiteral("„Zwierzęta.kat”")), 1) << folders.notice.toStdString();
        EXPECT_TRUE(folders.notice.contains(QDir::toNativeSeparators(folders.katDir)));
        EXPECT_FALSE(folders.notice.contains(QStringLiteral("Ptaki")));
        EXPECT_FALSE(folders.notice.contains(QStringLiteral("dom.kat")));
        EXPECT_EQ(CategoryStore(folders.katDir).unlistedWordFiles(),
                  QStringList{QStringLiteral("Zwierzęta.kat")});
    }
}

// HOME unset (a service, `env -i`): the account's home from the password database, never "/".
TEST(GameFolders, WithoutHomeThePlayersFolderIsInTheAccountsHome) {
    const bool homeWasSet = qEnvironmentVariableIsSet("HOME");
    const QByteArray home = qgetenv("HOME");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const bool dataHomeWasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    const QString expected =
        QFile::decodeName(account->pw_dir) + QStringLiteral("/.local/share/Brenvale/Quellmar/Kat");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("HOME");
    const QString unset = playerKatDir();
    qputenv("HOME", "");
    const QString empty = playerKatDir();
    qputenv("HOME", "/dom/gracza");
    const QString set = playerKatDir();
    if (homeWasSet) {
        qputenv("HOME", home);
    } else {
        qunsetenv("HOME");
    }
    if (dataHomeWasSet) {
        qputenv("XDG_DATA_HOME", dataHome);
    }
    EXPECT_EQ(unset, expected);
    EXPECT_EQ(empty, expected);
    EXPECT_EQ(set, QStringLiteral("/dom/gracza/.local/share/Brenvale/Quellmar/Kat"));
}

}  // namespace
}  // namespace quellmar
