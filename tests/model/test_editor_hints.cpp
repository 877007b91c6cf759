#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "categories/WordList.h"
#include "game/Hints.h"
#include "game/KvtmlImport.h"
#include "game/WordImport.h"
#include "model/EditorSession.h"
#include "model/GameModel.h"
#include "sound/AudioSystem.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

// The hints of the editor's categories, followed through every operation of its session, as read
// back from the hint files.
class EditorHints : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("dom.kat=Dom"),
                        QStringLiteral("zwierzeta.kat=Zwierzęta")});
        dir.writeWords(QStringLiteral("dom.kat"), {QStringLiteral("DACH"), QStringLiteral("OKNO")});
        dir.writeWords(QStringLiteral("zwierzeta.kat"),
                       {QStringLiteral("KOT"), QStringLiteral("PIES"), QStringLiteral("PIES")});
        dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("MÓJ")});
    }
    // Opens the editor with the category described as `shown` at hand.
    void openAt(const QString& shown) {
        model.scanCategories();
        session.showFirst();
        ASSERT_GE(session.choose(shown), 0);
        session.openChosen();
    }
    qsizetype rowOf(const QString& word) const { return model.wordList().items().indexOf(word); }
    QString hintFile(const QString& wordFile) const { return dir.kat(hints::fileNameFor(wordFile)); }
    CategoryHints stored(const QString& wordFile) const { return hints::read(hintFile(wordFile)); }
    QString storedHint(const QString& wordFile, const QString& word) const {
        return stored(wordFile).hintOf(word);
    }

    test::ProgramDir dir;
    AudioSystem audio;
    GameModel model{GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio};
    EditorSession session{model};
};

TEST_F(EditorHints, AHintWrittenIsStoredBesideTheWordsAndTheWordFileKeepsItsBytes) {
    openAt(QStringLiteral("Zwierzęta"));
    const QByteArray words = dir.readKatFile(QStringLiteral("zwierzeta.kat"));
    EXPECT_FALSE(session.setHint(rowOf(QStringLiteral("KOT")), QStringLiteral("miauczy 😺")).has_value());
    EXPECT_EQ(session.hintOf(rowOf(QStringLiteral("KOT"))), QStringLiteral("miauczy 😺"));
    EXPECT_EQ(storedHint(QStringLiteral("zwierzeta.kat"), QStringLiteral("KOT")),
              QStringLiteral("miauczy 😺"));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("zwierzeta.kat")), words);
    // Both entries of a word entered twice share one hint.
    session.setHint(rowOf(QStringLiteral("PIES")), QStringLiteral("szczeka"));
    EXPECT_EQ(session.hintOf(rowOf(QStringLiteral("PIES")) + 1), QStringLiteral("szczeka"));
    EXPECT_EQ(session.hintCount(), 2);
    // Another category has hints of its own.
    openAt(QStringLiteral("Dom"));
    EXPECT_TRUE(session.hintOf(0).isEmpty());
    EXPECT_EQ(session.hintCount(), 0);
    EXPECT_FALSE(QFile::exists(hintFile(QStringLiteral("dom.kat"))));
    // An empty hint removes it; the last one gone takes the file along.
    openAt(QStringLiteral("Zwierzęta"));
    session.setHint(rowOf(QStringLiteral("KOT")), QString());
    session.setHint(rowOf(QStringLiteral("PIES")), QStringLiteral("  "));
    EXPECT_FALSE(QFile::exists(hintFile(QStringLiteral("zwierzeta.kat"))));
}

