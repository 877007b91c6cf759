/*
 * Builds the whole set of windows over a temporary folder and lets a test click through them and
 * read back what is on show. A test first puts the files it needs into dir, then calls start(),
 * and only then uses the accessors, which dereference pointers that are null until start() has
 * run. Clicks go in through the top-level window, and the reading helpers look straight at the
 * main window's slots and pictures.
 */
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWindow>
#include <memory>

#include "model/GameModel.h"
#include "sound/AudioSystem.h"
#include "support/ScriptedRandom.h"
#include "support/TestSupport.h"
#include "support/WindowSupport.h"
#include "windows/AboutWindow.h"
#include "windows/CategoryEditor.h"
#include "windows/Controls.h"
#include "windows/MainWindow.h"
#include "windows/OptionsWindow.h"
#include "windows/WindowSet.h"
#include "windows/WordListView.h"

namespace quellmar::test {

// The four real windows over a program folder of the test's own, with the draw pinned.
class WindowTest : public ::testing::Test {
  public:
    void start(std::deque<std::uint64_t> script = {0}) {
        auto random = std::make_unique<ScriptedRandom>(std::move(script));
        // Taken before the move below empties the unique_ptr; this pointer owns nothing.
        m_random = random.get();
        m_windows = std::make_unique<WindowSet>(
            GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio, [] { return 1000u; },
            std::move(random));
        mainWindow().show();
        // click() needs the native window handle, which exists only once the window has been
        // shown. A failed assertion here leaves start() alone, not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow()));
    }
    GameModel& model() { return *m_windows->model; }
    MainWindow& mainWindow() { return *m_windows->mainWindow; }
    CategoryEditor& categoryEditor() { return *m_windows->categoryEditor; }
    AboutWindow& aboutWindow() { return *m_windows->aboutWindow; }
    OptionsWindow& optionsWindow() { return *m_windows->optionsWindow; }
    ScriptedRandom& random() { return *m_random; }

    // Clicks through the top-level window, as a player's click arrives: whatever lies on top
    // at that point gets it.
    static void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* top = w->window();
        const QPoint at = w->mapTo(top, w->rect().center());
        QTest::mouseClick(top->windowHandle(), button, {}, at);
        QCoreApplication::processEvents();
    }
    void clickLetter(const QString& letter) { click(mainWindow().letterButton(letter)); }
    void playLetters(const QString& letters) {
        for (QChar c : letters) {
            clickLetter(QString(c));
        }
    }
    // Texts of the visible letter slots, and which of them show their letter.
    QString slotLetters() const {
        QString s;
        for (BevelPanel* slot : m_windows->mainWindow->letterSlots) {
            s += slot->caption().isEmpty() ? QStringLiteral("_") : slot->caption();
        }
        return s;
    }
    QString revealed() const {
        QString s;
        for (BevelPanel* slot : m_windows->mainWindow->letterSlots) {
            // The first empty caption ends the word. Captions K, O, T with only O in black give
            // "_O_".
            if (slot->caption().isEmpty()) {
                break;
            }
            s += slot->textColor() == QColor(Qt::black) ? slot->caption() : QStringLiteral("_");
        }
        return s;
    }
    int visibleStages() const {
        int n = 0;
        for (int k = 0; k < rules::kMaxMisses; ++k) {
            n += m_windows->mainWindow->stagePictures[size_t(k)]->isVisible() ? 1 : 0;
        }
        return n;
    }

    // Members are destroyed in reverse order, so the windows go before the audio object and the
    // folder they were started with.
    ProgramDir dir;
    AudioSystem audio;

  private:
    ScriptedRandom* m_random = nullptr;
    std::unique_ptr<WindowSet> m_windows;
};

}  // namespace quellmar::test
