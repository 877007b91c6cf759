/*
 * Plays the game and works its windows without a mouse: by Tab, Space, Enter, Esc and Ctrl keys,
 * by typed or composed letters, and through the accessibility interfaces a screen reader uses. The
 * key helpers send to whichever widget has the focus at that moment, so a window must be active
 * before they are used. Several tests walk a table of cases; where a case must not inherit
 * anything from the one before, it builds a Rig, a game of its own. The toolCases() table
 * describes the tool windows for both the Tab test and the Esc test.
 */
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QToolButton>

#include "WindowFixture.h"
#include "game/Hints.h"
#include "windows/FileNameEdit.h"
#include "windows/HintPanel.h"
#include "windows/LinkLabel.h"
#include "windows/ToolWindow.h"

namespace quellmar::test {
namespace {

// The key helpers are static because they need only the application's focus widget; that lets case
// tables use them in lambdas that capture nothing.
class Keyboard : public WindowTest {
  public:
    // The word file has to be in place before start(), and the window has to be active before the
    // first key, or there would be no focus widget to send it to.
    void startWith(const QStringList& words) {
        dir.writeWords(QStringLiteral("uzytkownik.kat"), words);
        start();
        activate(mainWindow());
    }
    static void activate(QWidget& window) {
        window.activateWindow();
        // An ASSERT returns from the function it stands in, so the helpers using one return void,
        // and a failure here ends activate() but not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // A key as the player presses it: it goes where the focus is.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, Qt::Key(key), modifiers);
        // Lets events the key has posted run, so the caller can check the result on its next line.
        QCoreApplication::processEvents();
    }
    // Ctrl with a letter: the button it stands for is pressed at once, as by a click.
    static void shortcut(int key) { press(key, Qt::ControlModifier); }
    static void type(const QString& text) {
        for (QChar c : text) {
            // Looked up again for each letter, since a letter may move the focus, for example when
            // it ends the game.
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr);
            // The letter travels only as the event's text, the key being unknown, so letters such
            // as "ą" go the same way as plain ones.
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        QCoreApplication::processEvents();
    }
    static QString focusName() {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QStringLiteral("<none>");
    }
    // The names the focus visits, Tab after Tab, until it comes back to where it began.
    static QStringList tabCycle(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The starting name is not part of the result: from mainWindow the list begins with the
        // first control after it. If the focus never returns, the loop stops after 40 presses and
        // the long list fails the caller's comparison.
        const QString first = focusName();
        QStringList visited;
        for (int i = 0; i < 40; ++i) {
            press(Qt::Key_Tab, modifiers);
            if (focusName() == first) {
                break;
            }
            visited.append(focusName());
        }
        return visited;
    }
    GameSession::State state() { return mainWindow().session().state(); }
};

// A second game of the test's own, for a case that needs a fresh start.
class Rig : public Keyboard {
    // GoogleTest leaves TestBody() pure virtual, so a Rig needs one to be created as a plain
    // object. The framework does not run it, so it calls no SetUp() or TearDown() on it either.
    void TestBody() override {}
};

// Whether `part` appears in `whole` in its order, other entries between.
bool inOrder(const QStringList& part, const QStringList& whole) {
    // `at` counts the entries of `part` matched so far. For {a, c} in {a, b, c} it goes 1, 1, 2
    // and the answer is true; for {c, a} it stops at 1 and the answer is false. An empty `part` is
    // always found.
    qsizetype at = 0;
    for (const QString& name : whole) {
        if (at < part.size() && name == part[at]) {
            ++at;
        }
    }
    return at == part.size();
}

TEST_F(Keyboard, TabVisitsTheToolbarTheCategoryChoiceAndTheEndPanelButStopsAtNoLetter) {
    startWith({QStringLiteral("DOM")});
    // The toolbar's buttons a click can press, as they stand from left to right.
    const auto toolbar = [this] {
        QList<FlatButton*> shown;
        for (FlatButton* b : mainWindow().toolbar->findChildren<FlatButton*>()) {
            if (b->isEnabled() && b->isVisible()) {
                shown.append(b);
            }
        }
        // findChildren() lists the buttons in the order of the object tree, not by position, so
        // they are sorted by x to match what the player sees.
        std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        QStringList names;
        for (FlatButton* b : shown) {
            names.append(b->objectName());
        }
        return names;
    };
    struct Case {
        const char* when;
        std::function<void()> reach;
        QStringList toolbar;  // at least these, in this order
        QStringList after;    // what follows the toolbar
    };
    const QStringList choice = {QStringLiteral("categoryChoice")};
    // The cases share one window and build on each other: the second starts the game that the
    // third wins, so their order matters. While playing, categoriesButton is not among the buttons
    // asked for.
    const std::vector<Case> cases = {
        {"before the first game",
         [] {},
         {QStringLiteral("newGameButton"), QStringLiteral("aboutButton"), QStringLiteral("categoriesButton"),
          QStringLiteral("optionsButton"), QStringLiteral("quitButton")},
         choice},
        {"while playing",
         [] { shortcut(Qt::Key_N); },
         {QStringLiteral("newGameButton"), QStringLiteral("aboutButton"), QStringLiteral("optionsButton"),
          QStringLiteral("quitButton")},
         choice},
        {"after a win",
         [] { type(QStringLiteral("dom")); },
         {QStringLiteral("newGameButton"), QStringLiteral("aboutButton"), QStringLiteral("categoriesButton"),
          QStringLiteral("optionsButton"), QStringLiteral("quitButton")},
         choice + QStringList{QStringLiteral("yesButton"), QStringLiteral("noButton")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        c.reach();
        // Worked out after reach(), because the step changes which buttons are enabled.
        const QStringList expected = toolbar() + c.after;
        // Guards the comparison below: were toolbar() to miss buttons, the expected list would
        // shrink with it.
        EXPECT_TRUE(inOrder(c.toolbar, toolbar())) << toolbar().join(u' ').toStdString();
        // The window itself is the start of the round, so it does not appear in the visits, and
        // both directions begin from the same place.
        mainWindow().setFocus(Qt::OtherFocusReason);
        QStringList visits = tabCycle();
        // Lists must be equal, not just in order, so a letter button that took the focus would
        // fail here.
        EXPECT_EQ(visits.join(u' ').toStdString(), expected.join(u' ').toStdString());
        mainWindow().setFocus(Qt::OtherFocusReason);
        QStringList back = tabCycle(Qt::ShiftModifier);
        // Shift+Tab meets the controls from last to first; turned round, the list must equal the
        // forward one.
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back.join(u' ').toStdString(), expected.join(u' ').toStdString());
    }
    // Walking through the end panel pressed neither of its buttons.
    EXPECT_EQ(state(), GameSession::State::Won);
}

TEST_F(Keyboard, InACategoryWithHintsTabEndsAtTheHintAndLettersTypedThereStillGuess) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    CategoryHints hints;
    // The key is the word in capitals, as it stands in the word file.
    hints.byWord.insert(QStringLiteral("DOM"), QStringLiteral("w nim mieszkamy"));
    hints::write(dir.kat(hints::fileNameFor(QStringLiteral("uzytkownik.kat"))), hints);
    startWith({QStringLiteral("DOM")});
    shortcut(Qt::Key_N);
    ASSERT_TRUE(mainWindow().hintPanel->hintButton->isVisible());
    mainWindow().setFocus(Qt::OtherFocusReason);
    const QStringList visits = tabCycle();
    ASSERT_FALSE(visits.isEmpty());
    EXPECT_EQ(visits.last(), QStringLiteral("hintButton")) << visits.join(u' ').toStdString();
    // Second from the end: the category choice comes right before the hint button.
    EXPECT_EQ(visits.indexOf(QStringLiteral("categoryChoice")), visits.size() - 2);
    mainWindow().hintPanel->hintButton->setFocus(Qt::TabFocusReason);
    type(QStringLiteral("o"));
    EXPECT_EQ(revealed(), QStringLiteral("_O_"));
    EXPECT_EQ(focusName(), QStringLiteral("hintButton"));
    // Space is not a letter to guess: it presses the focused button, which shows the hint.
    press(Qt::Key_Space);
    EXPECT_EQ(mainWindow().hintPanel->hintText->text(), QStringLiteral("w nim mieszkamy"));
}

TEST_F(Keyboard, SpaceAndEnterPressTheFocusedButton) {
    startWith({QStringLiteral("DOM")});
    // The window opens with the focus on itself: until Tab shows a focused button they press nothing.
    EXPECT_EQ(focusName(), QStringLiteral("mainWindow"));
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    EXPECT_EQ(state(), GameSession::State::Start);
    // The keypad's Enter is a key code of its own and arrives with the keypad modifier, so it
    // needs its own case.
    for (const auto& [name, key, modifiers] :
         {std::tuple{"Space", Qt::Key_Space, Qt::NoModifier},
          std::tuple{"Return", Qt::Key_Return, Qt::NoModifier},
          std::tuple{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}}) {
        SCOPED_TRACE(name);
        // In the first round no game is running and the letters start none; in later rounds they
        // win the game that the previous round started. Either way the key below has a new game to
        // start.
        type(QStringLiteral("dom"));
        ASSERT_NE(state(), GameSession::State::Playing);
        mainWindow().setFocus(Qt::OtherFocusReason);
        press(Qt::Key_Tab);
        ASSERT_EQ(focusName(), QStringLiteral("newGameButton"));
        press(key, modifiers);
        EXPECT_EQ(state(), GameSession::State::Playing);
    }
    // Enter on "NIE" answers it: the game ends.
    type(QStringLiteral("dom"));
    // The focus is set directly, since the walk to this button is tested elsewhere.
    mainWindow().noButton->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_FALSE(mainWindow().isVisible());
}

TEST_F(Keyboard, LettersTypedWhileAButtonHasTheFocusGuessAndLeaveTheFocusThere) {
    startWith({QStringLiteral("DĄB")});
    shortcut(Qt::Key_N);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(focusName(), QStringLiteral("aboutButton"));
    // "ą" is in DĄB and is revealed, "ż" is not and makes the one miss; a plain A or Z would be
    // other letters.
    type(QStringLiteral("ąż"));
    EXPECT_EQ(revealed(), QStringLiteral("_Ą_"));
    EXPECT_EQ(mainWindow().session().game().missCount(), 1);
    EXPECT_EQ(focusName(), QStringLiteral("aboutButton"));
    // The typed letters must not count as a press of the button that has the focus.
    EXPECT_FALSE(aboutWindow().isVisible());
    // So does a letter an input method or a dead key composes.
    QInputMethodEvent composed;
    // An input method sends finished text as a commit string without a key event, so it takes
    // another path than type().
    composed.setCommitString(QStringLiteral("b"));
    QCoreApplication::sendEvent(QApplication::focusWidget(), &composed);
    EXPECT_EQ(revealed(), QStringLiteral("_ĄB"));
    // The button asks the input method for its text, as the window itself does.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    // Input methods serve only a focused widget that answers yes to this query; a button that did
    // not would stop composed letters from arriving.
    QCoreApplication::sendEvent(QApplication::focusWidget(), &query);
    EXPECT_TRUE(query.value(Qt::ImEnabled).toBool());
    EXPECT_EQ(focusName(), QStringLiteral("aboutButton"));
    // The category choice passes letters on too.
    mainWindow().categoryChoice->setFocus(Qt::TabFocusReason);
    type(QStringLiteral("d"));
    EXPECT_EQ(revealed(), QStringLiteral("DĄB"));
    EXPECT_EQ(focusName(), QStringLiteral("categoryChoice"));
    // The letter went to the game and did not open the menu.
    EXPECT_FALSE(mainWindow().categoryMenu->isVisible());
}

TEST_F(Keyboard, CtrlNStartsAGameWhereNowaGraWouldAndCtrlQQuits) {
    struct Case {
        const char* when;
        QStringList words;  // none: no category at all
        // Takes the Rig as an argument because each case gets its own, created inside the loop.
        std::function<void(Rig&)> before;
        GameSession::State after;
    };
    const std::vector<Case> cases = {
        {"before the first game", {QStringLiteral("DOM")}, [](Rig&) {}, GameSession::State::Playing},
        {"after a win",
         {QStringLiteral("DOM")},
         [](Rig&) {
             shortcut(Qt::Key_N);
             type(QStringLiteral("dom"));
         },
         GameSession::State::Playing},
        {"with no category",
         {},
         [](Rig& t) { t.mainWindow().newGameButton->click(); },
         GameSession::State::NoCategories},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // Each round ends by quitting, so the next one needs a new game. The test's own fixture is
        // never started here.
        Rig t;
        if (!c.words.isEmpty()) {
            t.dir.writeWords(QStringLiteral("uzytkownik.kat"), c.words);
        }
        t.start();
        activate(t.mainWindow());
        // With no category the button has already led to NoCategories, and Ctrl+N must leave the
        // game there.
        c.before(t);
        shortcut(Qt::Key_N);
        EXPECT_EQ(t.state(), c.after);
        if (c.after == GameSession::State::Playing) {
            // All three letters of DOM are hidden, so this is a new game and not the one won
            // before.
            EXPECT_EQ(t.revealed(), QStringLiteral("___"));
        }
        shortcut(Qt::Key_Q);
        EXPECT_FALSE(t.mainWindow().isVisible());
    }
}

TEST_F(Keyboard, TheMainWindowsKeysWaitWhileAToolWindowIsOpen) {
    startWith({QStringLiteral("DOM")});
    click(mainWindow().optionsButton);
    // Moves the focus into the options window, so the keys are pressed where the player would
    // press them.
    activate(optionsWindow());
    for (int key : {Qt::Key_N, Qt::Key_Q}) {
        shortcut(key);
    }
    EXPECT_EQ(state(), GameSession::State::Start);
    EXPECT_TRUE(mainWindow().isVisible());
    EXPECT_TRUE(optionsWindow().isVisible());
}

// The dotted navy frame along the inside of a button's edge, as pixels.
int framePixels(QWidget* w) {
    // Draws the button into an image and reads only the row at y = 2, counting pixels of exactly
    // the frame's navy; a button without the frame gives 0.
    const QImage shot = w->grab().toImage();
    int n = 0;
    for (int x = 0; x < shot.width(); ++x) {
        n += shot.pixelColor(x, 2) == QColor(0, 0, 0x80) ? 1 : 0;
    }
    return n;
}

TEST_F(Keyboard, TheFocusFrameShowsAfterTabAndGoesWithTheMouse) {
    startWith({QStringLiteral("DOM")});
    FlatButton* newGame = mainWindow().newGameButton;
    // A click gives a flat button no focus and shows no frame.
    click(newGame);
    EXPECT_FALSE(newGame->hasFocus());
    EXPECT_EQ(framePixels(newGame), 0);
    mainWindow().setFocus(Qt::OtherFocusReason);
    // A Tab press gives the focus with a keyboard reason, which is what the frame depends on.
    press(Qt::Key_Tab);
    ASSERT_TRUE(newGame->hasFocus());
    // A dotted line colours only part of the row, so a quarter of the width is asked for and not
    // the whole.
    EXPECT_GT(framePixels(newGame), newGame->width() / 4);
    // A click in the window takes the focus back to the window itself, and the frame goes.
    clickLetter(QStringLiteral("D"));
    EXPECT_EQ(focusName(), QStringLiteral("mainWindow"));
    EXPECT_EQ(framePixels(newGame), 0);
    // Tab starts from the window again, so the same button gets its frame back.
    press(Qt::Key_Tab);
    EXPECT_GT(framePixels(newGame), newGame->width() / 4);
    // Focus given by the program, not by the keyboard, shows none either.
    Rig fresh;
    fresh.dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    fresh.start();
    fresh.mainWindow().aboutButton->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(framePixels(fresh.mainWindow().aboutButton), 0);
}

TEST_F(Keyboard, TheCategoryChoiceOpensTheMenuByKeyAndThroughItsAction) {
    startWith({QStringLiteral("DOM")});
    QWidget* choice = mainWindow().categoryChoice;
    QMenu* menu = mainWindow().categoryMenu;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(choice);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::ButtonMenu);
    shortcut(Qt::Key_N);
    // The name is read after the game has started, when the label holds the drawn category; it has
    // to follow the label.
    EXPECT_EQ(face->text(QAccessible::Name),
              QStringLiteral("Kategoria: ") + mainWindow().categoryName->text());
    // Without this, an empty label would satisfy the comparison above.
    EXPECT_FALSE(mainWindow().categoryName->text().isEmpty());
    struct Case {
        const char* how;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"Space", [] { press(Qt::Key_Space); }},
        {"Enter", [] { press(Qt::Key_Return); }},
        {"its action",
         [face] { face->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction()); }},
    };
    // Each way must open the menu by itself, so Escape closes it again before the next one is
    // tried.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        choice->setFocus(Qt::TabFocusReason);
        c.open();
        EXPECT_TRUE(menu->isVisible());
        // Sent straight to the menu, which is a popup of its own and not the focus widget that
        // press() would use.
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_FALSE(menu->isVisible());
    }
    // Choosing from the menu by the keyboard plays the chosen category.
    choice->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    ASSERT_TRUE(menu->isVisible());
    // The first Down selects the first entry and the second the next, which is the one for
    // uzytkownik.kat.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(model().chosenCategory(), QStringLiteral("uzytkownik.kat"));
    // Clicks still go through it to the labels beneath.
    EXPECT_TRUE(choice->testAttribute(Qt::WA_TransparentForMouseEvents));
    // While a tool window is open its action opens nothing, as a click would not.
    click(mainWindow().aboutButton);
    face->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_FALSE(menu->isVisible());
}