TEST_F(EditorHints, EveryWordOperationKeepsTheHintsInStep) {
    model.setSwitch(GameModel::Switch::WordDeletion, true);
    openAt(QStringLiteral("Zwierzęta"));
    session.setHint(rowOf(QStringLiteral("KOT")), QStringLiteral("miauczy"));
    session.setHint(rowOf(QStringLiteral("PIES")), QStringLiteral("szczeka"));
    // A word added with a hint brings it; one added without keeps the hint its twin has.
    EXPECT_FALSE(session.addWord(QStringLiteral("SOWA"), QStringLiteral("huka w nocy")).has_value());
    EXPECT_FALSE(session.addWord(QStringLiteral("KOT")).has_value());
    EXPECT_EQ(storedHint(QStringLiteral("zwierzeta.kat"), QStringLiteral("SOWA")),
              QStringLiteral("huka w nocy"));
    EXPECT_EQ(storedHint(QStringLiteral("zwierzeta.kat"), QStringLiteral("KOT")), QStringLiteral("miauczy"));

    struct Step {
        const char* deleted;
        bool hintStays;  // another entry of the word is left
    };
    const Step steps[] = {{"PIES", true}, {"PIES", false}, {"KOT", true}, {"KOT", false}, {"SOWA", false}};
    for (const Step& s : steps) {
        const QString word = QString::fromUtf8(s.deleted);
        SCOPED_TRACE(s.deleted);
        const qsizetype row = rowOf(word);
        ASSERT_GE(row, 0);
        const EditorSession::Deletion done = session.deleteWord(row);
        EXPECT_FALSE(done.notice.has_value());
        EXPECT_EQ(!storedHint(QStringLiteral("zwierzeta.kat"), word).isEmpty(), s.hintStays);
    }
    EXPECT_FALSE(QFile::exists(hintFile(QStringLiteral("zwierzeta.kat"))));
}

TEST_F(EditorHints, ADeletedCategoryTakesItsHintFileAndOneMadeAgainStartsWithout) {
    model.setSwitch(GameModel::Switch::CategoryDeletion, true);
    openAt(QStringLiteral("Zwierzęta"));
    session.setHint(rowOf(QStringLiteral("KOT")), QStringLiteral("miauczy"));
    ASSERT_TRUE(QFile::exists(hintFile(QStringLiteral("zwierzeta.kat"))));
    EXPECT_FALSE(session.deleteCategory().has_value());
    EXPECT_FALSE(QFile::exists(hintFile(QStringLiteral("zwierzeta.kat"))));
    EXPECT_FALSE(QFile::exists(dir.kat(QStringLiteral("zwierzeta.kat"))));

    // A hint file left by hand under a new category's name belongs to no category.
    hints::write(hintFile(QStringLiteral("las.kat")),
                 CategoryHints{{{QStringLiteral("DĄB"), QStringLiteral("stary")}}});
    model.scanCategories();
    session.showFirst();
    const EditorSession::Creation made =
        session.createCategory(QStringLiteral("las"), QStringLiteral("Las"), QStringLiteral("DĄB"));
    EXPECT_EQ(made.created, QStringLiteral("las.kat"));
    EXPECT_FALSE(QFile::exists(hintFile(QStringLiteral("las.kat"))));

    // A category found empty goes with its hints too.
    dir.writeKatFile(QStringLiteral("pusta.kat"), "");
    hints::write(hintFile(QStringLiteral("pusta.kat")),
                 CategoryHints{{{QStringLiteral("KOT"), QStringLiteral("x")}}});
    EXPECT_FALSE(session.removeEmptyCategory(QStringLiteral("pusta.kat")).has_value());
    EXPECT_FALSE(QFile::exists(hintFile(QStringLiteral("pusta.kat"))));
}

