#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "categories/CategoryStore.h"
#include "categories/GameFolders.h"
#include "categories/KatIndex.h"
#include "categories/SharedCategories.h"
#include "categories/SortedList.h"
#include "categories/WordList.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

using test::readFile;
using test::writeFile;

TEST(SharedHints, OnlyAWordFilesNameWithTheHintEndingIsAHintFile) {
    const struct {
        QByteArray name;
        QByteArray wordFile;  // empty: no hint file
    } cases[] = {
        {"las.kat.podpowiedzi", "las.kat"},
        {"LAS.KAT.podpowiedzi", "LAS.KAT"},
        {"zwierzęta.Kat.podpowiedzi", "zwierzęta.Kat"},
        {"\xb3\xb9ka.kat.podpowiedzi", "\xb3\xb9ka.kat"},  // a name in Windows-1250
        // The game only ever reads the ending as it writes it.
        {"las.kat.PODPOWIEDZI", ""},
        {"kat.ini.podpowiedzi", ""},
        {"las.txt.podpowiedzi", ""},
        {"las.podpowiedzi", ""},
        {"podpowiedzi", ""},
        {".podpowiedzi", ""},
        {"las.kat.podpowiedzi.bak", ""},
        {"las.kat.podpowiedzi.kat", ""},
        {"las.kat", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.constData());
        EXPECT_EQ(isHintFileName(c.name), !c.wordFile.isEmpty());
        if (!c.wordFile.isEmpty()) {
            EXPECT_EQ(wordFileOfHints(c.name), c.wordFile);
            // A hint file is never taken for the index or a word file.
            EXPECT_FALSE(isCategoryFileName(c.name));
        }
    }
}

// A computer in a temporary folder: a school's shared folder, the package's own, and a pupil.
class School {
  public:
    QString school() const { return m_root.path() + QStringLiteral("/usr/local/share/games/quellmar/Kat"); }
    QString package() const { return m_root.path() + QStringLiteral("/usr/share/games/quellmar"); }
    QString packageKat() const { return package() + QStringLiteral("/Kat"); }
    QString program() const { return m_root.path() + QStringLiteral("/gra"); }
    QString playerKat() const {
        return m_root.path() + QStringLiteral("/home/.local/share/Brenvale/Quellmar/Kat");
    }
    QString atSchool(const char* name) const { return school() + u'/' + QString::fromUtf8(name); }
    QString pupils(const char* name) const { return playerKat() + u'/' + QString::fromUtf8(name); }

    School() {
        QDir().mkpath(program());
        writeFile(packageKat() + QStringLiteral("/kat.ini"), "[KATEGORIE]\r\ndom.kat=Dom\r\n");
        writeFile(packageKat() + QStringLiteral("/dom.kat"), "STÓŁ\r\n");
    }

    // The school's lesson with hints, and an index that names the hint file too, as a careless
    // teacher might.
    void writeLesson(const QByteArray& hints) const {
        writeFile(atSchool("szkolne.kat"), "LEKCJA\r\nSOWA\r\n");
        writeFile(atSchool("szkolne.kat.podpowiedzi"), hints);
        writeFile(atSchool("kat.ini"),
                  "[KATEGORIE]\r\nszkolne.kat=Lekcja\r\nszkolne.kat.podpowiedzi=Nie kategoria\r\n");
    }

    QString start() const {
        const GameFolders folders =
            chooseGameFolders(program(), package(), playerKat(), folderWritable, {school()});
        EXPECT_EQ(folders.katDir, playerKat());
        return folders.notice;
    }

    QStringList listed() const {
        SortedList categories;
        WordList words;
        CategoryStore(playerKat()).scanCategories(categories, words);
        return categories.items();
    }

  private:
    QTemporaryDir m_root;
};

const QByteArray kHints = "SOWA\thuka nocą\n";
const QByteArray kLaterHints = "SOWA\thuka nocą\nLEKCJA\tw szkole\n";

