#include "windows/WindowSet.h"

#include <QEvent>
#include <QTimer>
#include <functional>

#include "model/GameModel.h"
#include "model/GameSession.h"
#include "windows/AboutWindow.h"
#include "windows/CategoryEditor.h"
#include "windows/MainWindow.h"
#include "windows/OptionsWindow.h"

namespace quellmar {
namespace {

// Runs a task once, on the turn of the event loop after the watched window's first paint: the
// rest of that frame is drawn and shown first.
class AfterFirstPaint : public QObject {
  public:
    AfterFirstPaint(QWidget& window, std::function<void()> task) : QObject(&window), m_task(std::move(task)) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_task) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                const std::function<void()> task = std::move(m_task);
                m_task = nullptr;
                task();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_task;
};

}  // namespace

WindowSet::WindowSet(const GameFolders& folders, const QString& settingsFile, AudioSystem& audio, Clock clock,
                     std::unique_ptr<DrawRandom> random, ToolWindows toolWindows)
    : model(std::make_unique<GameModel>(folders, settingsFile, audio)),
      session(std::make_unique<GameSession>(*model, std::move(clock), std::move(random))),
      mainWindow(std::make_unique<MainWindow>(*model, *session, audio)) {
    MainWindow* main = mainWindow.get();
    QObject::connect(main, &MainWindow::categoryEditorWanted, main, [this] {
        makeToolWindows();
        categoryEditor->showTool();
    });
    QObject::connect(main, &MainWindow::aboutWanted, main, [this] {
        makeToolWindows();
        aboutWindow->showTool();
    });
    QObject::connect(main, &MainWindow::optionsWanted, main, [this] {
        makeToolWindows();
        optionsWindow->showTool();
    });
    if (toolWindows == ToolWindows::WithMainWindow) {
        makeToolWindows();
    } else {
        new AfterFirstPaint(*main, [this] { makeToolWindows(); });
    }
}

void WindowSet::makeToolWindows() {
    if (categoryEditor) {
        return;
    }
    MainWindow* main = mainWindow.get();
    categoryEditor = new CategoryEditor(*model, *main);
    aboutWindow = new AboutWindow(*main);
    optionsWindow = new OptionsWindow(*model, *main);
    for (ToolWindow* tool : {static_cast<ToolWindow*>(categoryEditor), static_cast<ToolWindow*>(aboutWindow),
                             static_cast<ToolWindow*>(optionsWindow)}) {
        QObject::connect(tool, &ToolWindow::closed, main, &MainWindow::onToolClosed);
    }
}

WindowSet::~WindowSet() = default;

}  // namespace quellmar
