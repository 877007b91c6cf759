/*
 * Drives the main window through its new-game button and checks where each start leads: to an
 * ending without categories, to the built-in default category, or to a game that is abandoned, won
 * or lost. The tests lay out the files they need before start(), then click and read the widgets
 * and the session. The starts that find nothing to play share expectNoCategories and differ in the
 * blanks before the text and in whether the board was reset.
 */
#include <QDir>
#include <QFile>

#include "WindowFixture.h"
#include "categories/SortedList.h"

namespace quellmar::test {
namespace {

using NewGame = WindowTest;

// Checks the ending shown when no word can be played. Both answer buttons stay visible, but the
// first is greyed and the second is relabelled OK. The blanks are the exact number of spaces
// before both messages, 7 or 8 depending on the case, so the text comparison also tells those
// cases apart.
void expectNoCategories(MainWindow& f, int blanks) {
    EXPECT_FALSE(f.keyboard->isEnabled());
    EXPECT_FALSE(f.newGameButton->isEnabled());
    EXPECT_FALSE(f.categoriesButton->isEnabled());
    EXPECT_TRUE(f.aboutButton->isEnabled());
    EXPECT_TRUE(f.optionsButton->isEnabled());
    EXPECT_TRUE(f.endPanel->isVisible());
    EXPECT_EQ(f.endMessage->text(), QString(blanks, u' ') + QStringLiteral("Brak plików z kategoriami !!!"));
    EXPECT_EQ(f.endWord->text(), QString());
    EXPECT_EQ(f.endQuestion->text(), QString(blanks, u' ') + QStringLiteral("Program zostanie zamknięty"));
    EXPECT_TRUE(f.yesButton->isVisible());
    EXPECT_FALSE(f.yesButton->isEnabled());
    EXPECT_TRUE(f.noButton->isVisible());
    EXPECT_EQ(f.noButton->text(), QStringLiteral("OK"));
}

TEST_F(NewGame, MissingKatIsVariantAAndChangesNothingElse) {
    start();
    click(mainWindow().newGameButton);
    expectNoCategories(mainWindow(), 7);
    EXPECT_EQ(visibleStages(), 13);  // the start pictures stay
    // All 17 slots still hold the W they show before a first game, so the click ended before the
    // reset that would turn them into underscores.
    EXPECT_EQ(slotLetters(), QString(17, u'W'));
    EXPECT_FALSE(QFile::exists(dir.kat()));
    // "Nowa gra" is disabled now; only "OK" ends the program.
    click(mainWindow().newGameButton);
    expectNoCategories(mainWindow(), 7);
    click(mainWindow().noButton);
    EXPECT_FALSE(mainWindow().isVisible());
}

TEST_F(NewGame, EmptyKatThatCannotHoldTheDefaultIsVariantB) {
    // The folder has to exist for the link to be created in it. Writing through the link would
    // have to create its target, which fails because the folder nowhere does not exist.
    dir.makeKat();
    // A link to nowhere stands where the default category would be written.
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/nowhere/uzytkownik.kat"),
                            dir.kat(QStringLiteral("uzytkownik.kat"))));
    start();
    click(mainWindow().newGameButton);
    expectNoCategories(mainWindow(), 8);
    EXPECT_EQ(visibleStages(), 0);  // the reset ran
    EXPECT_EQ(slotLetters(), QString(17, u'_'));
    EXPECT_TRUE(mainWindow().categoryName->text().isEmpty());
}

TEST_F(NewGame, OnlyCategoryEmptyIsVariantCWithAnEmptyCategoryName) {
    dir.writeKatFile(QStringLiteral("uzytkownik.kat"), "");
    start();
    click(mainWindow().newGameButton);
    expectNoCategories(mainWindow(), 7);
    // The category file exists and is listed by name nowhere on the board: a category without
    // words must not leave its name on the label.
    EXPECT_TRUE(mainWindow().categoryName->text().isEmpty());
    EXPECT_EQ(visibleStages(), 0);
}

// Words that cannot be won are no words to play: the game ends as for an empty category.
TEST_F(NewGame, OnlyKeylessWordsAreAsNoWords) {
    // TAXI needs an X and VOLVO a V, letters without a key, so neither word can be chosen and the
    // category counts as empty.
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("TAXI"), QStringLiteral("VOLVO")});
    start();
    click(mainWindow().newGameButton);
    expectNoCategories(mainWindow(), 7);
    EXPECT_TRUE(mainWindow().categoryName->text().isEmpty());
}