// The control the focus is on, named as the window names it: a combo box's own edit is the box.
QString controlName(QWidget* w) {
    // Climbs from the widget to the first ancestor that has a name and is not a direct child of a
    // combo box. The edit inside categoryCombo is passed over for that reason and gives
    // "categoryCombo". A null widget gives "<unnamed>".
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !qobject_cast<QComboBox*>(p->parentWidget())) {
            return p->objectName();
        }
    }
    return QStringLiteral("<unnamed>");
}

// Every tool window: its controls in Tab order with all of them enabled, and the button that opens it.
struct ToolCase {
    const char* window;
    // The table is built apart from any test, so it holds functions that fetch the windows and
    // buttons from the fixture when they are called.
    std::function<ToolWindow&(Keyboard&)> tool;
    std::function<FlatButton*(Keyboard&)> opener;
    // A disabled control drops out of the Tab order, so this brings the open window to a state
    // where each name in `order` can take the focus.
    std::function<void(Keyboard&)> enableAll;
    // Other controls may come between these: the Tab test checks them with inOrder() and compares
    // the full set with tabStops().
    QStringList order;
};

std::vector<ToolCase> toolCases() {
    return {
        {"editor",
         [](Keyboard& t) -> ToolWindow& { return t.categoryEditor(); },
         [](Keyboard& t) { return t.mainWindow().categoriesButton; },
         [](Keyboard& t) {
             // The word at row 0 must exist to be selected, so the tests using this table start
             // with words in the category. With a word selected and the edits filled, the add and
             // delete buttons can be reached too.
             CategoryEditor& e = t.categoryEditor();
             e.wordListView->setCurrentIndex(e.wordListView->model()->index(0, 0));
             e.newWordEdit->setText(QStringLiteral("KOT"));
             e.categoryNameEdit->setText(QStringLiteral("Nowa"));
             e.descriptionEdit->setText(QStringLiteral("Opis"));
             e.firstWordEdit->setText(QStringLiteral("LAS"));
         },
         {QStringLiteral("wordListView"), QStringLiteral("categoryCombo"),
          QStringLiteral("deleteCategoryButton"), QStringLiteral("newWordEdit"),
          QStringLiteral("deleteWordButton"), QStringLiteral("addWordButton"),
          QStringLiteral("categoryNameEdit"), QStringLiteral("descriptionEdit"),
          QStringLiteral("firstWordEdit"), QStringLiteral("addCategoryButton"),
          QStringLiteral("hintColumnButton"), QStringLiteral("okButton")}},
        {"options",
         [](Keyboard& t) -> ToolWindow& { return t.optionsWindow(); },
         [](Keyboard& t) { return t.mainWindow().optionsButton; },
         [](Keyboard& t) { t.optionsWindow().musicBox->setChecked(true); },
         {QStringLiteral("soundBox"), QStringLiteral("deleteWordsBox"), QStringLiteral("deleteCategoriesBox"),
          QStringLiteral("musicBox"), QStringLiteral("musicFileEdit"), QStringLiteral("musicFileEditBrowse"),
          QStringLiteral("lowerCaseBox"), QStringLiteral("boyButton"), QStringLiteral("okButton")}},
        {"about",
         [](Keyboard& t) -> ToolWindow& { return t.aboutWindow(); },
         [](Keyboard& t) { return t.mainWindow().aboutButton; },
         [](Keyboard&) {},
         {QStringLiteral("emailLink"), QStringLiteral("webLink"), QStringLiteral("okButton")}},
    };
}

