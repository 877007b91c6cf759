/*
 * Plays short games through the main window to check the player's record: how lost words feed the
 * practice entry of the category menu, what the results window lists and clears, and how an
 * administrator's setting switches this off. The fixture lays out two categories, steers the
 * generator to a chosen word, and wins or loses it by clicking letters. The tests then read the
 * menu entries, the results table and whether the record file exists.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTreeWidget>

#include "EditorFixture.h"
#include "game/PlayerRecord.h"
#include "game/Rules.h"
#include "model/RecordModel.h"

namespace quellmar::test {
namespace {

// Holds the steps the tests share. SetUp() only writes files and each test calls start() itself,
// so a test can still put a shared settings file in place first. A game must have been started
// with newGame() before win() or lose(), which read the puzzle word from the session.
class Record : public EditorTest {
  protected:
    void SetUp() override {
        dir.writeWords(QStringLiteral("owoce.kat"), {QStringLiteral("KIWI")});
        dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT"), QStringLiteral("PIES")});
        dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("owoce.kat=Owoce"),
                        QStringLiteral("uzytkownik.kat=Zwierzęta")});
    }
    // Leaves the menu open, so the callers hide it when they are done. The check is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    QMenu& openMenu() {
        click(mainWindow().categoryName);
        QMenu& menu = *mainWindow().categoryMenu;
        EXPECT_TRUE(menu.isVisible());
        return menu;
    }
    // Every entry: its text, and "*" after a checked one, "-" after a greyed one.
    QStringList entries() {
        QMenu& menu = openMenu();
        QStringList texts;
        for (QAction* a : menu.actions()) {
            if (!a->isSeparator()) {
                texts.append(a->text() + (a->isChecked() ? QStringLiteral("*") : QString()) +
                             (a->isEnabled() ? QString() : QStringLiteral("-")));
            }
        }
        menu.hide();
        return texts;
    }
    // Looks the entry up by object name because the text of the practice entry changes with the
    // words left. If the entry is missing, the ASSERT ends only this helper and the calling test
    // goes on.
    void choose(const QString& objectName) {
        QMenu& menu = openMenu();
        auto* entry = menu.findChild<QAction*>(objectName);
        ASSERT_TRUE(entry);
        entry->trigger();
        menu.hide();
        QCoreApplication::processEvents();
    }
    // A new game of the word the generator gives: category (0 Owoce, 1 Zwierzęta), then line.
    QString newGame(std::uint64_t category, std::uint64_t line) {
        // Replaces the values set for the game before, so each choice stands alone. While
        // practising they do not select a category: with PIES as the one word to repeat,
        // newGame(0, 0) gives PIES and not KIWI.
        random().m_values = {category, line};
        click(mainWindow().newGameButton);
        return mainWindow().session().game().puzzleWord();
    }
    void win() { playLetters(mainWindow().session().game().puzzleWord()); }
    void lose() {
        const QString word = mainWindow().session().game().puzzleWord();
        for (const QString& letter : rules::keyboardLetters()) {
            // Letters of the word are passed over, so each click is a miss. The isPlaying() test
            // stops the clicking as soon as the misses have ended the game.
            if (mainWindow().session().isPlaying() && !word.contains(letter)) {
                clickLetter(letter);
            }
        }
        EXPECT_EQ(mainWindow().session().state(), GameSession::State::Lost);
    }
};

TEST_F(Record, ThePracticeComesIntoTheMenuWithTheFirstGameAndSaysWhenNothingIsLeft) {
    start();
    const QStringList before = {QStringLiteral("Wszystkie kategorie*"), QStringLiteral("Owoce"),
                                QStringLiteral("Zwierzęta")};
    EXPECT_EQ(entries(), before);

    EXPECT_EQ(newGame(1, 1), QStringLiteral("PIES"));
    lose();
    EXPECT_EQ(entries(),
              (QStringList{QStringLiteral("Wszystkie kategorie*"), QStringLiteral("Powtórka (1 słowo)"),
                           QStringLiteral("Wyniki…"), QStringLiteral("Owoce"), QStringLiteral("Zwierzęta")}));

    choose(QStringLiteral("practiceEntry"));
    EXPECT_EQ(entries(),
              (QStringList{QStringLiteral("Wszystkie kategorie"), QStringLiteral("Powtórka (1 słowo)*"),
                           QStringLiteral("Wyniki…"), QStringLiteral("Owoce"), QStringLiteral("Zwierzęta")}));
    // The values 0, 0 would mean KIWI among all categories. PIES comes up because practice is
    // chosen, and the label shows the category the word belongs to.
    EXPECT_EQ(newGame(0, 0), QStringLiteral("PIES"));
    EXPECT_EQ(mainWindow().categoryName->text(), QStringLiteral("Zwierzęta"));
    win();
    // One win is not enough to drop a lost word, so PIES is offered again; the second win takes it
    // out of practice.
    EXPECT_EQ(newGame(0, 0), QStringLiteral("PIES"));
    win();

    // Nothing is left: the entry says so and cannot be chosen, and the categories play again.
    EXPECT_EQ(entries(),
              (QStringList{QStringLiteral("Wszystkie kategorie*"),
                           QStringLiteral("Powtórka (nie ma nic do powtórzenia)-"), QStringLiteral("Wyniki…"),
                           QStringLiteral("Owoce"), QStringLiteral("Zwierzęta")}));
    EXPECT_EQ(newGame(0, 0), QStringLiteral("KIWI"));
}

TEST_F(Record, WynikiShowsEachCategoryAndTheWordsLostAndClearsThemAfterAQuestion) {
    start();
    // The four games are KOT lost, PIES won, KIWI lost and KOT won. That makes 2 wins and 2 losses
    // in all, with 2 and 1 of them in Zwierzęta and 0 and 1 in Owoce.
    newGame(1, 0);
    lose();
    newGame(1, 1);
    win();
    newGame(0, 0);
    lose();
    newGame(1, 0);
    win();
    choose(QStringLiteral("recordEntry"));
    RecordWindow& window = recordWindow();
    ASSERT_TRUE(window.isVisible());
    EXPECT_FALSE(mainWindow().inputEnabled());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Wyniki"));
    EXPECT_EQ(window.summary->text(), QStringLiteral("Wygrane: 2    Przegrane: 2"));

    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    QStringList rows;
    for (int i = 0; i < window.recordTable->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* category = window.recordTable->topLevelItem(i);
        EXPECT_TRUE(category->isExpanded());
        // A category row is read as name, wins and losses. The word rows below it are read as
        // word, date and practice state, from columns 0, 2 and 3.
        rows.append(QStringList{category->text(0), category->text(1), category->text(2)}.join(u'|'));
        for (int k = 0; k < category->childCount(); ++k) {
            const QTreeWidgetItem* word = category->child(k);
            rows.append(
                QStringList{QStringLiteral("  ") + word->text(0), word->text(2), word->text(3)}.join(u'|'));
        }
    }
    // PIES has no row because it was never lost. KOT has one of the two wins it needs after its
    // loss, hence 1 z 2, while KIWI has none yet.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Owoce|0|1"),
                                 QStringLiteral("  KIWI|") + today + QStringLiteral("|do powtórki"),
                                 QStringLiteral("Zwierzęta|2|1"),
                                 QStringLiteral("  KOT|") + today + QStringLiteral("|odgadnięte 1 z 2")}));

    {
        // The block limits the prepared answer to this one question; the next block sets up its
        // own. Cancel must leave both the table and the file as they were.
        MessageBoxes boxes({QMessageBox::Cancel});
        click(window.clearButton);
        ASSERT_EQ(boxes.seen.size(), 1u);
        EXPECT_EQ(boxes.seen[0].text, RecordWindow::kClearQuestion);
    }
    EXPECT_EQ(window.recordTable->topLevelItemCount(), 2);
    EXPECT_TRUE(QFileInfo::exists(dir.path() + u'/' + PlayerRecord::kFileName));
    {
        MessageBoxes boxes({QMessageBox::Ok});
        click(window.clearButton);
        ASSERT_EQ(boxes.seen.size(), 1u);
    }
    EXPECT_EQ(window.recordTable->topLevelItemCount(), 0);
    EXPECT_EQ(window.summary->text(), QStringLiteral("Nie ma jeszcze żadnych wyników."));
    EXPECT_FALSE(window.clearButton->isEnabled());
    // Clearing removes the record file itself and does not leave an empty one behind.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + u'/' + PlayerRecord::kFileName));

    QTest::keyClick(window.recordTable, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(mainWindow().inputEnabled());
    // A record cleared offers nothing in the menu.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Wszystkie kategorie*"), QStringLiteral("Owoce"),
                                      QStringLiteral("Zwierzęta")}));
}

TEST_F(Record, TheAdministratorsSwitchLeavesTheMenuAsItIsAndWritesNothing) {
    sharedSettingsFile = dir.path() + QStringLiteral("/xdg/Brenvale/Quellmar.reg");
    QDir().mkpath(QFileInfo(sharedSettingsFile).absolutePath());
    {
        // The inner block closes the file, which flushes the written bytes to disk before start()
        // runs.
        QFile f(sharedSettingsFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n"
            "\"Record\"=dword:00000000\r\n\"Locked:Record\"=dword:00000001\r\n\r\n");
    }
    start();
    newGame(1, 0);
    lose();
    // A lost game would otherwise add the practice and results entries. With Record stored as 0
    // and locked, the menu keeps its three entries.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Wszystkie kategorie*"), QStringLiteral("Owoce"),
                                      QStringLiteral("Zwierzęta")}));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + u'/' + PlayerRecord::kFileName));
}

}  // namespace
}  // namespace quellmar::test
