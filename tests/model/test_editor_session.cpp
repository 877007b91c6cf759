/*
 * Drives the category editor's session without a window, over small category files written afresh
 * for each test. A scan loads the folder into the model, choosing by typed text settles which
 * category is at hand, and opening it brings its words in, so word operations have to come after
 * those steps. Showing the first category does the choosing and opening in one go. The session
 * answers with notices and flags rather than dialogs, and the tests set these against the exact
 * bytes left in the word files and in kat.ini.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>

#include "categories/CategoryEditing.h"
#include "categories/WordList.h"
#include "errors/Errors.h"
#include "model/EditorSession.h"
#include "model/GameModel.h"
#include "sound/AudioSystem.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

// The editor's workflow over a category folder of the test's own, as the editor drives it.
class Editor : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("dom.kat=Dom"),
                        QStringLiteral("zwierzeta.kat=Zwierzęta"), QStringLiteral("pusta.kat=Pusta")});
        dir.writeWords(QStringLiteral("dom.kat"), {QStringLiteral("DACH"), QStringLiteral("OKNO")});
        dir.writeWords(QStringLiteral("zwierzeta.kat"), {QStringLiteral("KOT"), QStringLiteral("PIES")});
        // The index names this category but its file has no bytes, which is how the tests get a
        // category that opens without words.
        dir.writeKatFile(QStringLiteral("pusta.kat"), "");
        // Left out of the index on purpose: with no description to show, this category appears
        // under its file name.
        dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("MÓJ")});
    }
    // As the editor opens: a scan, then the first category at hand.
    EditorSession::Overview open() {
        // The model is a fixture member, built before SetUp writes the files, so without this scan
        // it would not know the categories. Calling it again later picks up what a test has
        // changed on disk.
        model.scanCategories();
        return session.showFirst();
    }
    QStringList names() const {
        QStringList shown;
        // Read through the item model's display data, as a view attached to it would read it.
        const QAbstractItemModel* list = session.categoryNames();
        for (int row = 0; row < list->rowCount(); ++row) {
            shown.append(list->index(row, 0).data().toString());
        }
        return shown;
    }

    // The order of these members matters: the model takes its paths from dir and uses audio, and
    // the session works on the model. Each is built after what it needs and destroyed before it.
    test::ProgramDir dir;
    AudioSystem audio;
    GameModel model{GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio};
    EditorSession session{model};
};

TEST_F(Editor, TheNamesAreTheCategoryListRowForRowAndTypedTextChoosesButForCase) {
    const EditorSession::Overview first = open();
    // Letter case does not count in the order: by plain character codes the lower-case
    // "uzytkownik.kat" would come after "Zwierzęta", not before it.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Dom"), QStringLiteral("Pusta"),
                                    QStringLiteral("uzytkownik.kat"), QStringLiteral("Zwierzęta")}));
    EXPECT_EQ(first.title, QStringLiteral("Dom"));
    EXPECT_EQ(first.firstEntry, QStringLiteral("Dom"));
    EXPECT_TRUE(session.hasCategory());
    EXPECT_EQ(session.currentFile(), QStringLiteral("dom.kat"));

    struct Case {
        const char* typed;
        // The row expected from choose(); -1 means that nothing is chosen, and the file is then
        // not looked at.
        int row;
        const char* file;
    };
    const Case cases[] = {
        {"zwierzęta", 3, "zwierzeta.kat"},
        {"ZWIERZĘTA", 3, "zwierzeta.kat"},
        {"Zwierz", -1, ""},         // only a whole name chooses
        {"zwierzeta.kat", -1, ""},  // a described category goes by its description
        {"UZYTKOWNIK.KAT", 2, "uzytkownik.kat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int row = session.choose(QString::fromUtf8(c.typed));
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(session.hasCategory(), c.row >= 0);
        if (row >= 0) {
            // True would mean a category without words; both files reached here hold at least one.
            EXPECT_FALSE(session.openChosen());
            EXPECT_EQ(session.currentFile(), QString::fromUtf8(c.file));
            EXPECT_EQ(session.rowOf(QString::fromUtf8(c.file)), c.row);
        } else {
            // A failed choice also lets go of the words the case before had opened. Adding a word
            // then does nothing and gives no notice, so a missing notice does not prove that a
            // word was stored.
            EXPECT_TRUE(session.wordsEmpty());
            EXPECT_FALSE(session.addWord(QStringLiteral("KOŃ")).has_value());
        }
    }
    // No word went anywhere while nothing was chosen.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("uzytkownik.kat")), test::cp1250(QStringLiteral("MÓJ\r\n")));
}

TEST_F(Editor, AnEmptyCategoryIsFoundWhenChosenAndRemovedWithItsIndexLine) {
    open();
    ASSERT_EQ(session.choose(QStringLiteral("Pusta")), 1);
    EXPECT_TRUE(session.openChosen());
    EXPECT_TRUE(
        EditorSession::emptyCategoryNotice().startsWith(QStringLiteral("Wybrana kategoria nie zawiera")));
    EXPECT_FALSE(session.removeEmptyCategory(session.currentFile()).has_value());
    EXPECT_FALSE(QFile::exists(dir.kat(QStringLiteral("pusta.kat"))));
    // Scanned again, so the list is rebuilt from the folder instead of being the one shown before
    // the removal.
    open();
    EXPECT_FALSE(names().contains(QStringLiteral("Pusta")));
}

TEST_F(Editor, DeletionsHoldTheStoredRightsWhateverAsks) {
    const QByteArray house = dir.readKatFile(QStringLiteral("dom.kat"));
    model.setSwitch(GameModel::Switch::WordDeletion, false);
    model.setSwitch(GameModel::Switch::CategoryDeletion, false);
    open();
    EXPECT_FALSE(session.mayDeleteWords());
    // A refusal is silent: the notice is as empty as after a deletion that worked. Only the
    // unchanged bytes of the file, compared below, tell the two apart.
    const EditorSession::Deletion refused = session.deleteWord(0);
    EXPECT_FALSE(refused.notice.has_value());
    EXPECT_FALSE(session.deleteCategory().has_value());
    EXPECT_EQ(dir.readKatFile(QStringLiteral("dom.kat")), house);

    model.setSwitch(GameModel::Switch::WordDeletion, true);
    model.setSwitch(GameModel::Switch::CategoryDeletion, true);
    // Row 0 serves for both deletions: once DACH is gone, OKNO moves up from row 1 to row 0.
    EXPECT_FALSE(session.deleteWord(0).notice.has_value());  // DACH
    EXPECT_EQ(dir.readKatFile(QStringLiteral("dom.kat")), test::cp1250(QStringLiteral("OKNO\r\n")));
    // The last word gone, the category is to be removed.
    EXPECT_TRUE(session.deleteWord(0).nowEmpty);
    EXPECT_FALSE(session.deleteCategory().has_value());
    EXPECT_FALSE(QFile::exists(dir.kat(QStringLiteral("dom.kat"))));
}

TEST_F(Editor, CreatingACategoryAnswersWithItsFileOrWhyNot) {
    open();
    struct Case {
        const char* name;
        const char* description;
        const char* starts;  // the notice's start; empty: made
    };
    // The first case has a new description and fails on its file name alone, as dom.kat exists.
    const Case refused[] = {
        {"dom", "Dom i ogród", "Kategoria „dom” już istnieje (plik dom.kat)"},
        {"ogrod", "Zwierzęta", ""},  // a description shown already: refused, whatever its text
        {"zły:plik", "Opis", ""},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        const EditorSession::Creation made = session.createCategory(
            QString::fromUtf8(c.name), QString::fromUtf8(c.description), QStringLiteral("GRUSZA"));
        // An empty file name is what marks a refusal. A notice alone does not, since a category
        // made from a held list comes with one too.
        EXPECT_TRUE(made.created.isEmpty());
        ASSERT_TRUE(made.notice.has_value());
        EXPECT_TRUE(made.notice->startsWith(QString::fromUtf8(c.starts)));
    }
    const QByteArray index = dir.readKatFile(QStringLiteral("kat.ini"));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), index);

    // A held list makes the category with all its words, and its notice follows.
    ImportedWords list;
    // Deliberately out of alphabetical order: the first held word is the first of the list,
    // JABŁOŃ, while the file written below is sorted and starts with GRUSZA.
    list.words = WordBatch{QStringLiteral("JABŁOŃ"), QStringLiteral("GRUSZA"), QStringLiteral("ŚLIWA")};
    list.empty = 1;
    EXPECT_FALSE(session.hold(list).has_value());
    EXPECT_EQ(session.heldCount(), 3);
    EXPECT_EQ(session.firstHeldWord(), QStringLiteral("JABŁOŃ"));
    // The word passed equals the first held word, and that makes the session use the whole list.
    // All three words are stored, and the list is then let go.
    const EditorSession::Creation made =
        session.createCategory(QStringLiteral("sad"), QStringLiteral("Sad"), QStringLiteral("JABŁOŃ"));
    EXPECT_EQ(made.created, QStringLiteral("sad.kat"));
    ASSERT_TRUE(made.notice.has_value());
    EXPECT_TRUE(made.notice->startsWith(QStringLiteral("Dodano do kategorii wyrazów: 3 !!!")));
    EXPECT_FALSE(session.holdsWords());
    EXPECT_EQ(dir.readKatFile(QStringLiteral("sad.kat")),
              test::cp1250(QStringLiteral("GRUSZA\r\nJABŁOŃ\r\nŚLIWA\r\n")));
    EXPECT_TRUE(dir.readKatFile(QStringLiteral("kat.ini")).endsWith("sad.kat=Sad\r\n"));

    // A word typed over the first one makes a category of that one word.
    EXPECT_FALSE(session.hold(list).has_value());
    // DĄB differs from the held JABŁOŃ, so the three held words stay out of the file and no notice
    // about added words follows.
    const EditorSession::Creation single =
        session.createCategory(QStringLiteral("las"), QStringLiteral("Las"), QStringLiteral("DĄB"));
    EXPECT_EQ(single.created, QStringLiteral("las.kat"));
    EXPECT_FALSE(single.notice.has_value());
    EXPECT_EQ(dir.readKatFile(QStringLiteral("las.kat")), test::cp1250(QStringLiteral("DĄB\r\n")));
}

TEST_F(Editor, ACategoryThatCannotBeWrittenLeavesTheIndexAndTheHeldList) {
    open();
    // A folder stands where the new word file would go.
    ASSERT_TRUE(QDir().mkpath(dir.kat(QStringLiteral("sad.kat"))));
    // Taken just before the attempt, to show that a failed word file leaves no index line pointing
    // to it.
    const QByteArray index = dir.readKatFile(QStringLiteral("kat.ini"));
    ImportedWords list;
    list.words = WordBatch{QStringLiteral("JABŁOŃ"), QStringLiteral("GRUSZA")};
    ASSERT_FALSE(session.hold(list).has_value());
    // The name has a capital while the folder in the way is sad.kat, so where file names are
    // case-sensitive the two meet only if the name is lowered first.
    const EditorSession::Creation made =
        session.createCategory(QStringLiteral("Sad"), QStringLiteral("Sad"), QStringLiteral("JABŁOŃ"));
    EXPECT_TRUE(made.created.isEmpty());
    ASSERT_TRUE(made.notice.has_value());
    EXPECT_EQ(dir.readKatFile(QStringLiteral("kat.ini")), index);
    // Both words are still held, so another name can be tried without bringing the list in again.
    EXPECT_EQ(session.heldCount(), 2);
}

TEST_F(Editor, AListBroughtInNeedsACategoryAndSaysWhatItAdded) {
    ImportedWords list;
    list.words = WordBatch{QStringLiteral("KOT"), QStringLiteral("KOŃ")};
    // Only a count for the notice: the line it stands for is not among the words.
    list.notOnKeyboard = 1;
    // Nothing at hand: nothing added, and nothing to show again.
    open();
    // open() has already put the first category at hand; a name that matches nothing takes it away
    // again.
    ASSERT_EQ(session.choose(QStringLiteral("Nic takiego")), -1);
    const EditorSession::Addition none = session.addImported(list);
    EXPECT_FALSE(none.reselect);
    EXPECT_TRUE(none.notice.startsWith(QStringLiteral("Nie wybrano kategorii !!!")));

    ASSERT_EQ(session.choose(QStringLiteral("Zwierzęta")), 3);
    session.openChosen();
    const EditorSession::Addition added = session.addImported(list);
    EXPECT_TRUE(added.reselect);
    // Of the two words added, KOT was there before, so it counts in the 2 and again in the 1 added
    // once more. The single skipped line appears twice, as the total and under its reason.
    EXPECT_EQ(
        added.notice,
        QStringLiteral("Dodano do kategorii wyrazów: 2 !!!\r\rSpośród nich już były w kategorii (dodano je "
                       "ponownie): 1. Pominięto wierszy: 1 – z literą Q, V lub X (litery, których nie ma "
                       "na klawiaturze gry): 1."));
    // The second KOT is kept beside the first. KOŃ comes before KOT by the Polish alphabet; by
    // cp1250 byte values Ń would sort after T.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("zwierzeta.kat")),
              test::cp1250(QStringLiteral("KOŃ\r\nKOT\r\nKOT\r\nPIES\r\n")));
}

}  // namespace
}  // namespace quellmar