// The controls of a window that Tab can reach now, each named as controlName() names it.
QSet<QString> tabStops(QWidget& window) {
    QSet<QString> names;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // The window() check leaves out children that sit in a window of their own, such as a
        // popup. The set then merges a combo box and its edit, which share one name.
        if (w->window() == &window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) {
            names.insert(controlName(w));
        }
    }
    return names;
}

TEST_F(Keyboard, TabReachesEveryControlOfEveryToolWindowInOrder) {
    startWith({QStringLiteral("DOM"), QStringLiteral("LAS")});
    for (const ToolCase& c : toolCases()) {
        SCOPED_TRACE(c.window);
        ToolWindow& tool = c.tool(*this);
        click(c.opener(*this));
        ASSERT_TRUE(tool.isVisible());
        activate(tool);
        // Done once the window is open, and before the focus is set, because a disabled control
        // would not take it.
        c.enableAll(*this);
        tool.findChild<QWidget*>(c.order.first())->setFocus(Qt::TabFocusReason);
        // Round the window once: every control it can reach, each once, the named ones in order.
        const auto round = [&](Qt::KeyboardModifiers modifiers) {
            QStringList visits{focusName()};
            for (int i = 0; i < 60; ++i) {
                press(Qt::Key_Tab, modifiers);
                const QString at = controlName(QApplication::focusWidget());
                // Back at the start, so the round is complete; 60 presses are the limit if that
                // never happens.
                if (at == visits.first()) {
                    break;
                }
                // A combo box and its edit may follow each other as two stops with one name, so a
                // repeated neighbour counts once. A control met again later is still added and
                // fails the size check below.
                if (at != visits.last()) {
                    visits.append(at);
                }
            }
            return visits;
        };
        const QStringList visits = round(Qt::NoModifier);
        EXPECT_TRUE(inOrder(c.order, visits)) << visits.join(u' ').toStdString();
        // The sets must match both ways: no reachable control is skipped and none turns up that
        // tabStops() does not know.
        EXPECT_EQ(QSet<QString>(visits.begin(), visits.end()), tabStops(tool))
            << visits.join(u' ').toStdString();
        EXPECT_EQ(QSet<QString>(visits.begin(), visits.end()).size(), visits.size());
        // Shows that the round ended by coming back and not by running out of presses.
        EXPECT_EQ(focusName(), c.order.first());
        // Shift+Tab walks back the same way.
        QStringList back = round(Qt::ShiftModifier);
        // Both rounds begin with the same control, so only the rest is turned: A, C, B becomes A,
        // B, C.
        std::reverse(back.begin() + 1, back.end());
        EXPECT_EQ(back.join(u' ').toStdString(), visits.join(u' ').toStdString());
        // The main window takes no input while a tool window is open, so the next opener could not
        // be clicked without this.
        tool.close();
    }
}