// A pupil new to the computer and one who played before the school wrote its hints both get
// them; neither the index nor the category list takes the hint file for a category.
TEST(SharedHints, TheSchoolsHintsReachANewPupilAndAnExistingOne) {
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing pupil" : "new pupil");
        School s;
        if (existing) {
            s.writeLesson(kHints);
            QFile::remove(s.atSchool("szkolne.kat.podpowiedzi"));
            EXPECT_TRUE(s.start().isEmpty());
            ASSERT_EQ(readFile(s.pupils("szkolne.kat")), "LEKCJA\r\nSOWA\r\n");
            ASSERT_FALSE(QFileInfo::exists(s.pupils("szkolne.kat.podpowiedzi")));
        }
        s.writeLesson(kHints);
        EXPECT_TRUE(s.start().isEmpty());
        EXPECT_EQ(readFile(s.pupils("szkolne.kat.podpowiedzi")), kHints);
        const KatIndex index(s.pupils("kat.ini"));
        EXPECT_EQ(index.value(QStringLiteral("szkolne.kat"), QStringLiteral("<brak>")),
                  QStringLiteral("Lekcja"));
        EXPECT_EQ(index.value(QStringLiteral("szkolne.kat.podpowiedzi"), QStringLiteral("<brak>")),
                  QStringLiteral("<brak>"));
        EXPECT_FALSE(readFile(s.pupils("kat.ini")).contains("podpowiedzi"));
        EXPECT_EQ(s.listed(), (QStringList{QStringLiteral("dom.kat"), QStringLiteral("szkolne.kat"),
                                           CategoryStore::kDefaultFile}));
        // It is recorded as offered, so the next start has nothing to do.
        const OfferedRecord record = OfferedRecord::read(offeredRecordPath(s.playerKat()));
        EXPECT_EQ(record.offered.value("szkolne.kat.podpowiedzi"), offeredHash(kHints));
        const QByteArray recordBytes = readFile(offeredRecordPath(s.playerKat()));
        EXPECT_TRUE(s.start().isEmpty());
        EXPECT_EQ(readFile(offeredRecordPath(s.playerKat())), recordBytes);
    }
}

// What the pupil did to the hints the school gave her, then the school's later change.
TEST(SharedHints, TheSchoolsChangeFollowsOnlyWhileThePupilHasNotTouchedTheHints) {
    const QByteArray herHints = "SOWA\tmój ptak\n";
    const struct {
        const char* what;
        std::function<void(const School&)> pupil;
        QByteArray expected;  // the pupil's hint file after the change
    } cases[] = {
        {"nothing", [](const School&) {}, kLaterHints},
        {"edits the hints",
         [&](const School& s) { writeFile(s.pupils("szkolne.kat.podpowiedzi"), herHints); }, herHints},
        {"deletes the hints", [](const School& s) { QFile::remove(s.pupils("szkolne.kat.podpowiedzi")); },
         "<brak>"},
        // Her words are hers, the hints still the school's.
        {"edits the words",
         [](const School& s) { writeFile(s.pupils("szkolne.kat"), "LEKCJA\r\nSOWA\r\nKRUK\r\n"); },
         kLaterHints},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        School s;
        s.writeLesson(kHints);
        EXPECT_TRUE(s.start().isEmpty());
        ASSERT_EQ(readFile(s.pupils("szkolne.kat.podpowiedzi")), kHints);
        c.pupil(s);
        writeFile(s.atSchool("szkolne.kat.podpowiedzi"), kLaterHints);
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            EXPECT_TRUE(s.start().isEmpty());
            EXPECT_EQ(readFile(s.pupils("szkolne.kat.podpowiedzi")), c.expected);
        }
    }
}

// Hints never bring back a category the pupil deleted, nor go into one of her own by the same
// name; her own hints for a school category stay hers.
TEST(SharedHints, ACategoryThePupilDeletedOrMadeHerOwnGetsNoSchoolHints) {
    const auto deleteLesson = [](const School& s) {
        QFile::remove(s.pupils("szkolne.kat"));
        QFile::remove(s.pupils("szkolne.kat.podpowiedzi"));
        KatIndex(s.pupils("kat.ini")).deleteKey(QStringLiteral("szkolne.kat"));
    };
    const QByteArray herHints = "SOWA\tmój ptak\n";
    const struct {
        const char* what;
        std::function<void(const School&)> before;  // before the school's lesson with hints
        std::function<void(const School&)> after;   // after a start that offered it
        QByteArray words;                           // the pupil's files at the end
        QByteArray hints;
    } cases[] = {
        {"deleted after both were offered", [](const School&) {}, deleteLesson, "<brak>", "<brak>"},
        {"deleted before the school wrote hints",
         [&](const School& s) {
             writeFile(s.atSchool("szkolne.kat"), "LEKCJA\r\nSOWA\r\n");
             s.start();
             deleteLesson(s);
         },
         [](const School&) {}, "<brak>", "<brak>"},
        {"her own category by the school's name",
         [](const School& s) { writeFile(s.pupils("szkolne.kat"), "MOJE\r\n"); }, [](const School&) {},
         "MOJE\r\n", "<brak>"},
        {"her own category with her own hints",
         [&](const School& s) {
             writeFile(s.pupils("szkolne.kat"), "MOJE\r\n");
             writeFile(s.pupils("szkolne.kat.podpowiedzi"), herHints);
         },
         [](const School&) {}, "MOJE\r\n", herHints},
        {"her own hints for the school's category",
         [&](const School& s) {
             writeFile(s.atSchool("szkolne.kat"), "LEKCJA\r\nSOWA\r\n");
             s.start();
             writeFile(s.pupils("szkolne.kat.podpowiedzi"), herHints);
         },
         [](const School&) {}, "LEKCJA\r\nSOWA\r\nDRUGA\r\n", herHints},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        School s;
        s.start();
        c.before(s);
        s.writeLesson(kHints);
        EXPECT_TRUE(s.start().isEmpty());
        c.after(s);
        // The school changes both files later.
        writeFile(s.atSchool("szkolne.kat"), "LEKCJA\r\nSOWA\r\nDRUGA\r\n");
        writeFile(s.atSchool("szkolne.kat.podpowiedzi"), kLaterHints);
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            EXPECT_TRUE(s.start().isEmpty());
            EXPECT_EQ(readFile(s.pupils("szkolne.kat")), c.words);
            EXPECT_EQ(readFile(s.pupils("szkolne.kat.podpowiedzi")), c.hints);
        }
    }
}

