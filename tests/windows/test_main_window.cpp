#include <QCheckBox>
#include <QKeyEvent>

#include "WindowFixture.h"
#include "windows/ErrorReport.h"

namespace quellmar::test {
namespace {

using MainWindow = WindowTest;

TEST_F(MainWindow, StartsWithTheInvitationOverTheKeyboardAndTheWinPicture) {
    start();
    TForm1& f = form();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Quellmar 2.0"));
    EXPECT_EQ(f.size(), QSize(721, 378));
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    for (SpeedButton* b : {f.SpeedButton1, f.SpeedButton2, f.SpeedButton3, f.SpeedButton4, f.SpeedButton5}) {
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    }
    EXPECT_EQ(f.Label1->text(), QStringLiteral("Kategoria:"));
    for (QLabel* l : {f.NazwaKatLab, f.statystyka1, f.statystyka2, f.statystyka3}) {
        EXPECT_TRUE(l->text().isEmpty());
    }
    EXPECT_EQ(f.Lab1->text(), QStringLiteral("  Aby rozpocząć kliknij przycisk"));
    EXPECT_EQ(f.Lab2->text(), QStringLiteral("Nowa gra"));
    EXPECT_TRUE(f.Lab3->text().startsWith(QString(39, u' ') + QStringLiteral("www.")));
    EXPECT_NE(f.Lab3->text().at(39), u' ');
    EXPECT_TRUE(f.KoniecP->isVisible());
    EXPECT_EQ(f.KoniecP->geometry(), f.Panel4->geometry());
    EXPECT_TRUE(f.Panel4->isEnabled());
    EXPECT_FALSE(f.SpeedButton38->isVisible());
    EXPECT_FALSE(f.SpeedButton39->isVisible());
    EXPECT_EQ(f.SpeedButton39->text(), QStringLiteral("Nie"));
    EXPECT_EQ(f.zakrywacz->geometry(), QRect(19, 8, 673, 41));
    EXPECT_EQ(slotLetters(), QString(17, u'W'));
    EXPECT_EQ(visibleStages(), 13);
    EXPECT_TRUE(f.Im[13]->isVisible());
    // The win picture lies above every stage and the background.
    EXPECT_EQ(f.Panel1->childAt(f.Im[1]->geometry().center()), f.Im[13]);
    // The end panel lies above the keyboard: a click there never reaches a letter button.
    EXPECT_EQ(f.childAt(f.Panel4->geometry().center()) == f.letterButtons[0], false);
}

TEST_F(MainWindow, StartDecodesOnlyThePicturesAPlayerSees) {
    start();
    form().repaint();
    EXPECT_TRUE(form().Tlo->isDecoded());
    EXPECT_TRUE(form().Im[13]->isDecoded());
    for (int k = 0; k < 13; ++k) {
        EXPECT_FALSE(form().Im[size_t(k)]->isDecoded()) << "Im" << k + 1;
    }
}

TEST_F(MainWindow, LaysOutTheKeyboardInPolishAlphabeticalOrder) {
    start();
    const QString letters = QStringLiteral("AĄBCĆDEĘFGHIJKLŁMNŃOÓPRSŚTUWYZŹŻ");
    for (int i = 0; i < 32; ++i) {
        SpeedButton* b = form().letterButtons[size_t(i)];
        EXPECT_EQ(b->text(), letters.mid(i, 1));
        EXPECT_EQ(b->geometry(), QRect(36 + 48 * (i % 8), 8 + 40 * (i / 8), 40, 33));
    }
    EXPECT_EQ(form().letterButton(QStringLiteral("Ą"))->objectName(), QStringLiteral("SpeedButton8"));
    EXPECT_EQ(form().letterButton(QStringLiteral("Ż"))->objectName(), QStringLiteral("SpeedButton36"));
    EXPECT_EQ(form().letterButton(QStringLiteral("G"))->objectName(), QStringLiteral("SpeedButton33"));
}

TEST_F(MainWindow, ShowWordLaysOutTheSlotsAndTheCover) {
    struct Case {
        QString word;
        int coverLeft;
        int coverWidth;
    };
    const Case cases[] = {{QStringLiteral("OK"), 99, 594},
                          {QStringLiteral("ŻABKA"), 216, 477},
                          {QStringLiteral("KONSTANTYNOPOLITA"), 684, 9}};
    start();
    for (const Case& c : cases) {
        // A new game whose only word is the one under test: the draw hands it to ShowWord.
        dir.writeWords(QStringLiteral("uzytkownik.kat"), {c.word});
        form().SpeedButton1Click();
        const auto n = int(c.word.size());
        EXPECT_EQ(form().zakrywacz->geometry(), QRect(c.coverLeft, 8, c.coverWidth, 41));
        // The cover starts right after the last slot of the word.
        EXPECT_EQ(form().zakrywacz->x(), form().L[size_t(n - 1)]->geometry().right() + 1);
        EXPECT_EQ(form().statystyka1->text(), QStringLiteral("Hasło ma liter: %1").arg(n));
        EXPECT_EQ(form().statystyka2->text(), QStringLiteral("Pozostało: %1").arg(n));
        EXPECT_EQ(form().statystyka3->text(), QStringLiteral("Błędy: 0/13"));
        EXPECT_EQ(slotLetters(), c.word + QString(17 - n, u'_'));
        EXPECT_EQ(revealed(), QString(n, u'_'));
        EXPECT_EQ(form().game().puzzleWord(), c.word);
    }
}

TEST_F(MainWindow, PlayingToAWin) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("ANANAS")});
    start();
    click(form().SpeedButton1);
    EXPECT_FALSE(form().SpeedButton3->isEnabled());
    clickLetter(QStringLiteral("N"));
    EXPECT_EQ(revealed(), QStringLiteral("_N_N__"));
    EXPECT_EQ(form().statystyka2->text(), QStringLiteral("Pozostało: 4"));
    EXPECT_FALSE(form().letterButton(QStringLiteral("N"))->isEnabled());
    clickLetter(QStringLiteral("E"));
    EXPECT_EQ(form().statystyka3->text(), QStringLiteral("Błędy: 1/13"));
    EXPECT_EQ(visibleStages(), 1);
    EXPECT_FALSE(form().letterButton(QStringLiteral("E"))->isEnabled());
    clickLetter(QStringLiteral("N"));  // a disabled button does nothing
    EXPECT_EQ(form().game().hitLetters().size(), 2);
    playLetters(QStringLiteral("AS"));
    EXPECT_EQ(revealed(), QStringLiteral("ANANAS"));
    EXPECT_EQ(form().statystyka2->text(), QStringLiteral("Pozostało: 0"));
    EXPECT_EQ(form().statystyka3->text(), QStringLiteral("Błędy: 1/13"));
    EXPECT_EQ(form().Lab1->text(), QStringLiteral("Gratuluję. Odgadłeś hasło"));
    EXPECT_EQ(form().Lab2->text(), QString());
    EXPECT_EQ(form().Lab3->text(), QStringLiteral("Czy chcesz sprubować jeszcze raz ?"));
    EXPECT_TRUE(form().KoniecP->isVisible());
    EXPECT_FALSE(form().Panel4->isEnabled());
    EXPECT_TRUE(form().SpeedButton3->isEnabled());
    EXPECT_TRUE(form().Im[13]->isVisible());
    EXPECT_TRUE(form().SpeedButton38->isVisible() && form().SpeedButton38->isEnabled());
    EXPECT_EQ(form().SpeedButton39->text(), QStringLiteral("NIE"));
}