TEST_F(Keyboard, EscClosesEachToolWindowFromEveryControlAndTheFocusGoesBackToItsButton) {
    startWith({QStringLiteral("DOM"), QStringLiteral("LAS")});
    for (const ToolCase& c : toolCases()) {
        // The window is opened anew for each control, because the Esc of the round before has
        // closed it.
        for (const QString& control : c.order) {
            SCOPED_TRACE(std::string(c.window) + "/" + control.toStdString());
            ToolWindow& tool = c.tool(*this);
            // Opened from the keyboard: Tab to its button, Space.
            c.opener(*this)->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Space);
            ASSERT_TRUE(tool.isVisible());
            activate(tool);
            c.enableAll(*this);
            QWidget* w = tool.findChild<QWidget*>(control);
            ASSERT_NE(w, nullptr);
            // The focus has to sit on this very control, as an edit, a list or a combo box could
            // each keep Esc for itself.
            w->setFocus(Qt::TabFocusReason);
            press(Qt::Key_Escape);
            EXPECT_FALSE(tool.isVisible());
            // Closing must also release the main window, which is held back while the tool window
            // is open.
            EXPECT_TRUE(mainWindow().inputEnabled());
            // The focus widget belongs to the active window, so the name can be checked only once
            // the main window is active again.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));
            EXPECT_EQ(focusName(), c.opener(*this)->objectName());
        }
    }
}

