// Every save path run in a child that is killed with SIGKILL at a random moment: afterwards each
// file it touches holds exactly its old or exactly its new bytes, the files change in the order
// the path writes them (so the index and the word files agree), and a killed save leaves at most
// its one temporary file behind. The game removes such files once they are a minute old (the
// scan in Kat, the start-up in the settings folder); here each is removed before the next trial.
//
// QUELLMAR_KILL_TRIALS sets the number of trials per path (100 when unset).

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <thread>

#include "categories/CategoryEditing.h"
#include "categories/CategoryStore.h"
#include "categories/WordList.h"
#include "settings/SettingsKey.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

using Snapshot = QList<std::optional<QByteArray>>;

int trialCount() {
    const char* text = std::getenv("QUELLMAR_KILL_TRIALS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 100;
}

std::optional<QByteArray> fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return f.readAll();
}

void putFile(const QString& path, const std::optional<QByteArray>& bytes) {
    QFile::remove(path);
    if (!bytes) {
        return;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(*bytes) != bytes->size()) {
        throw std::runtime_error("cannot lay down a trial file");
    }
}

QStringList tempFilesIn(const QString& folder) {
    static const QRegularExpression temp(QStringLiteral("^\\.quellmar-[0-9a-f]{8}\\.tmp$"));
    QStringList found;
    for (const QString& name : test::entriesOf(folder)) {
        if (temp.match(name).hasMatch()) {
            found.append(folder + u'/' + name);
        }
    }
    return found;
}

// One save path: the files it writes, in the order it writes them, their bytes before it runs,
// and the save itself, which runs in the child.
struct SavePath {
    QStringList files;
    Snapshot before;
    std::function<void()> save;
};

class KillTrials : public ::testing::Test {
  protected:
    test::ProgramDir dir;
    CategoryStore store{dir.kat()};
    QString settingsFile = dir.settingsFile();

    void SetUp() override {
        dir.writeWords(QStringLiteral("zwierzeta.kat"), {QStringLiteral("ŻUBR"), QStringLiteral("KOT"),
                                                         QStringLiteral("ŁOŚ"), QStringLiteral("ALPAKA")});
        dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("uzytkownik.kat=Kategoria użytkownika"),
                        QStringLiteral("zwierzeta.kat=Zwierzęta"), QStringLiteral("; kept as typed")});
        dir.writeWords(QStringLiteral("uzytkownik.kat"), CategoryStore::builtInWords());
        putFile(settingsFile,
                QByteArray("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n"
                           "\"PlaySound1\"=dword:00000001\r\n\"SoundDir\"=\"C:\\\\muzyka.mid\"\r\n\r\n"
                           "[HKEY_CURRENT_USER\\Other]\r\n\"Keep\"=\"me\"\r\n"));
    }

    Snapshot snapshot(const QStringList& files) const {
        Snapshot s;
        for (const QString& f : files) {
            s.append(fileBytes(f));
        }
        return s;
    }

    void restore(const SavePath& path) const {
        for (qsizetype i = 0; i < path.files.size(); ++i) {
            putFile(path.files[i], path.before[i]);
        }
    }

    QStringList leftTemps() const {
        return tempFilesIn(dir.kat()) + tempFilesIn(QFileInfo(settingsFile).absolutePath());
    }

    // Runs the save once to the end and returns its time, after checking that it succeeded.
    std::chrono::microseconds runWhole(const SavePath& path) {
        restore(path);
        const auto start = std::chrono::steady_clock::now();
        test::Child child([&] {
            path.save();
            return 0;
        });
        const test::Child::Outcome outcome = child.wait();
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(outcome.exited && outcome.code == 0) << outcome.describe();
        return std::chrono::duration_cast<std::chrono::microseconds>(took);
    }

    void runTrials(const SavePath& path) {
        // The bytes after a whole save; the path must really change every file it names.
        std::chrono::microseconds longest{0};
        for (int i = 0; i < 5; ++i) {
            longest = std::max(longest, runWhole(path));
        }
        const Snapshot after = snapshot(path.files);
        for (qsizetype i = 0; i < path.files.size(); ++i) {
            ASSERT_NE(after[i], path.before[i]) << path.files[i].toStdString();
        }
        ASSERT_TRUE(leftTemps().isEmpty()) << leftTemps().join(u' ').toStdString();
        // The states a kill may leave: the first k files new, the rest old.
        QList<Snapshot> allowed;
        for (qsizetype k = 0; k <= path.files.size(); ++k) {
            allowed.append(after.mid(0, k) + path.before.mid(k));
        }

        std::mt19937_64 random(std::random_device{}());
        std::uniform_int_distribution<long long> moment(0, longest.count() + longest.count() / 5);
        QList<int> reached(allowed.size(), 0);
        int killed = 0;
        int tempsLeft = 0;
        const int trials = trialCount();
        for (int trial = 0; trial < trials; ++trial) {
            restore(path);
            const long long delay = moment(random);
            test::Child child([&] {
                path.save();
                return 0;
            });
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            ::kill(child.pid(), SIGKILL);
            const test::Child::Outcome outcome = child.wait();
            const bool wasKilled = !outcome.exited;
            ASSERT_TRUE(wasKilled ? outcome.signal == SIGKILL : outcome.code == 0)
                << "trial " << trial << ": " << outcome.describe();
            killed += wasKilled ? 1 : 0;

            const Snapshot now = snapshot(path.files);
            const qsizetype state = allowed.indexOf(now);
            ASSERT_NE(state, -1) << "trial " << trial << " after " << delay << " µs left a mixed state";
            ++reached[state];
            if (!wasKilled) {
                ASSERT_EQ(state, allowed.size() - 1) << "trial " << trial;
            }
            const QStringList temps = leftTemps();
            ASSERT_LE(temps.size(), wasKilled ? 1 : 0)
                << "trial " << trial << ": " << temps.join(u' ').toStdString();
            tempsLeft += int(temps.size());
            for (const QString& t : temps) {
                QFile::remove(t);
            }
        }
        // The checks after the trials look at a whole save.
        runWhole(path);
        QStringList counts;
        for (int n : reached) {
            counts.append(QString::number(n));
        }
        std::printf(
            "%d trials, %d killed before the end (%d left a temporary file), whole save about %lld µs; "
            "states reached (old .. new): %s\n",
            trials, killed, tempsLeft, static_cast<long long>(longest.count()),
            qPrintable(counts.join(u' ')));
    }
};

