/*
 * Checks word hints from the player's side and the editor's: when the strip with a hint appears
 * and what the hint costs, and how hints are typed, pasted or dropped into a category. A test
 * writes any hint file it needs before start(), reaches its state by clicks and keys, and then
 * compares the widgets with what hints::read() finds on disk. The numbers given to start() are the
 * draws in order, a category and then a word for each game. The editor tests play no game and call
 * start() without draws.
 */
#include <QAccessible>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QSpinBox>
#include <QUrl>

#include "EditorFixture.h"
#include "game/Hints.h"
#include "windows/HintColumn.h"
#include "windows/HintPanel.h"

namespace quellmar::test {
namespace {

// Sets up two categories of one word each, so a draw of the category already settles which word is
// played.
class HintWindows : public EditorTest {
  protected:
    void SetUp() override {
        // The index maps a file name to the name on show: the tests pick a category in the combo
        // box by the latter and find its files by the former.
        dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("zwierzeta.kat=Zwierzęta"),
                        QStringLiteral("uzytkownik.kat=Kategoria użytkownika")});
        dir.writeWords(QStringLiteral("zwierzeta.kat"), {QStringLiteral("KOT")});
        dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    }
    // Builds a fresh CategoryHints holding this one word, so it describes the whole hint file of
    // the category and adds nothing to an earlier one.
    void writeHint(const QString& wordFile, const QString& word, const QString& hint, int freeAfter = 3) {
        CategoryHints h;
        h.setHint(word, hint);
        h.setFreeAfter(freeAfter);
        hints::write(dir.kat(hints::fileNameFor(wordFile)), h);
    }
    HintPanel& panel() { return *mainWindow().hintPanel; }
    QSize clientSize() { return mainWindow().size(); }
};

TEST_F(HintWindows, TheStripShowsOnlyForACategoryWithHintsAndTheWindowGrowsByIt) {
    writeHint(QStringLiteral("zwierzeta.kat"), QStringLiteral("KOT"), QStringLiteral("miauczy"));
    // The draw picks the category first, then the word: 0 is "uzytkownik.kat", 1 "zwierzeta.kat".
    start({0, 0, 1, 0, 0, 0});
    // No game has been drawn yet, so no category can bring the strip up and the window has its
    // plain size.
    const QSize own(MainWindow::kClientWidth, MainWindow::kClientHeight);
    EXPECT_EQ(clientSize(), own);
    EXPECT_FALSE(panel().isVisible());

    // Uses the first pair of draws, 0 and 0.
    click(mainWindow().newGameButton);  // DOM, a category without hints
    EXPECT_EQ(mainWindow().categoryName->text(), QStringLiteral("Kategoria użytkownika"));
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(clientSize(), own);

    // Uses the second pair, 1 and 0.
    click(mainWindow().newGameButton);  // KOT, with its hint
    EXPECT_EQ(mainWindow().categoryName->text(), QStringLiteral("Zwierzęta"));
    EXPECT_TRUE(panel().isVisible());
    // Only the height grows, by the strip's share; the width must stay as it was.
    EXPECT_EQ(clientSize(), own + QSize(0, HintPanel::kExtraHeight));
    EXPECT_TRUE(mainWindow().rect().contains(panel().geometry()));
    EXPECT_TRUE(panel().hintButton->isEnabled());
    // The 3 is the default freeAfter of writeHint(); with no miss yet the hint still has its
    // price.
    EXPECT_EQ(panel().hintText->text(),
              QStringLiteral("Podpowiedź kosztuje jeden błąd (po 3 błędach nic nie kosztuje)."));

    click(mainWindow().newGameButton);  // DOM again: the strip goes, the window is its own size
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(clientSize(), own);
}

TEST_F(HintWindows, F3ShowsTheHintAtOneMissAndAScreenReaderReadsIt) {
    writeHint(QStringLiteral("zwierzeta.kat"), QStringLiteral("KOT"), QStringLiteral("miauczy 😺"));
    start({1, 0});
    click(mainWindow().newGameButton);
    ASSERT_TRUE(panel().isVisible());
    // The key goes to the window itself, so the hint button needs no focus for it.
    QTest::keyClick(&mainWindow(), Qt::Key_F3);
    EXPECT_EQ(panel().hintText->text(), QStringLiteral("miauczy 😺"));
    EXPECT_FALSE(panel().hintButton->isEnabled());
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(panel().hintText);
    ASSERT_NE(shown, nullptr);
    // The name puts "Podpowiedź:" before the hint so that a listener knows what is being read; the
    // description is the bare text.
    EXPECT_EQ(shown->text(QAccessible::Name), QStringLiteral("Podpowiedź: miauczy 😺"));
    EXPECT_EQ(shown->text(QAccessible::Description), QStringLiteral("miauczy 😺"));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(panel().hintButton)->state().disabled);
    // The miss it cost shows as any miss does.
    EXPECT_EQ(mainWindow().missesLabel->text(), QStringLiteral("Błędy: 1/13"));
    EXPECT_EQ(visibleStages(), 1);
    // Typed letters still guess.
    playLetters(QStringLiteral("KOT"));
    // The paid miss does not end the game or use up a letter: K, O and T still win it.
    EXPECT_EQ(mainWindow().session().state(), GameSession::State::Won);
    EXPECT_EQ(panel().hintText->text(), QStringLiteral("miauczy 😺"));
}