TEST_F(Keyboard, SpaceOrEnterOpensTheFileDialogAfterWhichTheFocusIsOnBrowseAndEscCloses) {
    startWith({QStringLiteral("DOM")});
    click(mainWindow().optionsButton);
    activate(optionsWindow());
    // The browse button belongs to the music file and can be used only with music switched on.
    optionsWindow().musicBox->setChecked(true);
    QWidget* browse = optionsWindow().findChild<QWidget*>(QStringLiteral("musicFileEditBrowse"));
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(int(key));
        browse->setFocus(Qt::TabFocusReason);
        bool opened = false;
        // Set up before the key is pressed, because a modal dialog can hold press() until it is
        // closed. `opened` is captured by reference and is still in scope when the handler runs.
        whenModalOpens([&](QWidget* modal) { opened = qobject_cast<QFileDialog*>(modal) != nullptr; });
        press(key);
        EXPECT_TRUE(opened);
        activate(optionsWindow());
        EXPECT_EQ(focusName(), QStringLiteral("musicFileEditBrowse"));
    }
    // The focus is still on the browse button, so Esc must close the options window from there
    // too.
    press(Qt::Key_Escape);
    EXPECT_FALSE(optionsWindow().isVisible());
}

QAccessibleInterface* face(QWidget* w) {
    // Qt keeps the interface for the widget and owns it, so callers must not delete it.
    return QAccessible::queryAccessibleInterface(w);
}

