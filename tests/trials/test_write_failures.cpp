// Every save path made to fail for real: the file-size limit, a full disk, a folder standing
// where the file should be, a link to a device that takes no file, and a read-only mount that
// even root cannot write. Each path reports the failure and leaves every byte, every name and no
// temporary file behind. Each case runs in a child, in a mount namespace of its own.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "categories/CategoryEditing.h"
#include "categories/CategoryStore.h"
#include "categories/SortedList.h"
#include "categories/WordList.h"
#include "errors/Errors.h"
#include "settings/SettingsKey.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

constexpr int kReported = 0;
constexpr int kClaimedSuccess = 1;
constexpr int kChanged = 2;
constexpr int kCannotPrepare = 3;

const QString kSettings = QStringLiteral("config/Brenvale/Quellmar.reg");

void layFixture(const test::ProgramDir& dir) {
    dir.writeWords(QStringLiteral("zwierzeta.kat"), {QStringLiteral("ALPAKA"), QStringLiteral("KOT"),
                                                     QStringLiteral("ŁOŚ"), QStringLiteral("ŻUBR")});
    dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("zwierzeta.kat=Zwierzęta")});
    QDir().mkpath(dir.path() + QStringLiteral("/config/Brenvale"));
    QFile settings(dir.path() + u'/' + kSettings);
    if (!settings.open(QIODevice::WriteOnly) ||
        settings.write(
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n\"SoundDir\"=\"a.mid\"\r\n") < 0) {
        throw std::runtime_error("cannot write the settings fixture");
    }
}

// Every entry under the program folder: a file by its bytes, a link by its target, a folder by
// its name alone. Devices and the filler of a full disk are not read.
QMap<QString, QByteArray> everything(const QString& root) {
    QMap<QString, QByteArray> found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString name = path.mid(root.size());
        if (name == QStringLiteral("/filler") || name.startsWith(QStringLiteral("/devices"))) {
            continue;
        }
        if (info.isSymLink()) {
            found[name] = "link to " + QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            found[name] = "folder";
        } else {
            QFile f(path);
            found[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
        }
    }
    return found;
}

struct Cause {
    const char* name;
    bool stopsRemoval;  // the only fault that also keeps a file from being removed
    // Runs in the child: before the fixture is laid (mounts that hide the folder) and after it.
    std::function<bool(const test::ProgramDir&)> beforeFixture;
    std::function<bool(const test::ProgramDir&, const QString& target)> afterFixture;
};

