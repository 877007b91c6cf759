#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include "categories/CategoryStore.h"
#include "categories/GameFolders.h"
#include "categories/KatIndex.h"
#include "categories/SharedCategories.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

using test::cp1250;
using test::entriesOf;
using test::readFile;
using test::writeFile;

TEST(SharedCategories, TheFoldersFollowXdgDataDirsWithThePackagesFolderLeftForLast) {
    const QString package = QStringLiteral("/usr/share/games/quellmar/Kat");
    const struct {
        const char* dirs;
        QStringList expected;
    } cases[] = {
        {"", {QStringLiteral("/usr/local/share/games/quellmar/Kat")}},
        {"/opt/szkola/:/usr/share:/usr/local/share",
         {QStringLiteral("/opt/szkola/games/quellmar/Kat"),
          QStringLiteral("/usr/local/share/games/quellmar/Kat")}},
        // Relative and empty entries are ignored, a repeated one counts once.
        {"wzgledny::/a:/a/", {QStringLiteral("/a/games/quellmar/Kat")}},
        {"wzgledny", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sharedKatDirs(QString::fromUtf8(c.dirs), package), c.expected) << c.dirs;
    }
}

// A computer in a temporary folder: two shared folders of the administrator's, a missing one,
// one that is a file, and the package's own, searched in that order.
class Computer {
  public:
    QString school() const { return m_root.path() + QStringLiteral("/usr/local/share/games/quellmar/Kat"); }
    QString extra() const { return m_root.path() + QStringLiteral("/opt/games/quellmar/Kat"); }
    QString missing() const { return m_root.path() + QStringLiteral("/nie-ma/games/quellmar/Kat"); }
    QString aFile() const { return m_root.path() + QStringLiteral("/plik/games/quellmar/Kat"); }
    QString package() const { return m_root.path() + QStringLiteral("/usr/share/games/quellmar"); }
    QString packageKat() const { return package() + QStringLiteral("/Kat"); }
    QString program() const { return m_root.path() + QStringLiteral("/gra"); }
    QString playerKat() const {
        return m_root.path() + QStringLiteral("/home/.local/share/Brenvale/Quellmar/Kat");
    }
    QStringList shared() const { return {school(), missing(), aFile(), extra()}; }
    QStringList searched() const { return shared() << packageKat(); }

    Computer() {
        QDir().mkpath(program());
        writeFile(m_root.path() + QStringLiteral("/plik/games/quellmar"), "plik");
        writeFile(packageKat() + QStringLiteral("/kat.ini"),
                  cp1250(QStringLiteral("[KATEGORIE]\r\ndom.kat=Dom\r\nzwierzeta.kat=Zwierzęta\r\n")));
        writeFile(packageKat() + QStringLiteral("/dom.kat"), "STÓŁ\r\n");
        writeFile(packageKat() + QStringLiteral("/zwierzeta.kat"), cp1250(QStringLiteral("KOT\r\nŻÓŁW\r\n")));
    }

    GameFolders start() const {
        return chooseGameFolders(program(), package(), playerKat(), folderWritable, shared());
    }
    QString playersName(const QString& file) const {
        return KatIndex(playerKat() + QStringLiteral("/kat.ini")).value(file, QStringLiteral("<brak>"));
    }

  private:
    QTemporaryDir m_root;
};