// A press through assistive technology, as a screen reader's "activate" sends it.
void pressThroughAccessibility(QWidget* w) {
    QAccessibleActionInterface* actions = face(w)->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Sent without looking at the offered actions first, so that it can also test a button that
    // offers none.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
}

// What a press may have changed.
struct Board {
    GameSession::State state;
    int misses;
    QString revealed;
    // Turns false when a press gets through to a button that quits, which the other three fields
    // might not show.
    bool shown;
    bool operator==(const Board&) const = default;
};

TEST_F(Keyboard, WhatNoClickReachesIsDisabledToAssistiveTechnologyAndItsPressChangesNothing) {
    struct Case {
        const char* when;
        QStringList words;
        std::function<void(Keyboard&)> reach;
        // A function, because the buttons exist only once the case's own Rig has started.
        std::function<std::vector<FlatButton*>(Keyboard&)> unreachable;
    };
    const auto letters = [](Keyboard& t) {
        return std::vector<FlatButton*>(t.mainWindow().letterButtons.begin(),
                                        t.mainWindow().letterButtons.end());
    };
    const auto everyButton = [](Keyboard& t) {
        std::vector<FlatButton*> own;
        for (FlatButton* b : t.mainWindow().findChildren<FlatButton*>()) {
            // The search also goes down into tool windows that are children of the main window;
            // their buttons stay usable and must not be counted.
            if (b->window() == &t.mainWindow()) {
                own.push_back(b);
            }
        }
        return own;
    };
    const std::vector<Case> cases = {
        {"before the first game", {QStringLiteral("DOM")}, [](Keyboard&) {}, letters},
        {"after a win",
         {QStringLiteral("DOM")},
         [](Keyboard& t) {
             t.mainWindow().newGameButton->click();
             t.playLetters(QStringLiteral("DOM"));
         },
         letters},
        {"after a loss",
         {QStringLiteral("DOM")},
         [](Keyboard& t) {
             t.mainWindow().newGameButton->click();
             // Thirteen letters, none of them in DOM, which uses up the 13 misses the label counts
             // to.
             t.playLetters(QStringLiteral("ABCEFGHIJKLNP"));
         },
         letters},
        {"with no category", {}, [](Keyboard& t) { t.mainWindow().newGameButton->click(); }, letters},
        {"while playing, under the hidden end panel",
         {QStringLiteral("DOM")},
         [](Keyboard& t) { t.mainWindow().newGameButton->click(); },
         [](Keyboard& t) {
             return std::vector<FlatButton*>{t.mainWindow().yesButton, t.mainWindow().noButton};
         }},
        {"while a tool window is open",
         {QStringLiteral("DOM")},
         [](Keyboard& t) {
             // A game is running, so the letter buttons would react if the options window were not
             // open.
             t.mainWindow().newGameButton->click();
             t.click(t.mainWindow().optionsButton);
         },
         everyButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Rig t;
        if (!c.words.isEmpty()) {
            t.dir.writeWords(QStringLiteral("uzytkownik.kat"), c.words);
        }
        t.start();
        c.reach(t);
        const auto board = [&t] {
            return Board{t.state(), t.mainWindow().session().game().missCount(), t.revealed(),
                         t.mainWindow().isVisible()};
        };
        // Taken once, after the case's state is reached; each button's press is then measured
        // against it.
        const Board before = board();
        for (FlatButton* b : c.unreachable(t)) {
            SCOPED_TRACE(b->objectName().toStdString());
            const QAccessible::State s = face(b)->state();
            EXPECT_TRUE(s.disabled);
            // Offers no action, and the press sent below must be refused all the same.
            EXPECT_TRUE(face(b)->actionInterface()->actionNames().isEmpty());
            pressThroughAccessibility(b);
            // An ASSERT, since after a change `before` no longer describes the game and the
            // remaining buttons would fail for the wrong reason.
            ASSERT_EQ(board(), before);
        }
    }
}

TEST_F(Keyboard, WhatAClickReachesIsPressedThroughAssistiveTechnology) {
    startWith({QStringLiteral("DOM")});
    FlatButton* newGame = mainWindow().newGameButton;
    EXPECT_FALSE(face(newGame)->state().disabled);
    EXPECT_EQ(face(newGame)->text(QAccessible::Name), QStringLiteral("Nowa gra"));
    // The keys are read with the buttons.
    EXPECT_EQ(
        face(newGame)->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
        QStringList{QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText)});
    // The shortcut is compared in the platform's own spelling, as both sides build it with
    // NativeText.
    EXPECT_EQ(face(mainWindow().quitButton)
                  ->actionInterface()
                  ->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              QStringList{QKeySequence(Qt::CTRL | Qt::Key_Q).toString(QKeySequence::NativeText)});
    pressThroughAccessibility(newGame);
    ASSERT_EQ(state(), GameSession::State::Playing);
    FlatButton* d = mainWindow().letterButton(QStringLiteral("D"));
    EXPECT_FALSE(face(d)->state().disabled);
    EXPECT_EQ(face(d)->text(QAccessible::Name), QStringLiteral("Litera D"));
    pressThroughAccessibility(d);
    EXPECT_EQ(revealed(), QStringLiteral("D__"));
    // A guessed letter is disabled as its button is, and a second press counts nothing.
    EXPECT_TRUE(face(d)->state().disabled);
    // The first press on Z is a miss and disables the button; the second must do nothing, which
    // leaves the count at 1.
    pressThroughAccessibility(mainWindow().letterButton(QStringLiteral("Z")));
    pressThroughAccessibility(mainWindow().letterButton(QStringLiteral("Z")));
    EXPECT_EQ(mainWindow().session().game().missCount(), 1);
    // D is already revealed, so O and M finish the word and the end panel with yesButton comes
    // within reach.
    playLetters(QStringLiteral("OM"));
    pressThroughAccessibility(mainWindow().yesButton);
    EXPECT_EQ(state(), GameSession::State::Playing);
    // The D guessed before is hidden again, so "yes" has dealt a new game.
    EXPECT_EQ(revealed(), QStringLiteral("___"));
}

}  // namespace
}  // namespace quellmar::test
