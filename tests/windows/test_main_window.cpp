/*
 * Plays a letter-guessing word game through its real main window and checks the labels, slots,
 * pictures and end panel together with the session state behind them. Tests that need a known word
 * write it to uzytkownik.kat before the game that draws from it, so the draw has only one playable
 * outcome. Input arrives as clicks, synthetic key or input-method events, or events sent to the
 * native window, depending on which part of the routing is under test. The end panel links the
 * games: it covers the keyboard before the first game and after each finished one, and its buttons
 * start the next.
 */
#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "WindowFixture.h"
#include "windows/ErrorReport.h"

namespace quellmar::test {
namespace {

using MainWindowTest = WindowTest;

TEST_F(MainWindowTest, StartsWithTheInvitationOverTheKeyboardAndTheWinPicture) {
    start();
    MainWindow& f = mainWindow();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Quellmar 2.0"));
    EXPECT_EQ(f.size(), QSize(721, 378));
    // Equal minimum and maximum sizes mean the window cannot be resized, so the fixed pixel
    // positions checked in these tests hold.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    for (FlatButton* b :
         {f.newGameButton, f.aboutButton, f.categoriesButton, f.optionsButton, f.quitButton}) {
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    }
    EXPECT_EQ(f.categoryHeading->text(), QStringLiteral("Kategoria:"));
    for (QLabel* l : {f.categoryName, f.wordLengthLabel, f.remainingLabel, f.missesLabel}) {
        EXPECT_TRUE(l->text().isEmpty());
    }
    EXPECT_EQ(f.endMessage->text(), QStringLiteral("  Aby rozpocząć kliknij przycisk"));
    EXPECT_EQ(f.endWord->text(), QStringLiteral("Nowa gra"));
    EXPECT_TRUE(f.endQuestion->text().startsWith(QString(39, u' ') + QStringLiteral("www.")));
    EXPECT_NE(f.endQuestion->text().at(39), u' ');
    EXPECT_TRUE(f.endPanel->isVisible());
    EXPECT_EQ(f.endPanel->geometry(), f.keyboard->geometry());
    // The keyboard is enabled here and merely covered by the panel. After a finished game it is
    // both covered and disabled.
    EXPECT_TRUE(f.keyboard->isEnabled());
    EXPECT_FALSE(f.yesButton->isVisible());
    EXPECT_FALSE(f.noButton->isVisible());
    EXPECT_EQ(f.noButton->text(), QStringLiteral("Nie"));
    EXPECT_EQ(f.slotCover->geometry(), QRect(19, 8, 673, 41));
    // Before the first game all 17 slots hold the placeholder W, hidden under the cover.
    EXPECT_EQ(slotLetters(), QString(17, u'W'));
    EXPECT_EQ(visibleStages(), 13);
    EXPECT_TRUE(f.winPicture->isVisible());
    // The win picture lies above every stage and the background.
    EXPECT_EQ(f.picturePanel->childAt(f.stagePictures[1]->geometry().center()), f.winPicture);
    // The end panel lies above the keyboard: a click there never reaches a letter button.
    EXPECT_EQ(f.childAt(f.keyboard->geometry().center()) == f.letterButtons[0], false);
}

TEST_F(MainWindowTest, SeparatorsAreOnePixelLines) {
    start();
    const std::pair<QWidget*, QRect> lines[] = {
        {mainWindow().findChild<QWidget*>(QStringLiteral("categorySeparator")), QRect(320, 8, 1, 41)},
        {aboutWindow().findChild<QWidget*>(QStringLiteral("separator")), QRect(8, 160, 353, 1)}};
    for (const auto& [line, geometry] : lines) {
        // findChild gives null when no child has that object name, so the test must stop before
        // the geometry is read.
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->geometry(), geometry) << line->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, StartDecodesOnlyThePicturesAPlayerSees) {
    start();
    // repaint() paints at once instead of queuing an update, so decoding triggered by painting has
    // happened before the checks.
    mainWindow().repaint();
    EXPECT_TRUE(mainWindow().gallowsPicture->isDecoded());
    EXPECT_TRUE(mainWindow().winPicture->isDecoded());
    // All 13 stages count as visible at the start, but the win picture hides them. Being visible
    // must therefore not be enough to decode a stage.
    for (int k = 0; k < 13; ++k) {
        EXPECT_FALSE(mainWindow().stagePictures[size_t(k)]->isDecoded()) << "stage " << k + 1;
    }
}

TEST_F(MainWindowTest, LaysOutTheKeyboardInPolishAlphabeticalOrder) {
    start();
    // The 32 letters leave out Q, V and X. Guesses and words containing those have no button to
    // match.
    const QString letters = QStringLiteral("AĄBCĆDEĘFGHIJKLŁMNŃOÓPRSŚTUWYZŹŻ");
    for (int i = 0; i < 32; ++i) {
        FlatButton* b = mainWindow().letterButtons[size_t(i)];
        EXPECT_EQ(b->text(), letters.mid(i, 1));
        // Eight buttons fill a row, 48 pixels apart across and 40 down. Ł has index 15, so column
        // 7 of row 1: x is 36 + 336 = 372 and y is 8 + 40 = 48.
        EXPECT_EQ(b->geometry(), QRect(36 + 48 * (i % 8), 8 + 40 * (i / 8), 40, 33));
    }
    EXPECT_EQ(mainWindow().letterButton(QStringLiteral("Ą"))->objectName(), QStringLiteral("letterButtonĄ"));
    EXPECT_EQ(mainWindow().findChild<FlatButton*>(QStringLiteral("letterButtonŻ")),
              mainWindow().letterButtons[31]);
}

TEST_F(MainWindowTest, ShowWordLaysOutTheSlotsAndTheCover) {
    struct Case {
        QString word;
        int coverLeft;
        int coverWidth;
    };
    // The cover's left edge is 21 + 39 * n and its right end stays at 693. Five letters give 21 +
    // 195 = 216 and a width of 693 - 216 = 477; the full 17 letters leave only 9 pixels.
    const Case cases[] = {{QStringLiteral("OK"), 99, 594},
                          {QStringLiteral("ŻABKA"), 216, 477},
                          {QStringLiteral("KONSTANTYNOPOLITA"), 684, 9}};
    start();
    for (const Case& c : cases) {
        // A new game whose only word is the one under test: the draw hands it to showWord.
        dir.writeWords(QStringLiteral("uzytkownik.kat"), {c.word});
        // The previous case's game is still unfinished here. Starting over must read the rewritten
        // file again and reset the counters, slots and cover.
        mainWindow().startNewGame();
        const auto n = int(c.word.size());
        EXPECT_EQ(mainWindow().slotCover->geometry(), QRect(c.coverLeft, 8, c.coverWidth, 41));
        // The cover starts right after the last slot of the word.
        EXPECT_EQ(mainWindow().slotCover->x(),
                  mainWindow().letterSlots[size_t(n - 1)]->geometry().right() + 1);
        EXPECT_EQ(mainWindow().wordLengthLabel->text(), QStringLiteral("Hasło ma liter: %1").arg(n));
        EXPECT_EQ(mainWindow().remainingLabel->text(), QStringLiteral("Pozostało: %1").arg(n));
        EXPECT_EQ(mainWindow().missesLabel->text(), QStringLiteral("Błędy: 0/13"));
        // The slots hold the whole word from the start, with underscores in the unused ones, while
        // revealed() shows only what the player sees. For OK that is "OK" plus 15 underscores
        // against "__".
        EXPECT_EQ(slotLetters(), c.word + QString(17 - n, u'_'));
        EXPECT_EQ(revealed(), QString(n, u'_'));
        EXPECT_EQ(mainWindow().session().game().puzzleWord(), c.word);
    }
}

TEST_F(MainWindowTest, PlayingToAWin) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("ANANAS")});
    start();
    click(mainWindow().newGameButton);
    EXPECT_FALSE(mainWindow().categoriesButton->isEnabled());
    clickLetter(QStringLiteral("N"));
    // N stands at the second and fourth place of ANANAS, so one guess uncovers two slots and
    // leaves 6 - 2 = 4.
    EXPECT_EQ(revealed(), QStringLiteral("_N_N__"));
    EXPECT_EQ(mainWindow().remainingLabel->text(), QStringLiteral("Pozostało: 4"));
    EXPECT_FALSE(mainWindow().letterButton(QStringLiteral("N"))->isEnabled());
    clickLetter(QStringLiteral("E"));
    EXPECT_EQ(mainWindow().missesLabel->text(), QStringLiteral("Błędy: 1/13"));
    EXPECT_EQ(visibleStages(), 1);
    EXPECT_FALSE(mainWindow().letterButton(QStringLiteral("E"))->isEnabled());
    clickLetter(QStringLiteral("N"));  // a disabled button does nothing
    // The size is 2 after the single letter N, so it counts uncovered places, not distinct
    // letters. A repeated guess must not add to it.
    EXPECT_EQ(mainWindow().session().game().hitLetters().size(), 2);
    // A uncovers three places and S the last one, which takes the remaining count from 4 to 0 and
    // ends the game.
    playLetters(QStringLiteral("AS"));
    EXPECT_EQ(revealed(), QStringLiteral("ANANAS"));
    EXPECT_EQ(mainWindow().remainingLabel->text(), QStringLiteral("Pozostało: 0"));
    EXPECT_EQ(mainWindow().missesLabel->text(), QStringLiteral("Błędy: 1/13"));
    EXPECT_EQ(mainWindow().endMessage->text(), QStringLiteral("Gratuluję. Odgadłeś hasło"));
    EXPECT_EQ(mainWindow().endWord->text(), QString());
    EXPECT_EQ(mainWindow().endQuestion->text(), QStringLiteral("Czy chcesz sprubować jeszcze raz ?"));
    EXPECT_TRUE(mainWindow().endPanel->isVisible());
    EXPECT_FALSE(mainWindow().keyboard->isEnabled());
    EXPECT_TRUE(mainWindow().categoriesButton->isEnabled());
    EXPECT_TRUE(mainWindow().winPicture->isVisible());
    EXPECT_TRUE(mainWindow().yesButton->isVisible() && mainWindow().yesButton->isEnabled());
    // The same button reads "Nie" before the first game, "NIE" after a finished one and "OK" when
    // there is no word to play.
    EXPECT_EQ(mainWindow().noButton->text(), QStringLiteral("NIE"));
}