TEST_F(KillTrials, AddingAWord) {
    const QString file = dir.kat(QStringLiteral("zwierzeta.kat"));
    runTrials({{file}, snapshot({file}), [&] {
                   WordList words;
                   words.load(file);
                   if (!editing::addWord(store, words, QStringLiteral("zwierzeta.kat"),
                                         QStringLiteral("ŚWISTAK"))) {
                       std::_Exit(3);
                   }
               }});
    EXPECT_TRUE(fileBytes(file)->contains(test::cp1250(QStringLiteral("ŚWISTAK\r\n"))));
}

TEST_F(KillTrials, DeletingAWord) {
    const QString file = dir.kat(QStringLiteral("zwierzeta.kat"));
    runTrials({{file}, snapshot({file}), [&] {
                   WordList words;
                   words.load(file);
                   if (!editing::deleteWord(store, words, QStringLiteral("zwierzeta.kat"), 1)) {
                       std::_Exit(3);
                   }
               }});
    EXPECT_EQ(*fileBytes(file), test::cp1250(QStringLiteral("ALPAKA\r\nŁOŚ\r\nŻUBR\r\n")));
}

TEST_F(KillTrials, CreatingACategory) {
    // The word file first, then its index line: a kill in between leaves a category without a
    // description, never a description without its words.
    const QStringList files = {dir.kat(QStringLiteral("Rośliny.kat")), dir.kat(QStringLiteral("kat.ini"))};
    runTrials(
        {files, snapshot(files), [&] {
             if (!editing::writeNewCategory(store, QStringLiteral("Rośliny"), QStringLiteral("PAPROĆ"))) {
                 std::_Exit(3);
             }
             editing::appendIndexLine(store, QStringLiteral("Rośliny"), QStringLiteral("Rośliny zielone"));
         }});
    EXPECT_EQ(*fileBytes(files[0]), test::cp1250(QStringLiteral("PAPROĆ\r\n")));
    EXPECT_EQ(store.index().value(QStringLiteral("rośliny.KAT"), {}), QStringLiteral("Rośliny zielone"));
}

TEST_F(KillTrials, DeletingACategory) {
    // The word file goes first, then its key: a kill in between leaves a key the scan ignores.
    const QStringList files = {dir.kat(QStringLiteral("zwierzeta.kat")), dir.kat(QStringLiteral("kat.ini"))};
    runTrials({files, snapshot(files), [&] {
                   if (!editing::deleteCategory(store, QStringLiteral("zwierzeta.kat"))) {
                       std::_Exit(3);
                   }
               }});
    EXPECT_FALSE(fileBytes(files[0]));
    EXPECT_FALSE(store.index().values({QStringLiteral("zwierzeta.kat")}).front().has_value());
    EXPECT_EQ(store.index().value(QStringLiteral("uzytkownik.kat"), {}), CategoryStore::kDefaultName);
}

TEST_F(KillTrials, WritingASetting) {
    runTrials({{settingsFile}, snapshot({settingsFile}), [&] {
                   const SettingsKey key(settingsFile);
                   key.writeString(QStringLiteral("SoundDir"), QStringLiteral("/home/uczeń/muzyka.mid"));
               }});
    const SettingsKey key(settingsFile);
    EXPECT_EQ(key.readString(QStringLiteral("SoundDir")), QStringLiteral("/home/uczeń/muzyka.mid"));
    EXPECT_EQ(key.readInteger(QStringLiteral("PlaySound1")), 1);
    EXPECT_TRUE(fileBytes(settingsFile)->contains("[HKEY_CURRENT_USER\\Other]\r\n\"Keep\"=\"me\"\r\n"));
}

}  // namespace
}  // namespace quellmar