TEST_F(HintWindows, TheHintButtonIsFreeOnceTheMissesReachTheCountAndIdleWhileAToolWindowIsOpen) {
    writeHint(QStringLiteral("zwierzeta.kat"), QStringLiteral("KOT"), QStringLiteral("miauczy"), 1);
    start({1, 0});
    click(mainWindow().newGameButton);
    // A is not in KOT, so this is the first miss, and with freeAfter at 1 the hint is free from
    // here on.
    clickLetter(QStringLiteral("A"));
    EXPECT_EQ(panel().hintText->text(), QStringLiteral("Podpowiedź nic nie kosztuje."));
    click(mainWindow().optionsButton);
    ASSERT_TRUE(optionsWindow().isVisible());
    // Called directly instead of clicked, so it is the request itself that must be refused while
    // the options are open.
    panel().askForHint();
    EXPECT_FALSE(mainWindow().session().hintOffer().shown);
    optionsWindow().close();
    QCoreApplication::processEvents();
    click(panel().hintButton);
    EXPECT_EQ(panel().hintText->text(), QStringLiteral("miauczy"));
    // Still the one miss from the letter A: the hint added none.
    EXPECT_EQ(mainWindow().missesLabel->text(), QStringLiteral("Błędy: 1/13"));
}

TEST_F(HintWindows, TheEditorsHintColumnOpensBesideItAndWritesTheSelectedWordsHint) {
    start();
    openEditor();
    CategoryEditor& e = editor();
    const QSize own(508, 449);
    EXPECT_EQ(e.size(), own);
    // Kept for the end of the test: opening the column may shift the window to fit the screen, and
    // closing it must put the window back.
    const QPoint place = e.pos();
    // The column exists only while it is open: the pointer is null before the first click and null
    // again after closing, so its controls may be used only in between.
    EXPECT_EQ(e.hintColumn->column, nullptr);
    EXPECT_EQ(e.hintColumn->toggleButton->text(), QStringLiteral("Podpowiedzi »"));

    click(e.hintColumn->toggleButton);
    HintColumn& c = *e.hintColumn;
    ASSERT_NE(c.column, nullptr);
    EXPECT_EQ(e.size(), own + QSize(HintColumn::kWidth, 0));
    // Grown, it still fits the screen.
    EXPECT_LE(e.frameGeometry().right(), e.screen()->availableGeometry().right());
    EXPECT_TRUE(e.rect().contains(c.column->geometry()));
    EXPECT_TRUE(e.rect().contains(e.buttonPanel->geometry()));
    // The editor's own controls stay where they are.
    EXPECT_EQ(e.okButton->geometry(), QRect(408, 11, 89, 30));
    EXPECT_EQ(e.controlsFrame->geometry(), QRect(296, 0, 209, 397));

    typeInCombo(QStringLiteral("Zwierzęta"));
    EXPECT_FALSE(c.hintEdit->isEnabled());  // no word selected
    selectWord(0);
    EXPECT_EQ(c.selectedWordLabel->text(), QStringLiteral("KOT"));
    EXPECT_TRUE(c.hintEdit->isEnabled());
    c.hintEdit->setText(QStringLiteral("miauczy"));
    click(c.saveHintButton);
    // Read back from disk, since the label alone would not show that the hint was saved.
    EXPECT_EQ(hints::read(dir.kat(QStringLiteral("zwierzeta.kat.podpowiedzi"))).hintOf(QStringLiteral("KOT")),
              QStringLiteral("miauczy"));
    EXPECT_EQ(c.hintCountLabel->text(), QStringLiteral("Wyrazów z podpowiedzią: 1"));
    // The spin box has no save button: a change of its value is written at once, beside the hint
    // already stored.
    c.freeAfterSpin->setValue(5);
    EXPECT_EQ(hints::read(dir.kat(QStringLiteral("zwierzeta.kat.podpowiedzi"))).freeAfterMisses, 5);

    // Another category shows its own.
    typeInCombo(QStringLiteral("Kategoria użytkownika"));
    selectWord(0);
    EXPECT_EQ(c.selectedWordLabel->text(), QStringLiteral("DOM"));
    EXPECT_TRUE(c.hintEdit->text().isEmpty());
    // No hint file was written for this category, so the column falls back to the default and must
    // not carry over the 5 set before.
    EXPECT_EQ(c.freeAfterSpin->value(), CategoryHints::kDefaultFreeAfter);

    // A hint typed and not yet saved is kept when the column closes.
    c.hintEdit->setText(QStringLiteral("stoi na dachu"));
    // Closing the column saves the pending text, though saveHintButton was not pressed for it.
    click(c.toggleButton);
    EXPECT_EQ(e.size(), own);
    EXPECT_EQ(e.pos(), place);
    EXPECT_EQ(
        hints::read(dir.kat(QStringLiteral("uzytkownik.kat.podpowiedzi"))).hintOf(QStringLiteral("DOM")),
        QStringLiteral("stoi na dachu"));
    EXPECT_EQ(c.column, nullptr);
    // 402 + 47 = 449, so the panel again ends at the bottom of the original window.
    EXPECT_EQ(e.buttonPanel->geometry(), QRect(0, 402, 505, 47));
}