// "Tak" lies over the keyboard: the second half of a double-click on it lands on the letter
// button under it once the new game has begun, and must not count as a guess.
TEST_F(MainWindowTest, DoubleClickOnYesStartsOneGameAndGuessesNothing) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
    start();
    click(mainWindow().newGameButton);
    playLetters(QStringLiteral("KOT"));
    ASSERT_TRUE(mainWindow().yesButton->isVisible());
    QWidget* top = mainWindow().window();
    const QPoint at = mainWindow().yesButton->mapTo(top, mainWindow().yesButton->rect().center());
    // childAt searches only the keyboard's own children, so it finds the letter button even though
    // the end panel covers it.
    QWidget* under = mainWindow().keyboard->childAt(mainWindow().keyboard->mapFrom(top, at));
    ASSERT_NE(under, nullptr);  // a letter button lies under "Tak"
    // The events go to the native window, so Qt picks the receiver of each press by what lies
    // under the pointer at that moment. Sending them to the button itself would bypass the case
    // under test.
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_FALSE(mainWindow().endPanel->isVisible());
    // The letter under "Tak" could be a hit or a miss, so both counts are checked. A guess would
    // also have disabled its button.
    EXPECT_EQ(mainWindow().session().game().missCount(), 0);
    EXPECT_TRUE(mainWindow().session().game().hitLetters().isEmpty());
    EXPECT_TRUE(under->isEnabled()) << under->objectName().toStdString();
}

