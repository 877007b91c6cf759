#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "EditorFixture.h"
#include "errors/Errors.h"
#include "settings/Settings.h"
#include "windows/FileNameEdit.h"

namespace quellmar::test {
namespace {

// A message box as it stood while it was open.
struct OpenedBox {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* owner = nullptr;  // the window it was made for
    bool onTop = false;        // asked to stay on top of other windows
    bool ownerShown = false;   // its window was on the screen beneath it
    bool active = false;       // it held the activation, so the keyboard went to it
};

// Answers every message box that opens while it lives, with `answer`, once the box is the active
// window (or after two seconds without), and keeps how each one stood.
class BoxWatch {
  public:
    explicit BoxWatch(QMessageBox::StandardButton answer = QMessageBox::Ok) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A box on the stack may reuse the last one's address: mark the answered ones.
            if (!box || box->property("answered").toBool()) {
                return;
            }
            const bool active = QApplication::activeWindow() == box;
            if (!active && ++m_ticks < 200) {
                return;
            }
            m_ticks = 0;
            box->setProperty("answered", true);
            QWidget* owner = box->parentWidget();
            // On the screen: a widget counts as visible already while its show event runs.
            const bool ownerShown = owner && owner->windowHandle() && owner->windowHandle()->isVisible();
            seen.push_back({box->text(), box->icon(), owner,
                            box->windowFlags().testFlag(Qt::WindowStaysOnTopHint), ownerShown, active});
            box->button(answer)->click();
        });
        m_timer.start(10);
    }
    std::vector<OpenedBox> seen;

  private:
    QTimer m_timer;
    int m_ticks = 0;
};

class MessageOwners : public EditorTest {
  protected:
    void openOptions() {
        click(mainWindow().optionsButton);
        ASSERT_TRUE(optionsWindow().isVisible());
    }
    // Makes the settings file unwritable for real: a folder stands where it should be.
    void settingsFileBecomesAFolder() const {
        QFile::remove(dir.settingsFile());
        ASSERT_TRUE(QDir().mkpath(dir.settingsFile()));
    }
};

// Every question, notice and error report opens over the window it belongs to, stays on top
// where that window does, holds the keyboard while open and hands it back to the same control
// of that window when answered.
TEST_F(MessageOwners, EachBoxOpensOverItsWindowAndGivesTheKeyboardBack) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT"), QStringLiteral("PIES")});
    QDir().mkpath(dir.kat(QStringLiteral("zepsuta.kat")));  // listed, but no file can be read there
    dir.writeIndex(
        {QStringLiteral("uzytkownik.kat=Kategoria użytkownika"), QStringLiteral("zepsuta.kat=Zepsuta")});
    start();

    struct Case {
        const char* name;
        ToolWindow* window;
        std::function<void()> prepare;
        QWidget* focused;  // the control that has the keyboard when the box comes
        std::function<void()> bringBox;
        QMessageBox::Icon icon;
        QString text;  // a part of the box's text
    };
    auto& editor = categoryEditor();
    auto& options = optionsWindow();
    const Case cases[] = {
        {"delete-word question", &editor, nullptr, editor.wordListView,
         [&] {
             selectWord(0);
             click(editor.deleteWordButton);
         },
         QMessageBox::NoIcon, QStringLiteral("usunąć wybrany wyraz")},
        {"existing-category notice", &editor, nullptr, editor.firstWordEdit,
         [&] {
             editor.categoryNameEdit->setText(QStringLiteral("uzytkownik"));
             editor.descriptionEdit->setText(QStringLiteral("Znowu"));
             editor.firstWordEdit->setText(QStringLiteral("OSA"));
             click(editor.addCategoryButton);
         },
         QMessageBox::NoIcon, QStringLiteral("już istnieje")},
        {"error report of an unreadable category", &editor, nullptr, editor.categoryCombo,
         [&] { chooseEntry(1); }, QMessageBox::Critical, QStringLiteral("zepsuta.kat")},
        {"missing-music notice", &options, [&] { options.musicBox->setChecked(true); }, options.musicFileEdit,
         [&] {
             options.musicFileEdit->setText(dir.path() + QStringLiteral("/brak.mid"));
             QTest::keyClick(options.musicFileEdit, Qt::Key_Return);
         },
         QMessageBox::NoIcon, OptionsWindow::kMissingMusicFile},
        {"error report of an unwritable settings file", &options, nullptr, options.soundBox,
         [&] {
             settingsFileBecomesAFolder();
             click(options.soundBox);
         },
         QMessageBox::Critical, settings::kPlaySounds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.window->isVisible()) {
            editor.close();
            options.close();
            click(c.window == &editor ? mainWindow().categoriesButton : mainWindow().optionsButton);
        }
        ASSERT_TRUE(c.window->isVisible());
        if (c.prepare) {
            c.prepare();
        }
        c.focused->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == c.focused; }, 2000));
        BoxWatch boxes;
        c.bringBox();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.seen.empty(); }, 5000));
        for (const OpenedBox& box : boxes.seen) {
            EXPECT_EQ(box.owner, c.window);
            EXPECT_TRUE(box.onTop);
            EXPECT_TRUE(box.ownerShown);
            EXPECT_TRUE(box.active);
        }
        EXPECT_EQ(boxes.seen.front().icon, c.icon);
        EXPECT_TRUE(boxes.seen.front().text.contains(c.text)) << boxes.seen.front().text.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == c.window; }, 2000));
        EXPECT_EQ(c.window->focusWidget(), c.focused);
    }
    // The answers counted: OK deleted the word.
    EXPECT_EQ(dir.readKatFile(QStringLiteral("uzytkownik.kat")), QByteArray("PIES\r\n"));
}

