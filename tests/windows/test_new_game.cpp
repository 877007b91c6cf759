#include <QDir>
#include <QFile>

#include "WindowFixture.h"
#include "categories/SortedList.h"

namespace quellmar::test {
namespace {

using NewGame = WindowTest;

void expectNoCategories(TForm1& f, int blanks) {
    EXPECT_FALSE(f.Panel4->isEnabled());
    EXPECT_FALSE(f.SpeedButton1->isEnabled());
    EXPECT_FALSE(f.SpeedButton3->isEnabled());
    EXPECT_TRUE(f.SpeedButton2->isEnabled());
    EXPECT_TRUE(f.SpeedButton4->isEnabled());
    EXPECT_TRUE(f.KoniecP->isVisible());
    EXPECT_EQ(f.Lab1->text(), QString(blanks, u' ') + QStringLiteral("Brak plików z kategoriami !!!"));
    EXPECT_EQ(f.Lab2->text(), QString());
    EXPECT_EQ(f.Lab3->text(), QString(blanks, u' ') + QStringLiteral("Program zostanie zamknięty"));
    EXPECT_TRUE(f.SpeedButton38->isVisible());
    EXPECT_FALSE(f.SpeedButton38->isEnabled());
    EXPECT_TRUE(f.SpeedButton39->isVisible());
    EXPECT_EQ(f.SpeedButton39->text(), QStringLiteral("OK"));
}

TEST_F(NewGame, MissingKatIsVariantAAndChangesNothingElse) {
    start();
    click(form().SpeedButton1);
    expectNoCategories(form(), 7);
    EXPECT_EQ(visibleStages(), 13);  // the start pictures stay
    EXPECT_EQ(slotLetters(), QString(17, u'W'));
    EXPECT_FALSE(QFile::exists(dir.kat()));
    // "Nowa gra" is disabled now; only "OK" ends the program.
    click(form().SpeedButton1);
    expectNoCategories(form(), 7);
    click(form().SpeedButton39);
    EXPECT_FALSE(form().isVisible());
}

TEST_F(NewGame, EmptyKatThatCannotHoldTheDefaultIsVariantB) {
    dir.makeKat();
    // A link to nowhere stands where the default category would be written.
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/nowhere/uzytkownik.kat"),
                            dir.kat(QStringLiteral("uzytkownik.kat"))));
    start();
    click(form().SpeedButton1);
    expectNoCategories(form(), 8);
    EXPECT_EQ(visibleStages(), 0);  // the reset ran
    EXPECT_EQ(slotLetters(), QString(17, u'_'));
    EXPECT_TRUE(form().NazwaKatLab->text().isEmpty());
}

TEST_F(NewGame, OnlyCategoryEmptyIsVariantCWithAnEmptyCategoryName) {
    dir.writeKatFile(QStringLiteral("uzytkownik.kat"), "");
    start();
    click(form().SpeedButton1);
    expectNoCategories(form(), 7);
    EXPECT_TRUE(form().NazwaKatLab->text().isEmpty());
    EXPECT_EQ(visibleStages(), 0);
}

TEST_F(NewGame, EmptyWritableKatStartsFromTheDefaultCategory) {
    dir.makeKat();
    start();
    click(form().SpeedButton1);
    EXPECT_FALSE(form().KoniecP->isVisible());
    EXPECT_EQ(form().NazwaKatLab->text(), QStringLiteral("Kategoria użytkownika"));
    // Position 0 of the sorted built-in words.
    EXPECT_EQ(form().game().puzzleWord(), QStringLiteral("AUTOBUS"));
    EXPECT_TRUE(QFile::exists(dir.kat(QStringLiteral("uzytkownik.kat"))));
    // Made visible for the end panel to come, which is hidden while playing.
    EXPECT_FALSE(form().SpeedButton38->isHidden());
    EXPECT_EQ(form().SpeedButton39->text(), QStringLiteral("NIE"));
}

TEST_F(NewGame, AbandoningAGameStartsAFreshOneWithAnotherWord) {
    dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("uzytkownik.kat=Moje")});
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT"), QStringLiteral("PIES")});
    start({0});  // the generator always says 0: the second game must still avoid KOT
    click(form().SpeedButton1);
    EXPECT_EQ(form().game().puzzleWord(), QStringLiteral("KOT"));
    playLetters(QStringLiteral("KAB"));
    EXPECT_EQ(visibleStages(), 2);
    click(form().SpeedButton1);
    EXPECT_EQ(form().game().puzzleWord(), QStringLiteral("PIES"));
    EXPECT_EQ(form().NazwaKatLab->text(), QStringLiteral("Moje"));
    EXPECT_EQ(visibleStages(), 0);
    EXPECT_FALSE(form().Im[13]->isVisible());
    EXPECT_EQ(form().game().missCount(), 0);
    EXPECT_EQ(form().statystyka3->text(), QStringLiteral("Błędy: 0/13"));
    EXPECT_EQ(slotLetters(), QStringLiteral("PIES") + QString(13, u'_'));
    EXPECT_EQ(revealed(), QStringLiteral("____"));
    for (SpeedButton* b : form().letterButtons) {
        EXPECT_TRUE(b->isEnabled());
    }
}

TEST_F(NewGame, WonAndLostLeadToTheNextGameByTakOrNowaGra) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT"), QStringLiteral("PIES")});
    start({0});
    click(form().SpeedButton1);
    playLetters(QStringLiteral("KOT"));  // won
    EXPECT_TRUE(form().KoniecP->isVisible());
    click(form().SpeedButton38);  // "Tak"
    EXPECT_FALSE(form().KoniecP->isVisible());
    EXPECT_EQ(form().game().puzzleWord(), QStringLiteral("PIES"));
    playLetters(QStringLiteral("ABCDFGHJKLMNO"));  // lost
    EXPECT_EQ(form().Lab2->text(), QStringLiteral("PIES"));
    click(form().SpeedButton1);  // "Nowa gra"
    EXPECT_FALSE(form().KoniecP->isVisible());
    EXPECT_EQ(form().game().puzzleWord(), QStringLiteral("KOT"));
}

TEST_F(NewGame, NieAndZakonczEndTheProgram) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
    start();
    click(form().SpeedButton1);
    playLetters(QStringLiteral("KOT"));
    click(form().SpeedButton39);  // "NIE"
    EXPECT_FALSE(form().isVisible());

    form().show();
    click(form().SpeedButton5);  // "Zakończ", in the middle of nothing
    EXPECT_FALSE(form().isVisible());
}

TEST_F(NewGame, KategorieOpensOnlyBetweenGames) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
    start();
    click(form().SpeedButton1);
    click(form().SpeedButton3);
    EXPECT_FALSE(kategorie().isVisible());
    playLetters(QStringLiteral("KOT"));
    click(form().SpeedButton3);
    EXPECT_TRUE(kategorie().isVisible());
    EXPECT_FALSE(form().formEnabled());
    EXPECT_EQ(kategorie().lbPliki().items(), QStringList{QStringLiteral("uzytkownik.kat")});
}

}  // namespace
}  // namespace quellmar::test