TEST(SharedCategories, TheFirstFolderHoldingAFileWinsAndNamesComeFromTheFirstIndexNamingThem) {
    Computer c;
    writeFile(c.school() + QStringLiteral("/dom.kat"), "SZKOŁA\r\n");
    writeFile(c.school() + QStringLiteral("/szkolne.kat"), "LEKCJA\r\n");
    writeFile(c.school() + QStringLiteral("/kat.ini"), "[KATEGORIE]\r\ndom.kat=Dom szkolny\r\n");
    writeFile(c.extra() + QStringLiteral("/szkolne.kat"), "INNA\r\n");
    writeFile(c.extra() + QStringLiteral("/kat.ini"),
              "[KATEGORIE]\r\nszkolne.kat=Szkolne\r\ndom.kat=Dom drugi\r\n");
    QDir().mkpath(c.extra() + QStringLiteral("/archiwum.kat"));
    writeFile(c.extra() + QStringLiteral("/notatki.txt"), "nie kategoria");

    const SharedCategories found = findSharedCategories(c.searched());
    EXPECT_TRUE(found.leftOut.empty());
    QMap<QByteArray, QPair<QByteArray, QString>> got;
    for (const SharedCategory& s : found.categories) {
        got.insert(s.fileName, {s.bytes, s.displayName});
    }
    const QMap<QByteArray, QPair<QByteArray, QString>> expected{
        {"dom.kat", {"SZKOŁA\r\n", QStringLiteral("Dom szkolny")}},
        {"szkolne.kat", {"LEKCJA\r\n", QStringLiteral("Szkolne")}},
        {"zwierzeta.kat", {cp1250(QStringLiteral("KOT\r\nŻÓŁW\r\n")), QStringLiteral("Zwierzęta")}},
    };
    EXPECT_EQ(got, expected);
    // Every version counts as one the player may hold unchanged.
    EXPECT_EQ(found.versions.value("dom.kat"),
              (QSet<QByteArray>{offeredHash("SZKOŁA\r\n"), offeredHash("STÓŁ\r\n")}));
}

// Files nobody can read, each a cause root meets too: a pipe, a link whose file is gone, a folder
// where a word file should be (which holds no words and is passed over). The others reach the
// player, an unreadable file in the first folder gives way to a later folder's, and each is
// named once, not at the next start.
TEST(SharedCategories, AnUnreadableSharedFileIsNamedOnceAndStopsNoOther) {
    Computer c;
    QDir().mkpath(c.school());
    test::makeFifo(c.school() + QStringLiteral("/dom.kat"));
    ASSERT_EQ(::symlink("nie-ma-go.kat",
                        QFile::encodeName(c.school() + QStringLiteral("/zgubiona.kat")).constData()),
              0);
    writeFile(c.school() + QStringLiteral("/szkolne.kat"), "LEKCJA\r\n");
    QDir().mkpath(c.extra() + QStringLiteral("/zwierzeta.kat"));

    const GameFolders first = c.start();
    EXPECT_EQ(first.katDir, c.playerKat());
    EXPECT_EQ(readFile(c.playerKat() + QStringLiteral("/szkolne.kat")), "LEKCJA\r\n");
    EXPECT_EQ(readFile(c.playerKat() + QStringLiteral("/dom.kat")), "STÓŁ\r\n");
    EXPECT_EQ(readFile(c.playerKat() + QStringLiteral("/zwierzeta.kat")),
              cp1250(QStringLiteral("KOT\r\nŻÓŁW\r\n")));
    const QString pipe = QDir::toNativeSeparators(c.school() + QStringLiteral("/dom.kat"));
    const QString gone = QDir::toNativeSeparators(c.school() + QStringLiteral("/zgubiona.kat"));
    EXPECT_EQ(first.notice.count(QStringLiteral("\"%1\": to nie jest zwykły plik").arg(pipe)), 1)
        << first.notice.toStdString();
    EXPECT_EQ(first.notice.count(QStringLiteral("\"%1\": plik nie istnieje").arg(gone)), 1)
        << first.notice.toStdString();
    EXPECT_TRUE(first.notice.contains(QStringLiteral("wspólnych dla wszystkich użytkowników komputera")));
    EXPECT_FALSE(first.notice.contains(QStringLiteral("zwierzeta")));
    EXPECT_FALSE(first.notice.contains(QStringLiteral("Nie udało się utworzyć")));

    EXPECT_TRUE(c.start().notice.isEmpty());

    // Once readable, the school's version reaches the player, who has not changed the package's.
    QFile::remove(c.school() + QStringLiteral("/dom.kat"));
    writeFile(c.school() + QStringLiteral("/dom.kat"), "SZKOŁA\r\n");
    EXPECT_TRUE(c.start().notice.isEmpty());
    EXPECT_EQ(readFile(c.playerKat() + QStringLiteral("/dom.kat")), "SZKOŁA\r\n");
    // And a file that fails again later is named again.
    QFile::remove(c.school() + QStringLiteral("/dom.kat"));
    test::makeFifo(c.school() + QStringLiteral("/dom.kat"));
    EXPECT_EQ(c.start().notice.count(pipe), 1);
}

