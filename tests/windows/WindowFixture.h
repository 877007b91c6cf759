#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWindow>
#include <memory>

#include "sound/AudioSystem.h"
#include "support/TestSupport.h"
#include "windows/Controls.h"
#include "windows/Unit1.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/Unit4.h"
#include "windows/WindowSet.h"

namespace quellmar::test {

// The four real windows over a program folder of the test's own, with the draw pinned.
class WindowTest : public ::testing::Test {
  public:
    void start(std::deque<std::uint64_t> script = {0}) {
        auto random = std::make_unique<ScriptedRandom>(std::move(script));
        m_random = random.get();
        m_windows = std::make_unique<WindowSet>(
            dir.path(), audio, [] { return 1000u; }, std::move(random));
        form().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    }
    TForm1& form() { return *m_windows->form1; }
    Tkategorie& kategorie() { return *m_windows->kategorie; }
    TAbout& about() { return *m_windows->about; }
    TOpcje& opcje() { return *m_windows->opcje; }
    ScriptedRandom& random() { return *m_random; }

    // Clicks through the top-level window, as a player's click arrives: whatever lies on top
    // at that point gets it.
    static void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* top = w->window();
        const QPoint at = w->mapTo(top, w->rect().center());
        QTest::mouseClick(top->windowHandle(), button, {}, at);
        QCoreApplication::processEvents();
    }
    void clickLetter(const QString& letter) { click(form().letterButton(letter)); }
    void playLetters(const QString& letters) {
        for (QChar c : letters) {
            clickLetter(QString(c));
        }
    }
    // Texts of the visible letter slots, and which of them show their letter.
    QString slotLetters() const {
        QString s;
        for (BevelPanel* slot : m_windows->form1->L) {
            s += slot->caption().isEmpty() ? QStringLiteral("_") : slot->caption();
        }
        return s;
    }
    QString revealed() const {
        QString s;
        for (BevelPanel* slot : m_windows->form1->L) {
            if (slot->caption().isEmpty()) {
                break;
            }
            s += slot->textColor() == QColor(Qt::black) ? slot->caption() : QStringLiteral("_");
        }
        return s;
    }
    int visibleStages() const {
        int n = 0;
        for (int k = 0; k < 13; ++k) {
            n += m_windows->form1->Im[size_t(k)]->isVisible() ? 1 : 0;
        }
        return n;
    }

    ProgramDir dir;
    AudioSystem audio;

  private:
    ScriptedRandom* m_random = nullptr;
    std::unique_ptr<WindowSet> m_windows;
};

}  // namespace quellmar::test
