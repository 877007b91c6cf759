#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include "WindowFixture.h"
#include "windows/CategoryEditor.h"
#include "windows/HelpWindow.h"
#include "windows/HintColumn.h"

namespace quellmar::test {
namespace {

using Help = WindowTest;

// The help window that is open, or was, over `owner`.
HelpWindow* helpOver(QWidget& owner) {
    return owner.findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

// F1 as the player presses it in `window`: the shortcut goes to the window that has the keyboard.
void pressF1(QWidget& window) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_F1);
    QCoreApplication::processEvents();
}

QStringList headings(const QTextDocument& document) {
    QStringList found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() > 0) {
            found.append(block.text());
        }
    }
    return found;
}

TEST_F(Help, F1AndTheQuestionMarkOpenItOverTheWaitingMainWindowAndEscGivesTheFocusBack) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
    start();
    click(mainWindow().newGameButton);
    const struct {
        const char* name;
        std::function<void()> open;
    } ways[] = {
        {"F1", [this] { pressF1(mainWindow()); }},
        {"the \"?\"", [this] { click(mainWindow().helpButton); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));
        QWidget* focusBefore = QApplication::focusWidget();
        ASSERT_NE(focusBefore, nullptr);
        way.open();
        HelpWindow* help = helpOver(mainWindow());
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(help->isVisible());
        EXPECT_EQ(help->windowTitle(), QStringLiteral("Pomoc"));
        EXPECT_FALSE(mainWindow().inputEnabled());
        ASSERT_TRUE(QTest::qWaitForWindowActive(help));
        EXPECT_EQ(QApplication::focusWidget(), help->page);
        // A letter typed while the help is open reads the help, not the game.
        QTest::keyClick(help->page, Qt::Key_K);
        EXPECT_TRUE(mainWindow().session().game().hitLetters().isEmpty());

        QTest::keyClick(help->page, Qt::Key_Escape);
        EXPECT_FALSE(help->isVisible());
        EXPECT_TRUE(mainWindow().inputEnabled());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow()));
        EXPECT_EQ(QApplication::focusWidget(), focusBefore);
    }
    // The same window each time, and the game goes on where it was.
    EXPECT_EQ(mainWindow().findChildren<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    clickLetter(QStringLiteral("K"));
    EXPECT_EQ(mainWindow().session().game().hitLetters(), QStringLiteral("K"));
}