TEST_F(MainWindowTest, PlayingToALoss) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("ŻÓŁW")});
    start();
    click(mainWindow().newGameButton);
    clickLetter(QStringLiteral("Ż"));
    // Thirteen letters, none of them in ŻÓŁW: L and Ł are different letters.
    const QString misses = QStringLiteral("ABCDEFGHIJKLM");
    for (int i = 0; i < 13; ++i) {
        // Checked before each click, so the panel must still be hidden after 12 misses and may
        // appear only with the 13th.
        EXPECT_FALSE(mainWindow().endPanel->isVisible());
        clickLetter(misses.mid(i, 1));
        EXPECT_EQ(visibleStages(), i + 1);
        EXPECT_EQ(mainWindow().missesLabel->text(), QStringLiteral("Błędy: %1/13").arg(i + 1));
    }
    EXPECT_EQ(mainWindow().endMessage->text(), QStringLiteral("Niestety przegrałeś.  Hasło to:"));
    EXPECT_EQ(mainWindow().endWord->text(), QStringLiteral("ŻÓŁW"));
    EXPECT_EQ(mainWindow().endQuestion->text(), QStringLiteral("Czy chcesz sprubować jeszcze raz ?"));
    EXPECT_TRUE(mainWindow().stagePictures[12]->isVisible());
    EXPECT_FALSE(mainWindow().winPicture->isVisible());
    EXPECT_FALSE(mainWindow().keyboard->isEnabled());
    EXPECT_TRUE(mainWindow().categoriesButton->isEnabled());
    // Letters never guessed stay hidden in their slots.
    EXPECT_EQ(revealed(), QStringLiteral("Ż___"));
    // The buttons keep their own states under the disabled keyboard.
    EXPECT_FALSE(mainWindow().letterButton(QStringLiteral("Ó"))->testAttribute(Qt::WA_ForceDisabled));
    // isEnabled() would be false for both letters, since children of a disabled widget are
    // disabled too. WA_ForceDisabled tells whether the button itself was disabled: A was guessed,
    // Ó was not.
    EXPECT_TRUE(mainWindow().letterButton(QStringLiteral("A"))->testAttribute(Qt::WA_ForceDisabled));
}