TEST(SharedCategories, AFolderThatCannotBeListedIsNamedAndTheRestFound) {
    Computer c;
    writeFile(c.extra() + QStringLiteral("/szkolne.kat"), "LEKCJA\r\n");
    QDir().mkpath(c.school());
    ASSERT_EQ(::chmod(QFile::encodeName(c.school()).constData(), 0), 0);
    test::Child child([&] {
        if (!test::dropFileAccessOverrides()) {
            return 10;
        }
        const SharedCategories found = findSharedCategories(c.searched());
        if (found.leftOut.size() != 1 || !found.leftOut[0].why.contains(QStringLiteral("brak dostępu"))) {
            return 1;
        }
        return found.categories.size() == 3 ? 0 : 2;
    });
    const test::Child::Outcome outcome = child.wait();
    ::chmod(QFile::encodeName(c.school()).constData(), 0755);
    EXPECT_TRUE(outcome.exited && outcome.code == 0) << outcome.describe();
}

// What the record is for: a category reaches a player once; what the player deleted or changed
// stays so; what the player never touched follows the shared folder.
TEST(SharedCategories, EachCategoryIsOfferedOnceAndThePlayersChangesStay) {
    Computer c;
    ASSERT_EQ(c.start().katDir, c.playerKat());
    EXPECT_EQ(readFile(c.playerKat() + QStringLiteral("/dom.kat")), "STÓŁ\r\n");

    // The school's new category, with its index line, reaches the player; the player's index
    // keeps its lines as they were.
    const QByteArray index = readFile(c.playerKat() + QStringLiteral("/kat.ini"));
    writeFile(c.school() + QStringLiteral("/szkolne.kat"), "LEKCJA\r\n");
    writeFile(c.school() + QStringLiteral("/kat.ini"), "[KATEGORIE]\r\nszkolne.kat=Szkolne\r\n");
    EXPECT_TRUE(c.start().notice.isEmpty());
    EXPECT_EQ(readFile(c.playerKat() + QStringLiteral("/szkolne.kat")), "LEKCJA\r\n");
    EXPECT_EQ(c.playersName(QStringLiteral("szkolne.kat")), QStringLiteral("Szkolne"));
    EXPECT_TRUE(readFile(c.playerKat() + QStringLiteral("/kat.ini")).startsWith(index));

    // The player deletes it and its name, edits the package's dom.kat and renames zwierzeta.kat;
    // the school then changes all three, and adds a category the player already has one of
    // their own by.
    QFile::remove(c.playerKat() + QStringLiteral("/szkolne.kat"));
    KatIndex(c.playerKat() + QStringLiteral("/kat.ini")).deleteKey(QStringLiteral("szkolne.kat"));
    writeFile(c.playerKat() + QStringLiteral("/dom.kat"), "STÓŁ\r\nKRZESŁO\r\n");
    KatIndex(c.playerKat() + QStringLiteral("/kat.ini"))
        .establish(QStringLiteral("zwierzeta.kat"), QStringLiteral("Moje zwierzaki"));
    writeFile(c.playerKat() + QStringLiteral("/moje.kat"), "RYBA\r\n");
    writeFile(c.school() + QStringLiteral("/szkolne.kat"), "LEKCJA\r\nDRUGA\r\n");
    writeFile(c.school() + QStringLiteral("/dom.kat"), "SZKOŁA\r\n");
    writeFile(c.school() + QStringLiteral("/zwierzeta.kat"), "SŁOŃ\r\n");
    writeFile(c.school() + QStringLiteral("/moje.kat"), "SZKOLNA\r\n");
    writeFile(c.school() + QStringLiteral("/kat.ini"),
              "[KATEGORIE]\r\nszkolne.kat=Szkolne\r\nzwierzeta.kat=Zwierzaki\r\nmoje.kat=Szkolna\r\n");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        EXPECT_TRUE(c.start().notice.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(c.playerKat() + QStringLiteral("/szkolne.kat")));
        EXPECT_EQ(c.playersName(QStringLiteral("szkolne.kat")), QStringLiteral("<brak>"));
        EXPECT_EQ(readFile(c.playerKat() + QStringLiteral("/dom.kat")), "STÓŁ\r\nKRZESŁO\r\n");
        EXPECT_EQ(readFile(c.playerKat() + QStringLiteral("/moje.kat")), "RYBA\r\n");
        EXPECT_EQ(c.playersName(QStringLiteral("moje.kat")), QStringLiteral("<brak>"));
        // Words the player never changed follow the school's; the name the player gave stays.
        EXPECT_EQ(readFile(c.playerKat() + QStringLiteral("/zwierzeta.kat")), "SŁOŃ\r\n");
        EXPECT_EQ(c.playersName(QStringLiteral("zwierzeta.kat")), QStringLiteral("Moje zwierzaki"));
    }
    // A category of the player's own by a shared name is never changed, whatever the school does.
    writeFile(c.school() + QStringLiteral("/moje.kat"), "RYBA\r\n");
    c.start();
    writeFile(c.school() + QStringLiteral("/moje.kat"), "INNA\r\n");
    writeFile(c.playerKat() + QStringLiteral("/moje.kat"), "RYBA\r\n");
    c.start();
    EXPECT_EQ(readFile(c.playerKat() + QStringLiteral("/moje.kat")), "RYBA\r\n");
}