TEST_F(MainWindow, PlayingToALoss) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("ŻÓŁW")});
    start();
    click(form().SpeedButton1);
    clickLetter(QStringLiteral("Ż"));
    const QString misses = QStringLiteral("ABCDEFGHIJKLM");
    for (int i = 0; i < 13; ++i) {
        EXPECT_FALSE(form().KoniecP->isVisible());
        clickLetter(misses.mid(i, 1));
        EXPECT_EQ(visibleStages(), i + 1);
        EXPECT_EQ(form().statystyka3->text(), QStringLiteral("Błędy: %1/13").arg(i + 1));
    }
    EXPECT_EQ(form().Lab1->text(), QStringLiteral("Niestety przegrałeś.  Hasło to:"));
    EXPECT_EQ(form().Lab2->text(), QStringLiteral("ŻÓŁW"));
    EXPECT_EQ(form().Lab3->text(), QStringLiteral("Czy chcesz sprubować jeszcze raz ?"));
    EXPECT_TRUE(form().Im[12]->isVisible());
    EXPECT_FALSE(form().Im[13]->isVisible());
    EXPECT_FALSE(form().Panel4->isEnabled());
    EXPECT_TRUE(form().SpeedButton3->isEnabled());
    // Letters never guessed stay hidden in their slots.
    EXPECT_EQ(revealed(), QStringLiteral("Ż___"));
    // The buttons keep their own states under the disabled keyboard.
    EXPECT_FALSE(form().letterButton(QStringLiteral("Ó"))->testAttribute(Qt::WA_ForceDisabled));
    EXPECT_TRUE(form().letterButton(QStringLiteral("A"))->testAttribute(Qt::WA_ForceDisabled));
}

TEST_F(MainWindow, PhysicalKeysDoNothing) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
    start();
    click(form().SpeedButton1);
    for (Qt::Key key : {Qt::Key_K, Qt::Key_O, Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape}) {
        QTest::keyClick(form().windowHandle(), key);
    }
    EXPECT_EQ(form().game().missCount(), 0);
    EXPECT_TRUE(form().game().hitLetters().isEmpty());
    EXPECT_TRUE(form().isVisible());
}

TEST_F(MainWindow, WordWithAKeylessCharacterCanOnlyBeLost) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("TAXI")});
    start();
    click(form().SpeedButton1);
    playLetters(QStringLiteral("TAI"));
    EXPECT_EQ(revealed(), QStringLiteral("TA_I"));
    EXPECT_FALSE(form().KoniecP->isVisible());
    EXPECT_EQ(form().statystyka2->text(), QStringLiteral("Pozostało: 1"));
}

}  // namespace
}  // namespace quellmar::test
