#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWindow>
#include <memory>

#include "model/GameModel.h"
#include "model/GameSession.h"
#include "sound/AudioSystem.h"
#include "support/ScriptedRandom.h"
#include "support/TestSupport.h"
#include "support/WindowSupport.h"
#include "windows/AboutWindow.h"
#include "windows/BevelPanel.h"
#include "windows/CategoryEditor.h"
#include "windows/FlatButton.h"
#include "windows/MainWindow.h"
#include "windows/OptionsWindow.h"
#include "windows/Picture.h"
#include "windows/RecordWindow.h"
#include "windows/WindowSet.h"
#include "windows/WordListView.h"

namespace quellmar::test {

// The four real windows over a program folder of the test's own, with the draw pinned.
class WindowTest : public ::testing::Test {
  public:
    void start(std::deque<std::uint64_t> script = {0}) {
        auto random = std::make_unique<ScriptedRandom>(std::move(script));
        m_random = random.get();
        GameFolders folders = GameFolders::besideProgram(dir.path());
        folders.sharedSettingsFile = sharedSettingsFile;
        m_windows = std::make_unique<WindowSet>(
            folders, dir.settingsFile(), audio, [] { return 1000u; }, std::move(random));
        mainWindow().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow()));
    }
    GameModel& model() { return *m_windows->model; }
    // The administrator's settings the game starts with; none unless a test names a file.
    QString sharedSettingsFile;
    MainWindow& mainWindow() { return *m_windows->mainWindow; }
    CategoryEditor& categoryEditor() { return *m_windows->categoryEditor; }
    AboutWindow& aboutWindow() { return *m_windows->aboutWindow; }
    OptionsWindow& optionsWindow() { return *m_windows->optionsWindow; }
    RecordWindow& recordWindow() { return *m_windows->recordWindow; }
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
    // The slots the word is laid out in lie left of the cover.
    bool inWord(const BevelPanel* slot) const {
        return slot->geometry().right() < m_windows->mainWindow->slotCover->x();
    }
    // What each slot stands for: its caption where it shows one, else the session's letter where
    // the slot belongs to the word, else a blank.
    QString slotLetters() const {
        const QString& word = m_windows->session->game().puzzleWord();
        QString s;
        for (size_t k = 0; k < m_windows->mainWindow->letterSlots.size(); ++k) {
            const BevelPanel* slot = m_windows->mainWindow->letterSlots[k];
            if (!slot->caption().isEmpty()) {
                s += slot->caption();
            } else {
                s += inWord(slot) && qsizetype(k) < word.size() ? word.mid(qsizetype(k), 1)
                                                                : QStringLiteral("_");
            }
        }
        return s;
    }
    // The word's slots as the player sees them: found letters, and a blank for each hidden one.
    QString revealed() const {
        QString s;
        for (BevelPanel* slot : m_windows->mainWindow->letterSlots) {
            if (!inWord(slot)) {
                break;
            }
            const bool shown = !slot->caption().isEmpty() && slot->textColor() == QColor(Qt::black);
            s += shown ? slot->caption() : QStringLiteral("_");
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