// An upgrade that ships one more category reaches a player whose Kat was made before, and the
// school's version of a shipped category is the one a new player starts with.
TEST(SharedCategories, AnUpgradesNewCategoryAndTheSchoolsVersionReachThePlayer) {
    Computer c;
    writeFile(c.school() + QStringLiteral("/dom.kat"), "SZKOŁA\r\n");
    ASSERT_EQ(c.start().katDir, c.playerKat());
    EXPECT_EQ(readFile(c.playerKat() + QStringLiteral("/dom.kat")), "SZKOŁA\r\n");
    EXPECT_EQ(c.playersName(QStringLiteral("dom.kat")), QStringLiteral("Dom"));

    writeFile(c.playerKat() + QStringLiteral("/uzytkownik.kat"), "MOJE\r\n");
    writeFile(c.packageKat() + QStringLiteral("/rosliny.kat"), "DĄB\r\n");
    KatIndex(c.packageKat() + QStringLiteral("/kat.ini"))
        .establish(QStringLiteral("rosliny.kat"), QStringLiteral("Rośliny"));
    c.start();
    EXPECT_EQ(readFile(c.playerKat() + QStringLiteral("/rosliny.kat")), "DĄB\r\n");
    EXPECT_EQ(c.playersName(QStringLiteral("rosliny.kat")), QStringLiteral("Rośliny"));
    EXPECT_EQ(readFile(c.playerKat() + QStringLiteral("/uzytkownik.kat")), "MOJE\r\n");
}

// The record is written whole or not at all; one that cannot be written costs nothing the player
// made: the next start rebuilds it from the files.
TEST(SharedCategories, TheRecordKeepsEveryNameItIsGiven) {
    OfferedRecord record;
    record.offered.insert("dom.kat", offeredHash("DOM"));
    record.offered.insert("moje.kat", "-");
    record.offered.insert("z odstępem.kat", offeredHash("X"));
    record.toldUnreadable.insert(
        QStringLiteral("\"/usr/local/share/games/quellmar/Kat/a b.kat\": brak dostępu"));
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/Kat-oferowane.txt");
    writeFile(path, record.bytes());
    const OfferedRecord back = OfferedRecord::read(path);
    EXPECT_EQ(back.offered, record.offered);
    EXPECT_EQ(back.toldUnreadable, record.toldUnreadable);
    EXPECT_TRUE(OfferedRecord::read(dir.path() + QStringLiteral("/nie-ma")).offered.isEmpty());
}

}  // namespace
}  // namespace quellmar