// Text typed on the physical keyboard, as the window gets it from a key or from an input method.
void typeKey(QWidget& w, const QString& text, Qt::Key key = Qt::Key_unknown,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The event is sent straight to the widget, whatever has the focus. With the default
    // Key_unknown only the text identifies the letter, as for ż.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&w, &release);
}
void commitText(QWidget& w, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(&w, &event);
}

TEST_F(MainWindowTest, TypedLettersGuessAsTheirButtonsWouldAndNoKeyEndsTheGame) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("ŻÓŁW")});
    start();
    MainWindow& w = mainWindow();
    // Before the first game the end panel is up: no key plays, Enter answers nothing.
    typeKey(w, QStringLiteral("w"), Qt::Key_W);
    typeKey(w, QStringLiteral("\r"), Qt::Key_Return);
    EXPECT_TRUE(w.session().game().puzzleWord().isEmpty());

    click(w.newGameButton);
    typeKey(w, QStringLiteral("ż"));
    EXPECT_EQ(revealed(), QStringLiteral("Ż___"));
    EXPECT_FALSE(w.letterButton(QStringLiteral("Ż"))->isEnabled());
    // The commit holds two characters, o and a combining acute. They must be composed into the
    // single letter ó before the guess can match the word.
    commitText(w, QStringLiteral("o\u0301"));  // a dead acute, then o
    EXPECT_EQ(revealed(), QStringLiteral("ŻÓ__"));
    for (const QString& nothing :
         {QStringLiteral("q"), QStringLiteral("X"), QStringLiteral("7"), QStringLiteral(" ")}) {
        typeKey(w, nothing);
    }
    typeKey(w, QStringLiteral("\x1b"), Qt::Key_Escape);
    // L has a button and is not in the word, so Ctrl+L would cost a miss if the modifier were
    // ignored.
    typeKey(w, QStringLiteral("l"), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w.session().game().missCount(), 0);
    typeKey(w, QStringLiteral("A"), Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(w.session().game().missCount(), 1);
    EXPECT_FALSE(w.letterButton(QStringLiteral("A"))->isEnabled());
    typeKey(w, QStringLiteral("a"), Qt::Key_A);  // guessed already
    EXPECT_EQ(w.session().game().missCount(), 1);
    EXPECT_EQ(w.missesLabel->text(), QStringLiteral("Błędy: 1/13"));

    // While a tool window is up the keys belong to it.
    click(w.optionsButton);
    ASSERT_TRUE(optionsWindow().isVisible());
    // ł is in the word, so a guess let through would show at once. The same key counts after the
    // options window closes.
    typeKey(w, QStringLiteral("ł"));
    EXPECT_EQ(revealed(), QStringLiteral("ŻÓ__"));
    optionsWindow().close();

    typeKey(w, QStringLiteral("ł"));
    typeKey(w, QStringLiteral("W"), Qt::Key_W, Qt::ShiftModifier);
    ASSERT_TRUE(w.endPanel->isVisible());
    EXPECT_EQ(w.endMessage->text(), QStringLiteral("Gratuluję. Odgadłeś hasło"));
    // The game is won, so a letter that would otherwise be a miss must leave the count at 1, and
    // Escape must not close the window.
    typeKey(w, QStringLiteral("b"));
    typeKey(w, QStringLiteral("\x1b"), Qt::Key_Escape);
    EXPECT_EQ(w.session().game().missCount(), 1);
    EXPECT_TRUE(w.isVisible());
    // Enter answers "Tak": the next game begins.
    typeKey(w, QStringLiteral("\r"), Qt::Key_Return);
    EXPECT_FALSE(w.endPanel->isVisible());
    EXPECT_EQ(w.session().game().missCount(), 0);
    EXPECT_TRUE(w.letterButton(QStringLiteral("A"))->isEnabled());
}