// A box that comes while a window opens (what the window loads is refused) stands over that
// window, which is already on the screen.
TEST_F(MessageOwners, ABoxAtAWindowsOpeningStandsOverTheShownWindow) {
    QDir().mkpath(dir.kat(QStringLiteral("a.kat")));  // the first category, and unreadable
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
    QDir().mkpath(QFileInfo(dir.settingsFile()).absolutePath());
    QFile settings(dir.settingsFile());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(
        cp1250(QStringLiteral("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n"
                              "\"PlaySound2\"=dword:00000001\r\n\"SoundDir\"=\"%1/brak.mid\"\r\n\r\n")
                   .arg(dir.path())));
    settings.close();
    start();
    struct Case {
        const char* name;
        FlatButton* opener;
        ToolWindow* window;
        QString text;
    };
    const Case cases[] = {
        {"unreadable first category", mainWindow().categoriesButton, &categoryEditor(),
         QStringLiteral("a.kat")},
        {"missing music file", mainWindow().optionsButton, &optionsWindow(),
         OptionsWindow::kMissingMusicFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxWatch boxes;
        click(c.opener);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.seen.empty(); }, 5000));
        EXPECT_TRUE(boxes.seen[0].text.contains(c.text)) << boxes.seen[0].text.toStdString();
        EXPECT_EQ(boxes.seen[0].owner, c.window);
        EXPECT_TRUE(boxes.seen[0].ownerShown);
        EXPECT_TRUE(boxes.seen[0].active);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == c.window; }, 2000));
        c.window->close();
    }
}

// The main window does not stay on top of other programs' windows, so neither does its report.
TEST_F(MessageOwners, TheMainWindowsReportIsOverItButNotOverOtherPrograms) {
    QDir().mkpath(dir.kat(QStringLiteral("a.kat")));  // a folder named like a word file: no words to draw
    start();
    BoxWatch boxes;
    click(mainWindow().newGameButton);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen[0].owner, &mainWindow());
    EXPECT_FALSE(boxes.seen[0].onTop);
    EXPECT_TRUE(boxes.seen[0].active);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &mainWindow(); }, 2000));
}

// A report of an error that escapes a handler past every guard goes over the window of the
// control whose event it was.
TEST_F(MessageOwners, AnErrorEscapingAHandlerIsReportedOverItsWindow) {
    start();
    openOptions();
    struct Throwing : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::User) {
                throw SettingsError(QStringLiteral("Zepsuty przełącznik"));
            }
            return false;
        }
    } throwing;
    optionsWindow().deleteWordsBox->installEventFilter(&throwing);
    BoxWatch boxes;
    QEvent event(QEvent::User);
    QApplication::sendEvent(optionsWindow().deleteWordsBox, &event);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("Zepsuty przełącznik."));
    EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.seen[0].owner, &optionsWindow());
    EXPECT_TRUE(boxes.seen[0].onTop);
    EXPECT_TRUE(boxes.seen[0].active);
}

// A path typed into the music file edit counts when the window closes with the focus still in
// the edit, and its notice stands over the window, before it hides.
TEST_F(MessageOwners, AMusicPathTypedBeforeClosingCountsWhileTheWindowIsShown) {
    const QString song = dir.path() + QStringLiteral("/song.wav");
    QFile::copy(QStringLiteral(QUELLMAR_SOURCE_DIR "/data/Data/win.wav"), song);
    const QString missing = dir.path() + QStringLiteral("/brak.wav");
    start();
    struct Case {
        const char* name;
        QString typed;
        std::function<void()> closeWindow;
        QString stored;
        bool notice;
    };
    const Case cases[] = {
        {"missing file, OK", missing, [this] { click(optionsWindow().okButton); }, QString(), true},
        {"missing file, close box", missing, [this] { optionsWindow().close(); }, QString(), true},
        {"existing file, OK", song, [this] { click(optionsWindow().okButton); }, song, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openOptions();
        optionsWindow().musicBox->setChecked(true);
        FileNameEdit& edit = *optionsWindow().musicFileEdit;
        edit.setFileName(QString());
        edit.setFocus();
        QTest::keyClicks(&edit, c.typed);
        BoxWatch boxes;
        c.closeWindow();
        QTest::qWait(50);
        EXPECT_FALSE(optionsWindow().isVisible());
        // The keyboard goes back to the main window, also after the notice gave it to the window.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &mainWindow(); }, 2000));
        ASSERT_EQ(boxes.seen.size(), c.notice ? 1u : 0u);
        if (c.notice) {
            EXPECT_EQ(boxes.seen[0].text, OptionsWindow::kMissingMusicFile);
            EXPECT_EQ(boxes.seen[0].owner, &optionsWindow());
            EXPECT_TRUE(boxes.seen[0].ownerShown);
        }
        EXPECT_EQ(SettingsKey(dir.settingsFile()).readString(settings::kMusicFile), c.stored);
        EXPECT_EQ(edit.fileName(), c.stored);
    }
}

}  // namespace
}  // namespace quellmar::test
