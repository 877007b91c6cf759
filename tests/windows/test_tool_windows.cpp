/*
 * Tests the About, options and category editor windows and the box that reports errors. Most tests
 * start the program, open a window with its toolbar button and check what the user would notice:
 * frame, size, position, and whether the main window takes input. The main window must ignore
 * clicks while a tool window is open and obey them again once it closes, so a test can open one
 * window after another only if control comes back each time. The last test makes a new game fail
 * and checks that the program can still be used.
 */
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>

#include "WindowFixture.h"
#include "windows/ErrorReport.h"

namespace quellmar::test {
namespace {

using ToolWindows = WindowTest;

TEST_F(ToolWindows, EachWindowHasItsFrameCaptionAndSize) {
    start();
    // `size` is that of the client area, without the caption. A window with `closeBox` false must
    // also be frameless and draw its own caption bar.
    struct Case {
        ToolWindow* window;
        const char* caption;
        QSize size;
        bool closeBox;
    };
    const Case cases[] = {{&aboutWindow(), "About", {366, 207}, false},
                          {&optionsWindow(), "Opcje", {317, 230}, true},
                          {&categoryEditor(), "Edytor kategorii", {508, 449}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The windows already exist after start(), but stay hidden until their buttons are
        // clicked.
        EXPECT_FALSE(c.window->isVisible());
        EXPECT_EQ(c.window->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.window->client()->size(), c.size);
        // Equal limits mean the user cannot resize the window.
        EXPECT_EQ(c.window->minimumSize(), c.window->maximumSize());
        const Qt::WindowFlags flags = c.window->windowFlags();
        // Window types share bits (Qt::Tool contains those of Qt::Dialog), so the masked value is
        // compared whole instead of testing for one flag.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
        EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), c.closeBox);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        if (!c.closeBox) {
            // No frame for a window manager to put buttons on: the window draws its own caption
            // bar, with the title and nothing else, above its client area.
            EXPECT_TRUE(flags & Qt::FramelessWindowHint);
            auto* bar = c.window->findChild<QWidget*>(QStringLiteral("captionBar"));
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_TRUE(bar->findChildren<QWidget*>().isEmpty());
            // QRect::bottom() is the last row inside the rectangle; one more is the first row
            // below it, where the client area must begin without a gap or overlap.
            EXPECT_EQ(bar->geometry().bottom() + 1, c.window->client()->y());
            EXPECT_EQ(bar->width(), c.size.width());
        }
    }
}

// The about window's own caption bar moves it, as a window manager's would.
TEST_F(ToolWindows, DraggingTheAboutCaptionMovesTheWindow) {
    start();
    click(mainWindow().aboutButton);
    auto* bar = aboutWindow().findChild<QWidget*>(QStringLiteral("captionBar"));
    ASSERT_NE(bar, nullptr);
    const QPoint before = aboutWindow().pos();
    const QPoint grab = bar->rect().center();
    // Without a window manager to hand the move to, the window follows the pointer itself.
    QTest::mousePress(bar, Qt::LeftButton, {}, grab);
    // A move has no button of its own, so the first button argument is NoButton, while the second
    // says the left one is still held. The global position is worked out before the window moves.
    QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(30, 20)),
                     QPointF(bar->mapToGlobal(grab + QPoint(30, 20))), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(bar, &move);
    // The bar has moved by now, so this same local point lies (60, 40) from the grab on the
    // screen. The window must still end up (30, 20) away: letting go does not move it further.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grab + QPoint(30, 20));
    EXPECT_EQ(aboutWindow().pos(), before + QPoint(30, 20));
}

TEST_F(ToolWindows, OptionsStartWithSoundsAndDeletingOnAndMusicOff) {
    start();
    const std::pair<QCheckBox*, bool> boxes[] = {{optionsWindow().soundBox, true},
                                                 {optionsWindow().deleteWordsBox, true},
                                                 {optionsWindow().deleteCategoriesBox, true},
                                                 {optionsWindow().musicBox, false}};
    for (const auto& [box, checked] : boxes) {
        EXPECT_EQ(box->isChecked(), checked) << box->objectName().toStdString();
    }
    // The ampersand marks the shortcut letter. Both labels begin with the same word, so one uses
    // its O and the other its d to avoid a clash.
    EXPECT_EQ(optionsWindow().soundBox->text(), QStringLiteral("&Odgrywaj dźwięki (gdy wygrasz/przegrasz)"));
    EXPECT_EQ(optionsWindow().musicBox->text(), QStringLiteral("O&dgrywaj w czasie gry:"));
}