// Hints from the school for a category no shared folder holds have nothing to go with.
TEST(SharedHints, HintsWithoutTheirWordFileReachNoPupil) {
    School s;
    writeFile(s.atSchool("samotne.kat.podpowiedzi"), kHints);
    EXPECT_TRUE(s.start().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(s.pupils("samotne.kat.podpowiedzi")));
    // Not even once the pupil makes a category by that name.
    writeFile(s.pupils("samotne.kat"), "SOWA\r\n");
    EXPECT_TRUE(s.start().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(s.pupils("samotne.kat.podpowiedzi")));
}

// The first copy takes the shipped hint files with their word files, and an upgrade's new hints
// follow while the pupil has not changed them.
TEST(SharedHints, TheFirstCopyTakesTheShippedHintsAndAnUpgradeFollows) {
    School s;
    writeFile(s.packageKat() + QStringLiteral("/dom.kat.podpowiedzi"), "STÓŁ\tmebel\n");
    writeFile(s.packageKat() + QStringLiteral("/dom.txt"), "nie kategoria");
    EXPECT_TRUE(s.start().isEmpty());
    EXPECT_EQ(test::entriesOf(s.playerKat()),
              (QStringList{QStringLiteral("dom.kat"), QStringLiteral("dom.kat.podpowiedzi"),
                           QStringLiteral("kat.ini")}));
    EXPECT_EQ(readFile(s.pupils("dom.kat.podpowiedzi")), "STÓŁ\tmebel\n");
    EXPECT_EQ(s.listed(), (QStringList{QStringLiteral("dom.kat"), CategoryStore::kDefaultFile}));
    EXPECT_EQ(OfferedRecord::read(offeredRecordPath(s.playerKat())).offered.value("dom.kat.podpowiedzi"),
              offeredHash("STÓŁ\tmebel\n"));

    writeFile(s.packageKat() + QStringLiteral("/dom.kat.podpowiedzi"), "STÓŁ\tmebel z nogami\n");
    EXPECT_TRUE(s.start().isEmpty());
    EXPECT_EQ(readFile(s.pupils("dom.kat.podpowiedzi")), "STÓŁ\tmebel z nogami\n");
}

TEST(SharedHints, CopyingCategoriesTakesTheHintFilesByTheNamesTheFolderHolds) {
    QTemporaryDir root;
    const QString from = root.path() + QStringLiteral("/z");
    writeFile(from + QStringLiteral("/las.kat"), "DĄB\r\n");
    writeFile(from + QStringLiteral("/las.kat.podpowiedzi"), "DĄB\tdrzewo\n");
    writeFile(from + QStringLiteral("/stare.kat.podpowiedzi.bak"), "x");
    writeFile(from + QStringLiteral("/kat.ini.podpowiedzi"), "x");
    // A name in Windows-1250, as an archive made on Windows leaves it.
    const QByteArray windowsName = "/\xb3\xb9ka.kat.podpowiedzi";
    const int fd =
        ::open((QFile::encodeName(from) + windowsName).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "ŁĄKA\tpole\n", 12), 12);
    ::close(fd);

    const QString to = root.path() + QStringLiteral("/do/Kat");
    EXPECT_TRUE(copyCategories(from, to).empty());
    EXPECT_EQ(readFile(to + QStringLiteral("/las.kat")), "DĄB\r\n");
    EXPECT_EQ(readFile(to + QStringLiteral("/las.kat.podpowiedzi")), "DĄB\tdrzewo\n");
    struct stat st {};
    EXPECT_EQ(::stat((QFile::encodeName(to) + windowsName).constData(), &st), 0);
    EXPECT_EQ(st.st_size, 12);
    // Qt lists no name that is no UTF-8: these are all the others.
    EXPECT_EQ(test::entriesOf(to),
              (QStringList{QStringLiteral("las.kat"), QStringLiteral("las.kat.podpowiedzi")}));
    ::unlink((QFile::encodeName(from) + windowsName).constData());
    ::unlink((QFile::encodeName(to) + windowsName).constData());
}

}  // namespace
}  // namespace quellmar