bool privateMounts() {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

const std::vector<Cause>& causes() {
    static const std::vector<Cause> all = {
        {"the file-size limit", false, nullptr,
         [](const test::ProgramDir&, const QString&) {
             static std::optional<test::FileSizeLimit> limit;
             limit.emplace(4);
             return true;
         }},
        {"a full disk", false,
         [](const test::ProgramDir& dir) {
             return privateMounts() &&
                    ::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=256k") == 0;
         },
         [](const test::ProgramDir& dir, const QString&) {
             return test::fillDisk(dir.path() + QStringLiteral("/filler"));
         }},
        {"a folder in the file's place", false, nullptr,
         [](const test::ProgramDir& dir, const QString& target) {
             const QString path = dir.path() + u'/' + target;
             QFile::remove(path);
             return QDir().mkpath(path + QStringLiteral("/inside"));
         }},
        {"a link to a full device", false, nullptr,
         [](const test::ProgramDir& dir, const QString& target) {
             // A device node of our own: the system's /dev/full is never touched.
             const QString devices = dir.path() + QStringLiteral("/devices");
             QDir().mkpath(devices);
             const QByteArray full = QFile::encodeName(devices + QStringLiteral("/full"));
             const QString path = dir.path() + u'/' + target;
             QFile::remove(path);
             return ::mknod(full.constData(), S_IFCHR | 0666, makedev(1, 7)) == 0 &&
                    QFile::link(devices + QStringLiteral("/full"), path);
         }},
        {"a read-only mount", true, nullptr,
         [](const test::ProgramDir& dir, const QString&) {
             const QByteArray where = QFile::encodeName(dir.path());
             return privateMounts() &&
                    ::mount(where.constData(), where.constData(), nullptr, MS_BIND, nullptr) == 0 &&
                    ::mount(nullptr, where.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) ==
                        0;
         }},
    };
    return all;
}

// A save path: the file it writes, and the call, which returns true when it reported the
// failure as it should. `begin` runs before the fault is set up (the editor has its list loaded
// by then) and returns the call.
using Call = std::function<bool()>;
struct SavePath {
    const char* name;
    QString target;
    bool writes;  // false: it removes a file, which only a read-only mount stops
    std::function<Call(const CategoryStore&)> begin;
};

bool isWriteError(const FileError& e) {
    return e.text().startsWith(QStringLiteral("Nie można zapisać pliku"));
}

const std::vector<SavePath>& savePaths() {
    static const std::vector<SavePath> all = {
        {"adding a word", QStringLiteral("Kat/zwierzeta.kat"), true,
         [](const CategoryStore& store) -> Call {
             auto words = std::make_shared<WordList>();
             words->load(store.wordFilePath(QStringLiteral("zwierzeta.kat")));
             return [&store, words] {
                 return !editing::addWord(store, *words, QStringLiteral("zwierzeta.kat"),
                                          QStringLiteral("ŚWISTAK"));
             };
         }},
        {"deleting a word", QStringLiteral("Kat/zwierzeta.kat"), true,
         [](const CategoryStore& store) -> Call {
             auto words = std::make_shared<WordList>();
             words->load(store.wordFilePath(QStringLiteral("zwierzeta.kat")));
             return [&store, words] {
                 return !editing::deleteWord(store, *words, QStringLiteral("zwierzeta.kat"), 0);
             };
         }},
        {"creating a category", QStringLiteral("Kat/Rośliny.kat"), true,
         [](const CategoryStore& store) -> Call {
             return [&store] {
                 return !editing::writeNewCategory(store, QStringLiteral("Rośliny"),
                                                   QStringLiteral("PAPROĆ"));
             };
         }},
        {"creating a category from a list", QStringLiteral("Kat/Rośliny.kat"), true,
         [](const CategoryStore& store) -> Call {
             return [&store] {
                 // No index line for a word file that was not written.
                 return !editing::createCategory(store, QStringLiteral("Rośliny"), QStringLiteral("Rośliny"),
                                                 {QStringLiteral("PAPROĆ"), QStringLiteral("MECH")});
             };
         }},
        {"adding the index line", QStringLiteral("Kat/kat.ini"), true,
         [](const CategoryStore& store) -> Call {
             return [&store] {
                 // A failed write is not reported: the category then simply has no description.
                 // An index that cannot be read goes to the error report.
                 try {
                     editing::appendIndexLine(store, QStringLiteral("Rośliny"), QStringLiteral("Rośliny"));
                 } catch (const FileError& e) {
                     return e.text().startsWith(QStringLiteral("Nie można odczytać pliku"));
                 }
                 return true;
             };
         }},
        {"deleting a category", QStringLiteral("Kat/kat.ini"), false,
         [](const CategoryStore& store) -> Call {
             // The word file that stays is reported; the index key it keeps names no file.
             return [&store] { return !editing::deleteCategory(store, QStringLiteral("zwierzeta.kat")); };
         }},
        {"writing the default category", QStringLiteral("Kat/uzytkownik.kat"), true,
         [](const CategoryStore& store) -> Call {
             return [&store] {
                 // The scan goes on with what is there.
                 SortedList categories;
                 WordList words;
                 store.scanCategories(categories, words);
                 return categories.count() >= 1;
             };
         }},
        {"establishing the default's index line", QStringLiteral("Kat/kat.ini"), true,
         [](const CategoryStore& store) -> Call {
             return [&store] {
                 try {
                     store.index().establish(CategoryStore::kDefaultFile, CategoryStore::kDefaultName);
                 } catch (const FileError& e) {
                     return isWriteError(e);
                 }
                 return false;
             };
         }},
        {"writing a setting", kSettings, true,
         [](const CategoryStore& store) -> Call {
             return [&store] {
                 try {
                     SettingsKey(QFileInfo(store.katDir()).absolutePath() + u'/' + kSettings)
                         .writeString(QStringLiteral("SoundDir"), QStringLiteral("/home/uczeń/muzyka.mid"));
                 } catch (const SettingsError& e) {
                     return e.text() == QStringLiteral("Nie udało się zapisać ustawienia \"SoundDir\"");
                 }
                 return false;
             };
         }},
    };
    return all;
}

TEST(WriteFailures, EverySavePathKeepsTheOldBytesAndSaysSo) {
    int tried = 0;
    for (const SavePath& path : savePaths()) {
        for (const Cause& cause : causes()) {
            if (!path.writes && !cause.stopsRemoval) {
                continue;
            }
            const test::ProgramDir dir;
            test::Child child([&] {
                if (cause.beforeFixture && !cause.beforeFixture(dir)) {
                    return kCannotPrepare;
                }
                layFixture(dir);
                const CategoryStore store(dir.kat());
                const Call call = path.begin(store);
                if (!cause.afterFixture(dir, path.target)) {
                    return kCannotPrepare;
                }
                const QMap<QString, QByteArray> before = everything(dir.path());
                if (!call()) {
                    return kClaimedSuccess;
                }
                return everything(dir.path()) == before ? kReported : kChanged;
            });
            const test::Child::Outcome outcome = child.wait();
            const std::string what = std::string(path.name) + " against " + cause.name;
            ASSERT_TRUE(outcome.exited) << what << ": " << outcome.describe();
            ASSERT_NE(outcome.code, kCannotPrepare) << what << ": the fault could not be set up";
            EXPECT_NE(outcome.code, kClaimedSuccess)
                << what << ": the failure was not reported as it should be";
            EXPECT_NE(outcome.code, kChanged) << what << ": something on the disk changed";
            EXPECT_EQ(outcome.code, kReported) << what << ": " << outcome.describe();
            ++tried;
        }
    }
    std::printf("%d failures injected\n", tried);
}

}  // namespace
}  // namespace quellmar