// Opens a tool window with its toolbar button and checks the main window then ignores clicks.
void openAndCheckWaiting(MainWindow& f, FlatButton* opener, ToolWindow& window) {
    WindowTest::click(opener);
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(window.isVisible());
    EXPECT_FALSE(f.inputEnabled());
    // The main window is still drawn as it was: nothing greyed.
    EXPECT_TRUE(f.newGameButton->isEnabled());
}

TEST_F(ToolWindows, WhileOneIsOpenTheMainWindowIgnoresClicks) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
    start();
    openAndCheckWaiting(mainWindow(), mainWindow().aboutButton, aboutWindow());
    // Each of these buttons would leave a visible trace if its click got through: an open options
    // window, a hidden end panel or a closed main window.
    for (FlatButton* b : {mainWindow().optionsButton, mainWindow().newGameButton, mainWindow().quitButton}) {
        click(b);
    }
    EXPECT_FALSE(optionsWindow().isVisible());
    EXPECT_TRUE(mainWindow().isVisible());
    EXPECT_TRUE(mainWindow().endPanel->isVisible());  // no game started
    aboutWindow().close();
    EXPECT_TRUE(mainWindow().inputEnabled());

    // Also in the middle of a game: the keyboard does not react.
    click(mainWindow().newGameButton);
    openAndCheckWaiting(mainWindow(), mainWindow().optionsButton, optionsWindow());
    // K is in KOT, the only word, so it would count as a hit if it were let through. The same
    // click after closing does count, which shows that the open window was what held it back.
    clickLetter(QStringLiteral("K"));
    EXPECT_TRUE(mainWindow().session().game().hitLetters().isEmpty());
    optionsWindow().close();
    clickLetter(QStringLiteral("K"));
    EXPECT_EQ(mainWindow().session().game().hitLetters(), QStringLiteral("K"));
}

TEST_F(ToolWindows, OkEscAndTheCloseBoxEachGiveControlBack) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
    start();
    // One way of closing a window, with the toolbar button that opens it. The windows come up
    // several times, so reopening is covered as well.
    struct Way {
        const char* name;
        FlatButton* opener;
        ToolWindow* window;
        std::function<void()> close;
    };
    const Way ways[] = {
        {"About OK", mainWindow().aboutButton, &aboutWindow(), [this] { click(aboutWindow().okButton); }},
        {"About Esc", mainWindow().aboutButton, &aboutWindow(),
         [this] { QTest::keyClick(&aboutWindow(), Qt::Key_Escape); }},
        {"Opcje OK", mainWindow().optionsButton, &optionsWindow(),
         [this] { click(optionsWindow().okButton); }},
        {"Opcje Esc on a check box", mainWindow().optionsButton, &optionsWindow(),
         [this] { QTest::keyClick(optionsWindow().deleteCategoriesBox, Qt::Key_Escape); }},
        {"Opcje close box", mainWindow().optionsButton, &optionsWindow(),
         [this] { optionsWindow().close(); }},
        {"Editor OK", mainWindow().categoriesButton, &categoryEditor(),
         [this] { click(categoryEditor().okButton); }},
        {"Editor Esc on the word list", mainWindow().categoriesButton, &categoryEditor(),
         [this] { QTest::keyClick(categoryEditor().wordListView, Qt::Key_Escape); }},
        {"Editor close box", mainWindow().categoriesButton, &categoryEditor(),
         [this] { categoryEditor().close(); }},
    };
    // The openers sit on the main window, so a way that did not hand control back would make the
    // next one fail to open too.
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        openAndCheckWaiting(mainWindow(), w.opener, *w.window);
        w.close();
        EXPECT_FALSE(w.window->isVisible());
        EXPECT_TRUE(mainWindow().inputEnabled());
    }
    // Other keys leave the windows open.
    click(mainWindow().optionsButton);
    QTest::keyClick(optionsWindow().soundBox, Qt::Key_A);
    // Return is tried because in an ordinary dialog it would press the default button and close
    // the window.
    QTest::keyClick(optionsWindow().deleteWordsBox, Qt::Key_Return);
    EXPECT_TRUE(optionsWindow().isVisible());
}