TEST_F(NewGame, EmptyWritableKatStartsFromTheDefaultCategory) {
    dir.makeKat();
    start();
    click(mainWindow().newGameButton);
    EXPECT_FALSE(mainWindow().endPanel->isVisible());
    EXPECT_EQ(mainWindow().categoryName->text(), QStringLiteral("Kategoria użytkownika"));
    // Position 0 of the sorted built-in words.
    EXPECT_EQ(mainWindow().session().game().puzzleWord(), QStringLiteral("AUTOBUS"));
    EXPECT_TRUE(QFile::exists(dir.kat(QStringLiteral("uzytkownik.kat"))));
    // Made visible for the end panel to come, which is hidden while playing.
    EXPECT_FALSE(mainWindow().yesButton->isHidden());
    // The ending without categories labels this same button OK; once a game has started it reads
    // NIE.
    EXPECT_EQ(mainWindow().noButton->text(), QStringLiteral("NIE"));
}

TEST_F(NewGame, AbandoningAGameStartsAFreshOneWithAnotherWord) {
    dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("uzytkownik.kat=Moje")});
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT"), QStringLiteral("PIES")});
    start({0});  // the generator always says 0: the second game must still avoid KOT
    click(mainWindow().newGameButton);
    EXPECT_EQ(mainWindow().session().game().puzzleWord(), QStringLiteral("KOT"));
    // K is in KOT but A and B are not, so two misses show two stages.
    playLetters(QStringLiteral("KAB"));
    EXPECT_EQ(visibleStages(), 2);
    click(mainWindow().newGameButton);
    EXPECT_EQ(mainWindow().session().game().puzzleWord(), QStringLiteral("PIES"));
    EXPECT_EQ(mainWindow().categoryName->text(), QStringLiteral("Moje"));
    EXPECT_EQ(visibleStages(), 0);
    EXPECT_FALSE(mainWindow().winPicture->isVisible());
    EXPECT_EQ(mainWindow().session().game().missCount(), 0);
    EXPECT_EQ(mainWindow().missesLabel->text(), QStringLiteral("Błędy: 0/13"));
    // PIES takes 4 of the 17 slots and the other 13 hold underscores. The slots carry the letters
    // from the start of the game, while revealed() still gives four underscores because nothing
    // has been guessed.
    EXPECT_EQ(slotLetters(), QStringLiteral("PIES") + QString(13, u'_'));
    EXPECT_EQ(revealed(), QStringLiteral("____"));
    // K, A and B were pressed in the abandoned game, so their keys must be usable again too.
    for (FlatButton* b : mainWindow().letterButtons) {
        EXPECT_TRUE(b->isEnabled());
    }
}

TEST_F(NewGame, WonAndLostLeadToTheNextGameByTakOrNowaGra) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT"), QStringLiteral("PIES")});
    // With the generator at 0 the words run KOT, PIES, KOT: a new game passes over the word just
    // played, but an earlier one may return.
    start({0});
    click(mainWindow().newGameButton);
    playLetters(QStringLiteral("KOT"));  // won
    EXPECT_TRUE(mainWindow().endPanel->isVisible());
    click(mainWindow().yesButton);  // "Tak"
    EXPECT_FALSE(mainWindow().endPanel->isVisible());
    EXPECT_EQ(mainWindow().session().game().puzzleWord(), QStringLiteral("PIES"));
    playLetters(QStringLiteral("ABCDFGHJKLMNO"));  // lost
    EXPECT_EQ(mainWindow().endWord->text(), QStringLiteral("PIES"));
    click(mainWindow().newGameButton);  // "Nowa gra"
    EXPECT_FALSE(mainWindow().endPanel->isVisible());
    EXPECT_EQ(mainWindow().session().game().puzzleWord(), QStringLiteral("KOT"));
}

TEST_F(NewGame, NieAndZakonczEndTheProgram) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
    start();
    click(mainWindow().newGameButton);
    playLetters(QStringLiteral("KOT"));
    click(mainWindow().noButton);  // "NIE"
    EXPECT_FALSE(mainWindow().isVisible());

    // The previous click closed the window. It is shown again so that the last check proves that
    // quitButton closes it.
    mainWindow().show();
    click(mainWindow().quitButton);  // "Zakończ", in the middle of nothing
    EXPECT_FALSE(mainWindow().isVisible());
}

TEST_F(NewGame, KategorieOpensOnlyBetweenGames) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
    start();
    click(mainWindow().newGameButton);
    // The word is still being guessed, so this click must leave the editor closed; the same click
    // after the win opens it.
    click(mainWindow().categoriesButton);
    EXPECT_FALSE(categoryEditor().isVisible());
    playLetters(QStringLiteral("KOT"));
    click(mainWindow().categoriesButton);
    EXPECT_TRUE(categoryEditor().isVisible());
    EXPECT_FALSE(mainWindow().inputEnabled());
    EXPECT_EQ(model().categoryList().items(), QStringList{QStringLiteral("uzytkownik.kat")});
}

}  // namespace
}  // namespace quellmar::test