TEST_F(EditorHints, AListBroughtInBringsItsHintsToTheCategoryShownOrANewOne) {
    openAt(QStringLiteral("Zwierzęta"));
    session.setHint(rowOf(QStringLiteral("KOT")), QStringLiteral("miauczy"));
    session.setHint(rowOf(QStringLiteral("PIES")), QStringLiteral("szczeka"));
    // The list's hint replaces the word's; a word of the list without one keeps the old one.
    const EditorSession::Addition added = session.addImported(
        wordimport::fromText(QStringLiteral("kot;łowi myszy\npies\nżółw\tnosi dom\nmysz")));
    EXPECT_TRUE(added.notice.startsWith(QStringLiteral("Dodano do kategorii wyrazów: 4")));
    const CategoryHints after = stored(QStringLiteral("zwierzeta.kat"));
    EXPECT_EQ(after.hintOf(QStringLiteral("KOT")), QStringLiteral("łowi myszy"));
    EXPECT_EQ(after.hintOf(QStringLiteral("PIES")), QStringLiteral("szczeka"));
    EXPECT_EQ(after.hintOf(QStringLiteral("ŻÓŁW")), QStringLiteral("nosi dom"));
    EXPECT_TRUE(after.hintOf(QStringLiteral("MYSZ")).isEmpty());
    // The word file holds only words: every line of it is a word.
    const QByteArray words = dir.readKatFile(QStringLiteral("zwierzeta.kat"));
    EXPECT_FALSE(words.contains(';'));
    EXPECT_FALSE(words.contains('\t'));

    // A KVTML file held for a new category brings its hints along with its words.
    const QString file = dir.path() + QStringLiteral("/ptaki.kvtml");
    QFile kvtmlFile(file);
    ASSERT_TRUE(kvtmlFile.open(QIODevice::WriteOnly));
    kvtmlFile.write(
        "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><entries>"
        "<entry id=\"0\"><translation id=\"0\"><text>sowa</text><comment>huka</comment></translation></entry>"
        "<entry id=\"1\"><translation id=\"0\"><text>wróbel</text></translation>"
        "<translation id=\"1\"><text>sparrow</text></translation></entry></entries></kvtml>");
    kvtmlFile.close();
    ASSERT_FALSE(session.hold(wordimport::fromFile(file)).has_value());
    const EditorSession::Creation made =
        session.createCategory(QStringLiteral("ptaki"), QStringLiteral("Ptaki"), session.firstHeldWord());
    ASSERT_EQ(made.created, QStringLiteral("ptaki.kat"));
    EXPECT_EQ(storedHint(QStringLiteral("ptaki.kat"), QStringLiteral("SOWA")), QStringLiteral("huka"));
    EXPECT_EQ(storedHint(QStringLiteral("ptaki.kat"), QStringLiteral("WRÓBEL")), QStringLiteral("sparrow"));
    EXPECT_EQ(dir.readKatFile(QStringLiteral("ptaki.kat")),
              test::cp1250(QStringLiteral("SOWA\r\nWRÓBEL\r\n")));
}

TEST_F(EditorHints, TheFreeCountIsTheCategorysOwnAndKeptInRange) {
    openAt(QStringLiteral("Zwierzęta"));
    EXPECT_EQ(session.freeHintAfter(), CategoryHints::kDefaultFreeAfter);
    const std::pair<int, int> cases[] = {{0, 0}, {5, 5}, {12, 12}, {13, 12}, {-1, 0}};
    for (const auto& [set, kept] : cases) {
        SCOPED_TRACE(set);
        EXPECT_FALSE(session.setFreeHintAfter(set).has_value());
        EXPECT_EQ(session.freeHintAfter(), kept);
        EXPECT_EQ(stored(QStringLiteral("zwierzeta.kat")).freeAfterMisses, kept);
    }
    openAt(QStringLiteral("Dom"));
    EXPECT_EQ(session.freeHintAfter(), CategoryHints::kDefaultFreeAfter);
}

TEST_F(EditorHints, AHintFileThatCannotBeWrittenSaysSoAndChangesNothing) {
    openAt(QStringLiteral("Zwierzęta"));
    session.setHint(rowOf(QStringLiteral("KOT")), QStringLiteral("miauczy"));
    // A folder where the file's temporary copy would go cannot be had; a folder in the file's
    // place is the real cause of a refused rename.
    ASSERT_TRUE(QFile::remove(hintFile(QStringLiteral("zwierzeta.kat"))));
    ASSERT_TRUE(QDir().mkpath(hintFile(QStringLiteral("zwierzeta.kat"))));
    openAt(QStringLiteral("Zwierzęta"));
    const std::optional<QString> notice =
        session.setHint(rowOf(QStringLiteral("PIES")), QStringLiteral("szczeka"));
    ASSERT_TRUE(notice.has_value());
    EXPECT_TRUE(notice->startsWith(QStringLiteral("Nie udało się zapisać podpowiedzi !!!\r\r")));
    EXPECT_TRUE(session.hintOf(rowOf(QStringLiteral("PIES"))).isEmpty());
    // Adding a word with a hint still adds the word, and says the hint was not kept.
    const std::optional<QString> added = session.addWord(QStringLiteral("SOWA"), QStringLiteral("huka"));
    ASSERT_TRUE(added.has_value());
    EXPECT_TRUE(added->startsWith(QStringLiteral("Nie udało się zapisać podpowiedzi")));
    EXPECT_GE(rowOf(QStringLiteral("SOWA")), 0);
}

}  // namespace
}  // namespace quellmar
