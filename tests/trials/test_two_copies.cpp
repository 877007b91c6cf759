// Two running copies of the game, as two processes started at the same moment, editing the
// same category, the same index or the same settings: no file is ever torn and no change of
// either copy is lost, even though each editor read the files before the other wrote.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>
#include <functional>

#include "categories/CategoryEditing.h"
#include "categories/CategoryStore.h"
#include "categories/WordFile.h"
#include "categories/WordList.h"
#include "settings/SettingsKey.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

constexpr int kEdits = 40;

// Runs each body in a process of its own; all start together once every one has forked.
void runTogether(const std::vector<std::function<int()>>& bodies) {
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<std::unique_ptr<test::Child>> children;
    for (const auto& body : bodies) {
        children.push_back(std::make_unique<test::Child>([&] {
            ::close(gate[1]);
            char c;
            (void)::read(gate[0], &c, 1);  // returns at end of file: the gate opens
            return body();
        }));
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (auto& child : children) {
        const test::Child::Outcome outcome = child->wait(120);
        EXPECT_TRUE(outcome.exited && outcome.code == 0) << outcome.describe();
    }
}

QString word(char copy, int i) {
    // Letters only, distinct for every copy and edit.
    return QString(QLatin1Char(copy)) + QString(QLatin1Char('A' + i / 26)) +
           QString(QLatin1Char('A' + i % 26));
}

class TwoCopies : public ::testing::Test {
  protected:
    test::ProgramDir dir;
    CategoryStore store{dir.kat()};

    void SetUp() override {
        dir.writeWords(QStringLiteral("wspolna.kat"), {QStringLiteral("ALA"), QStringLiteral("KOT")});
        dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("wspolna.kat=Wspólna")});
    }
};

TEST_F(TwoCopies, AddingAndDeletingWordsInOneCategoryLosesNoWord) {
    // Each editor has the category open before the other writes; one also deletes its own words.
    const auto editor = [&](char copy, bool deletesToo) {
        return [&, copy, deletesToo] {
            WordList words;
            words.load(store.wordFilePath(QStringLiteral("wspolna.kat")));
            for (int i = 0; i < kEdits; ++i) {
                if (!editing::addWord(store, words, QStringLiteral("wspolna.kat"), word(copy, i))) {
                    return 1;
                }
                if (deletesToo && i % 2 == 1) {
                    const qsizetype row = words.items().indexOf(word(copy, i));
                    if (row < 0 || !editing::deleteWord(store, words, QStringLiteral("wspolna.kat"), row)) {
                        return 2;
                    }
                }
            }
            return 0;
        };
    };
    runTogether({editor('X', false), editor('Y', true)});

    QStringList expected = {QStringLiteral("ALA"), QStringLiteral("KOT")};
    for (int i = 0; i < kEdits; ++i) {
        expected.append(word('X', i));
        if (i % 2 == 0) {
            expected.append(word('Y', i));
        }
    }
    QStringList onDisk = readWordFile(store.wordFilePath(QStringLiteral("wspolna.kat")));
    onDisk.sort();
    expected.sort();
    EXPECT_EQ(onDisk, expected);
}

TEST_F(TwoCopies, CreatingCategoriesKeepsEveryIndexLine) {
    const auto creator = [&](char copy) {
        return [&, copy] {
            for (int i = 0; i < kEdits; ++i) {
                const QString name = word(copy, i);
                if (!editing::writeNewCategory(store, name, QStringLiteral("SŁOWO"))) {
                    return 1;
                }
                editing::appendIndexLine(store, name, QStringLiteral("Opis ") + name);
            }
            return 0;
        };
    };
    runTogether({creator('X'), creator('Y')});

    const KatIndex index = store.index();
    for (char copy : {'X', 'Y'}) {
        for (int i = 0; i < kEdits; ++i) {
            const QString name = word(copy, i);
            EXPECT_EQ(readWordFile(store.wordFilePath(name + QStringLiteral(".kat"))), QStringList{"SŁOWO"});
            EXPECT_EQ(index.value(name + QStringLiteral(".kat"), {}), QStringLiteral("Opis ") + name);
        }
    }
    EXPECT_EQ(index.value(QStringLiteral("wspolna.kat"), {}), QStringLiteral("Wspólna"));
}

TEST_F(TwoCopies, WritingSettingsKeepsEveryValue) {
    const QString file = dir.settingsFile();
    // Neither copy finds a file: both create it first.
    const SettingsKey key(file);
    const auto writer = [&](char copy) {
        return [&, copy] {
            for (int i = 0; i < kEdits; ++i) {
                SettingsKey(file).writeInteger(word(copy, i), i);
            }
            return 0;
        };
    };
    runTogether({writer('X'), writer('Y')});
    for (char copy : {'X', 'Y'}) {
        for (int i = 0; i < kEdits; ++i) {
            EXPECT_EQ(key.readInteger(word(copy, i)), i) << word(copy, i).toStdString();
        }
    }
}

}  // namespace
}  // namespace quellmar