TEST_F(HintWindows, APastedListBringsItsHintsAndTheWordFileGetsOnlyTheWords) {
    start();
    openEditor();
    typeInCombo(QStringLiteral("Zwierzęta"));
    MessageBoxes boxes;
    // One line for each form: a semicolon before the hint, a tab before the hint, and a word with
    // no hint.
    QGuiApplication::clipboard()->setText(QStringLiteral("sowa;huka nocą\r\npies\tszczeka\r\nmysz\r\n"));
    editor().newWordEdit->setFocus();
    QTest::keyClick(editor().newWordEdit, Qt::Key_V, Qt::ControlModifier);
    // The box may come after the key event has returned, so this waits for it, at most 50 times 20
    // ms, which is one second.
    for (int i = 0; i < 50 && boxes.seen.empty(); ++i) {
        QTest::qWait(20);
    }
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(boxes.seen[0].text.startsWith(QStringLiteral("Dodano do kategorii wyrazów: 3")));
    EXPECT_TRUE(editor().newWordEdit->text().isEmpty());
    const CategoryHints stored = hints::read(dir.kat(QStringLiteral("zwierzeta.kat.podpowiedzi")));
    EXPECT_EQ(stored.hintOf(QStringLiteral("SOWA")), QStringLiteral("huka nocą"));
    EXPECT_EQ(stored.hintOf(QStringLiteral("PIES")), QStringLiteral("szczeka"));
    // Three words came in but MYSZ had no hint, so it gets no entry here.
    EXPECT_EQ(stored.byWord.size(), 2);
    // The words are stored in capitals and in order, with KOT from SetUp() kept among them and no
    // hint text behind any of them.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("zwierzeta.kat")),
              cp1250(QStringLiteral("KOT\r\nMYSZ\r\nPIES\r\nSOWA\r\n")));
}

TEST_F(HintWindows, AKvtmlFileDroppedOnTheListBringsItsWordsAndHints) {
    start();
    openEditor();
    typeInCombo(QStringLiteral("Zwierzęta"));
    const QString path = dir.path() + QStringLiteral("/ptaki.kvtml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text element gives the word and the comment element its hint.
    file.write(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kvtml version=\"2.0\"><entries>"
        "<entry id=\"0\"><translation id=\"0\"><text>sowa</text><comment>huka nocą</comment>"
        "</translation></entry></entries></kvtml>");
    // Closed before the drop, so that all the bytes are in the file when the editor reads it.
    file.close();
    MessageBoxes boxes;
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = editor().wordListView->geometry().center();
    // Qt offers a drag before it delivers the drop, so the enter event goes first. Both events
    // only point to the mime data and do not own it.
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor(), &enter);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor(), &dropped);
    for (int i = 0; i < 50 && boxes.seen.empty(); ++i) {
        QTest::qWait(20);
    }
    // Deleted only after the wait, so the data outlives the whole import.
    delete data;
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(boxes.seen[0].text.startsWith(QStringLiteral("Dodano do kategorii wyrazów: 1")));
    EXPECT_EQ(words(), (QStringList{QStringLiteral("KOT"), QStringLiteral("SOWA")}));
    EXPECT_EQ(
        hints::read(dir.kat(QStringLiteral("zwierzeta.kat.podpowiedzi"))).hintOf(QStringLiteral("SOWA")),
        QStringLiteral("huka nocą"));
}

}  // namespace
}  // namespace quellmar::test