TEST_F(Help, TheOkButtonAndTheCloseBoxCloseItToo) {
    start();
    const struct {
        const char* name;
        std::function<void(HelpWindow&)> close;
    } ways[] = {
        {"OK", [](HelpWindow& help) { click(help.okButton); }},
        {"close box", [](HelpWindow& help) { help.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        click(mainWindow().helpButton);
        HelpWindow* help = helpOver(mainWindow());
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(help->isVisible());
        way.close(*help);
        EXPECT_FALSE(help->isVisible());
        EXPECT_TRUE(mainWindow().inputEnabled());
    }
}

// Over a tool window the help leaves that window open and the main window waiting.
TEST_F(Help, F1InEachToolWindowOpensItOverThatWindow) {
    start();
    const struct {
        const char* name;
        FlatButton* opener;
        ToolWindow* window;
    } cases[] = {
        {"editor", mainWindow().categoriesButton, &categoryEditor()},
        {"Opcje", mainWindow().optionsButton, &optionsWindow()},
        {"About", mainWindow().aboutButton, &aboutWindow()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        click(c.opener);
        ASSERT_TRUE(c.window->isVisible());
        pressF1(*c.window);
        HelpWindow* help = helpOver(*c.window);
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(help->isVisible());
        EXPECT_EQ(helpOver(mainWindow()), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(help));
        QTest::keyClick(help->page, Qt::Key_Escape);
        EXPECT_FALSE(help->isVisible());
        EXPECT_TRUE(c.window->isVisible());
        EXPECT_FALSE(mainWindow().inputEnabled());
        EXPECT_TRUE(QTest::qWaitForWindowActive(c.window));
        c.window->close();
        EXPECT_TRUE(mainWindow().inputEnabled());
    }
}

TEST_F(Help, TheControlFitsInTheToolbarsRightMarginAndIsNamedForAScreenReader) {
    start();
    FlatButton* help = mainWindow().helpButton;
    const QRect face = mainWindow().toolbar->rect().adjusted(2, 2, -2, -2);
    EXPECT_TRUE(face.contains(help->geometry())) << help->geometry().x() << "," << help->geometry().width();
    for (FlatButton* b : {mainWindow().newGameButton, mainWindow().aboutButton, mainWindow().categoriesButton,
                          mainWindow().optionsButton, mainWindow().quitButton}) {
        EXPECT_FALSE(b->geometry().intersects(help->geometry())) << b->objectName().toStdString();
    }
    // The five buttons keep their places.
    EXPECT_EQ(mainWindow().quitButton->geometry(), QRect(368, 8, 65, 57));
    QAccessibleInterface* face11y = QAccessible::queryAccessibleInterface(help);
    ASSERT_NE(face11y, nullptr);
    EXPECT_EQ(face11y->role(), QAccessible::Button);
    EXPECT_EQ(face11y->text(QAccessible::Name), QStringLiteral("Pomoc"));
    EXPECT_TRUE(help->toolTip().contains(QStringLiteral("F1")));
}

TEST_F(Help, ThePageIsAReadOnlyTextWithACaretThatTheArrowKeysMove) {
    start();
    click(mainWindow().helpButton);
    HelpWindow* help = helpOver(mainWindow());
    ASSERT_NE(help, nullptr);
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(help->page);
    ASSERT_NE(page, nullptr);
    // A text, which a screen reader reads at the caret, not a label, which it speaks whole.
    EXPECT_EQ(page->role(), QAccessible::EditableText);
    EXPECT_EQ(page->text(QAccessible::Name), QStringLiteral("Pomoc"));
    EXPECT_FALSE(page->text(QAccessible::Description).isEmpty());
    EXPECT_TRUE(page->state().readOnly);
    EXPECT_TRUE(page->state().focusable);
    EXPECT_TRUE(page->state().focused);
    QAccessibleTextInterface* text = page->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->cursorPosition(), 0);
    QTest::keyClick(help->page, Qt::Key_Down);
    QTest::keyClick(help->page, Qt::Key_Down);
    const int moved = text->cursorPosition();
    EXPECT_GT(moved, 0);
    // The text a screen reader reads at the caret is the page's own.
    int start = 0;
    int end = 0;
    const QString line = text->textAtOffset(moved, QAccessible::LineBoundary, &start, &end);
    EXPECT_FALSE(line.trimmed().isEmpty());
    EXPECT_TRUE(help->page->toPlainText().contains(line.trimmed()));
    // Read to the end and opened again, it starts from its top.
    QTest::keyClick(help->page, Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(help->page->verticalScrollBar()->value(), 0);
    // Back at the start, the page shows its very top, the margin above the heading too.
    QTest::keyClick(help->page, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(text->cursorPosition(), 0);
    EXPECT_EQ(help->page->verticalScrollBar()->value(), 0);
    QTest::keyClick(help->page, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(help->page, Qt::Key_Escape);
    click(mainWindow().helpButton);
    EXPECT_EQ(text->cursorPosition(), 0);
    EXPECT_EQ(help->page->verticalScrollBar()->value(), 0);
}

// What the page covers, each under a heading of its own, so that a reader can jump between them.
TEST_F(Help, ThePageCoversPlayLessonsListsAndTheKeysUnderHeadings) {
    start();
    click(mainWindow().helpButton);
    HelpWindow* help = helpOver(mainWindow());
    ASSERT_NE(help, nullptr);
    const QStringList found = headings(*help->page->document());
    for (const char* heading :
         {"Jak grać", "Klawisze", "Podpowiedzi", "Wyniki i Powtórka", "Opcje",
          "Dla nauczyciela: jak zrobić lekcję", "Dla nauczyciela: jak wczytać gotową listę"}) {
        EXPECT_TRUE(found.contains(QString::fromUtf8(heading))) << heading;
    }
    const QString text = help->page->toPlainText();
    for (const char* key :
         {"F1", "F2", "F3", "Ctrl+N", "Ctrl+Q", "Shift+Tab", "Spacja", "Enter", "Esc", "AltGr"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(key))) << key;
    }
}

// Every text the page quotes is one the game shows, so the page never sends a player to a control
// that has been renamed.
TEST_F(Help, EveryControlThePageQuotesIsOneTheGameShows) {
    start();
    QSet<QString> shown;
    const auto collect = [&] {
        for (QWidget* window : std::initializer_list<QWidget*>{&mainWindow(), &categoryEditor(),
                                                               &aboutWindow(), &optionsWindow()}) {
            for (QLabel* label : window->findChildren<QLabel*>()) {
                shown.insert(label->text().remove(u'&'));
            }
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                shown.insert(button->text().remove(u'&'));
            }
        }
    };
    collect();
    // The editor's hint column makes its controls when it opens.
    categoryEditor().hintColumn->setOpen(true);
    collect();
    categoryEditor().hintColumn->setOpen(false);
    shown.insert(model().categoryChoices().first().name);  // the menu's first entry
    // Texts of controls made only when they are wanted (the hint strip, the practice and the
    // record in the category menu, the progress of a long list), of the end panel after a game and
    // of the record window.
    for (const char* elsewhere : {"Podpowiedź (F3)", "Powtórka", "Powtórka (nie ma nic do powtórzenia)",
                                  "Wyniki…", "Wyczyść", "Anuluj", "Gratuluję. Odgadłaś hasło"}) {
        shown.insert(QString::fromUtf8(elsewhere));
    }
    click(mainWindow().helpButton);
    HelpWindow* help = helpOver(mainWindow());
    ASSERT_NE(help, nullptr);
    const QString text = help->page->toPlainText();
    int quotes = 0;
    for (qsizetype open = text.indexOf(u'„'); open >= 0; open = text.indexOf(u'„', open + 1)) {
        const qsizetype close = text.indexOf(u'”', open);
        ASSERT_GT(close, open);
        const QString quoted = text.mid(open + 1, close - open - 1);
        EXPECT_TRUE(shown.contains(quoted)) << quoted.toStdString();
        ++quotes;
    }
    EXPECT_GT(quotes, 0);
}

}  // namespace
}  // namespace quellmar::test
