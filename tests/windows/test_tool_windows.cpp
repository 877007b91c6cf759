#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QListView>
#include <QMessageBox>
#include <QScreen>

#include "WindowFixture.h"
#include "windows/ErrorReport.h"

namespace quellmar::test {
namespace {

using ToolWindows = WindowTest;

TEST_F(ToolWindows, EachWindowHasItsFrameCaptionAndSize) {
    start();
    struct Case {
        ToolWindow* window;
        const char* caption;
        QSize size;
        bool closeBox;
    };
    const Case cases[] = {{&about(), "About", {366, 207}, false},
                          {&opcje(), "Opcje", {317, 230}, true},
                          {&kategorie(), "Edytor kategorii", {508, 449}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_FALSE(c.window->isVisible());
        EXPECT_EQ(c.window->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.window->size(), c.size);
        EXPECT_EQ(c.window->minimumSize(), c.window->maximumSize());
        const Qt::WindowFlags flags = c.window->windowFlags();
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
        EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), c.closeBox);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    }
}

TEST_F(ToolWindows, OptionsStartWithSoundsAndDeletingOnAndMusicOff) {
    start();
    const std::pair<QCheckBox*, bool> boxes[] = {{opcje().CheckBox1, true},
                                                 {opcje().CheckBox2, true},
                                                 {opcje().CheckBox3, true},
                                                 {opcje().CheckBox4, false}};
    for (const auto& [box, checked] : boxes) {
        EXPECT_EQ(box->isChecked(), checked) << box->objectName().toStdString();
    }
    EXPECT_EQ(opcje().CheckBox1->text(), QStringLiteral("&Odgrywaj dźwięki (gdy wygrasz/przegrasz)"));
    EXPECT_EQ(opcje().CheckBox4->text(), QStringLiteral("O&dgrywaj w czasie gry:"));
}

// Opens a tool window with its toolbar button and checks the main window then ignores clicks.
void openAndCheckWaiting(TForm1& f, SpeedButton* opener, ToolWindow& window) {
    WindowTest::click(opener);
    ASSERT_TRUE(window.isVisible());
    EXPECT_FALSE(f.formEnabled());
    // The main window is still drawn as it was: nothing greyed.
    EXPECT_TRUE(f.SpeedButton1->isEnabled());
}

TEST_F(ToolWindows, WhileOneIsOpenTheMainWindowIgnoresClicks) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
    start();
    openAndCheckWaiting(form(), form().SpeedButton2, about());
    for (SpeedButton* b : {form().SpeedButton4, form().SpeedButton1, form().SpeedButton5}) {
        click(b);
    }
    EXPECT_FALSE(opcje().isVisible());
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(form().KoniecP->isVisible());  // no game started
    about().close();
    EXPECT_TRUE(form().formEnabled());

    // Also in the middle of a game: the keyboard does not react.
    click(form().SpeedButton1);
    openAndCheckWaiting(form(), form().SpeedButton4, opcje());
    clickLetter(QStringLiteral("K"));
    EXPECT_TRUE(form().game().hitLetters().isEmpty());
    opcje().close();
    clickLetter(QStringLiteral("K"));
    EXPECT_EQ(form().game().hitLetters(), QStringLiteral("K"));
}

TEST_F(ToolWindows, OkEscAndTheCloseBoxEachGiveControlBack) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
    start();
    struct Way {
        const char* name;
        SpeedButton* opener;
        ToolWindow* window;
        std::function<void()> close;
    };
    const Way ways[] = {
        {"About OK", form().SpeedButton2, &about(), [this] { click(about().SpeedButton1); }},
        {"About Esc", form().SpeedButton2, &about(), [this] { QTest::keyClick(&about(), Qt::Key_Escape); }},
        {"Opcje OK", form().SpeedButton4, &opcje(), [this] { click(opcje().SpeedButton2); }},
        {"Opcje Esc on a check box", form().SpeedButton4, &opcje(),
         [this] { QTest::keyClick(opcje().CheckBox3, Qt::Key_Escape); }},
        {"Opcje close box", form().SpeedButton4, &opcje(), [this] { opcje().close(); }},
        {"Editor OK", form().SpeedButton3, &kategorie(), [this] { click(kategorie().SpeedButton2); }},
        {"Editor Esc on the word list", form().SpeedButton3, &kategorie(),
         [this] { QTest::keyClick(kategorie().lbZawartoscView, Qt::Key_Escape); }},
        {"Editor close box", form().SpeedButton3, &kategorie(), [this] { kategorie().close(); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        openAndCheckWaiting(form(), w.opener, *w.window);
        w.close();
        EXPECT_FALSE(w.window->isVisible());
        EXPECT_TRUE(form().formEnabled());
    }
    // Other keys leave the windows open.
    click(form().SpeedButton4);
    QTest::keyClick(opcje().CheckBox1, Qt::Key_A);
    QTest::keyClick(opcje().CheckBox2, Qt::Key_Return);
    EXPECT_TRUE(opcje().isVisible());
}

TEST_F(ToolWindows, PlacedOnFirstShowAndKeptWhereTheUserLeftThem) {
    start();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    click(form().SpeedButton2);
    EXPECT_EQ(about().pos(), QPoint((screen.width() - 366) / 2, (screen.height() - 207) / 2));
    about().move(10, 20);
    about().close();
    click(form().SpeedButton2);
    EXPECT_EQ(about().pos(), QPoint(10, 20));
    about().close();

    click(form().SpeedButton4);
    EXPECT_EQ(opcje().pos(), QPoint(301, 244));
    opcje().close();
    click(form().SpeedButton3);
    EXPECT_EQ(kategorie().pos(), QPoint(384, 174));
}

TEST(ErrorReportText, AddsAFullStopOnlyAfterCharactersBeyondIt) {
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
    start({0, 0});
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
    });
    click(form().SpeedButton1);
    EXPECT_EQ(caption, QStringLiteral("Quellmar 2.0"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(text.contains(QStringLiteral("a.kat"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u'.'));
    // The window stays as the reset left it, with the name of the category that failed.
    EXPECT_EQ(form().NazwaKatLab->text(), QStringLiteral("Nie rozpoznaję tego katalogu"));
    EXPECT_FALSE(form().KoniecP->isVisible());
    EXPECT_EQ(visibleStages(), 0);
    // And the program goes on: the next new game draws from the good category.
    random().m_values = {1, 0};
    click(form().SpeedButton1);
    EXPECT_EQ(form().game().puzzleWord(), QStringLiteral("KOT"));
}

}  // namespace
}  // namespace quellmar::test