TEST_F(ToolWindows, PlacedOnFirstShowAndKeptWhereTheUserLeftThem) {
    start();
    // The available area leaves out panels and may not begin at (0, 0), so its corner is added
    // below. With 800 pixels across and a frame of 366, the window starts (800 - 366) / 2 = 217
    // from the left edge.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    click(mainWindow().aboutButton);
    // The framed window, not only its client area, is centred.
    const QRect framed = aboutWindow().frameGeometry();
    EXPECT_EQ(framed.topLeft(), screen.topLeft() + QPoint((screen.width() - framed.width()) / 2,
                                                          (screen.height() - framed.height()) / 2));
    // Stands in for the user moving the window; opening it again must not centre it a second time.
    aboutWindow().move(10, 20);
    aboutWindow().close();
    click(mainWindow().aboutButton);
    EXPECT_EQ(aboutWindow().pos(), QPoint(10, 20));
    aboutWindow().close();

    click(mainWindow().optionsButton);
    // Unlike About, the options window and the editor first open at fixed positions.
    EXPECT_EQ(optionsWindow().pos(), QPoint(301, 244));
    optionsWindow().close();
    click(mainWindow().categoriesButton);
    EXPECT_EQ(categoryEditor().pos(), QPoint(384, 174));
}

TEST(ErrorReportText, AddsAFullStopOnlyAfterCharactersBeyondIt) {
    // The cases lie on both sides of the full stop's code, U+002E. Space (U+0020), '!' (U+0021)
    // and '-' (U+002D) come before it and get nothing, nor does the stop itself; '/' (U+002F),
    // letters and 'ą' (U+0105) come after it and get one. An empty text stays empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Brak pliku", "Brak pliku."},
        {"Koniec.", "Koniec."},
        {"Uwaga!", "Uwaga!"},
        {"spacja ", "spacja "},
        {"", ""},
        {"myślnik-", "myślnik-"},
        {"ścieżka/", "ścieżka/."},
        {"plik ą", "plik ą."},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(errorReportText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    }
}

TEST_F(ToolWindows, AnErrorInAHandlerIsReportedAndTheProgramGoesOn) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
    QDir().mkpath(dir.kat(QStringLiteral("a.kat")));  // a folder named like a word file sorts first
    // The numbers replace the random draws: the first 0 picks the first category, which is the
    // folder and cannot be read as a word file.
    start({0, 0});
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Set up before the click, because a modal box runs inside it. The values are copied out for
    // checking afterwards; if no box opened, the caption would stay empty and the checks below
    // would fail.
    whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
    });
    click(mainWindow().newGameButton);
    EXPECT_EQ(caption, QStringLiteral("Quellmar 2.0"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(text.contains(QStringLiteral("a.kat"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u'.'));
    // The window stays as the reset left it, with the name of the category that failed.
    EXPECT_EQ(mainWindow().categoryName->text(), QStringLiteral("Nie rozpoznaję tego katalogu"));
    EXPECT_FALSE(mainWindow().endPanel->isVisible());
    EXPECT_EQ(visibleStages(), 0);
    // No word was drawn, so the letters do not play: no "win" of a word never shown.
    EXPECT_FALSE(mainWindow().keyboard->isEnabled());
    // Were the letters live, this would give hits or misses whichever word was in play: K, O and T
    // belong to KOT, while A, B and C do not.
    playLetters(QStringLiteral("KOTABC"));
    EXPECT_EQ(mainWindow().session().game().missCount(), 0);
    EXPECT_TRUE(mainWindow().session().game().hitLetters().isEmpty());
    EXPECT_TRUE(mainWindow().newGameButton->isEnabled());
    // And the program goes on: the next new game draws from the good category.
    random().m_values = {1, 0};
    click(mainWindow().newGameButton);
    EXPECT_EQ(mainWindow().session().game().puzzleWord(), QStringLiteral("KOT"));
}

}  // namespace
}  // namespace quellmar::test