TEST_F(MainWindowTest, EnterDoesNotAnswerTheOkThatEndsTheProgram) {
    start();
    click(mainWindow().newGameButton);  // no Kat: only "OK" is offered, and it ends the program
    ASSERT_EQ(mainWindow().noButton->text(), QStringLiteral("OK"));
    // These keys go through the native window to whichever widget has the focus. A focused button
    // would take Space as a click, which here would end the program.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space}) {
        QTest::keyClick(mainWindow().windowHandle(), key);
    }
    EXPECT_TRUE(mainWindow().isVisible());
}

// A word with a character that has no letter button could only be lost: it is never played.
TEST_F(MainWindowTest, AWordWithAKeylessCharacterIsNeverPlayed) {
    // Four of the words contain Q, V or X, which leaves KOT as the only playable one.
    dir.writeWords(QStringLiteral("uzytkownik.kat"),
                   {QStringLiteral("TAXI"), QStringLiteral("VOLVO"), QStringLiteral("QUIZ"),
                    QStringLiteral("KOT"), QStringLiteral("XERO")});
    start();
    click(mainWindow().newGameButton);
    // A single game could draw KOT by chance, so three are played. The other words have four or
    // five letters, so the three blanks already expose a wrong draw.
    for (int game = 0; game < 3; ++game) {
        SCOPED_TRACE(game);
        EXPECT_EQ(revealed(), QStringLiteral("___"));
        playLetters(QStringLiteral("KOT"));
        EXPECT_EQ(revealed(), QStringLiteral("KOT"));
        ASSERT_TRUE(mainWindow().endPanel->isVisible());
        EXPECT_EQ(mainWindow().endMessage->text(), QStringLiteral("Gratuluję. Odgadłeś hasło"));
        click(mainWindow().yesButton);
    }
}

}  // namespace
}  // namespace quellmar::test
