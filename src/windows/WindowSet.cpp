/*
 * Builds the game's objects and ties the main window's requests to the tool windows. A request
 * signal first makes sure that its window exists, then calls showTool(); the window's closed()
 * leads back to onToolClosed(). The help window is made on its first request, the other four
 * together in makeToolWindows(), during construction or after the first paint.
 */
#include "windows/WindowSet.h"

#include "model/GameModel.h"
#include "model/GameSession.h"
#include "model/SoundEffects.h"
#include "windows/AboutWindow.h"
#include "windows/AfterFirstPaint.h"
#include "windows/CategoryEditor.h"
#include "windows/HelpWindow.h"
#include "windows/MainWindow.h"
#include "windows/OptionsWindow.h"
#include "windows/RecordWindow.h"

namespace quellmar {
// Members are built in the order the header declares them, as the session is given the model and
// effects, and the main window the model and session. Destruction runs the other way, main window
// first.
WindowSet::WindowSet(const GameFolders& folders, const QString& settingsFile, AudioSystem& audio, Clock clock,
                     std::unique_ptr<DrawRandom> random, ToolWindows toolWindows)
    : model(std::make_unique<GameModel>(folders, settingsFile, audio)),
      effects(std::make_unique<PlayerEffects>(audio, model.get())),
      session(std::make_unique<GameSession>(*model, *effects, std::move(clock), std::move(random))),
      mainWindow(std::make_unique<MainWindow>(*model, *session)) {
    MainWindow* main = mainWindow.get();
    QObject::connect(main, &MainWindow::helpWanted, main, [this, main] {
        if (!helpWindow) {
            helpWindow = &HelpWindow::over(*main);
            // Connected only when the window is made, so one closing calls onToolClosed() once,
            // however often help was opened.
            QObject::connect(helpWindow, &ToolWindow::closed, main, &MainWindow::onToolClosed);
        }
        helpWindow->showTool();
    });
    addHelpKey(*main, [main] { main->showHelp(); });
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
    QObject::connect(main, &MainWindow::recordWanted, main, [this] {
        makeToolWindows();
        recordWindow->showTool();
    });
    if (toolWindows == ToolWindows::WithMainWindow) {
        makeToolWindows();
    } else {
        afterFirstPaint(*main, [this] { makeToolWindows(); });
    }
}

void WindowSet::makeToolWindows() {
    // One pointer answers for all four. After an early request has made them, the call left
    // waiting for the first paint does nothing.
    if (categoryEditor) {
        return;
    }
    MainWindow* main = mainWindow.get();
    categoryEditor = new CategoryEditor(*model, *main);
    aboutWindow = new AboutWindow(*main);
    optionsWindow = new OptionsWindow(*model, *main);
    recordWindow = new RecordWindow(model->record(), *main);
    for (ToolWindow* tool :
         {static_cast<ToolWindow*>(categoryEditor), static_cast<ToolWindow*>(aboutWindow),
          static_cast<ToolWindow*>(optionsWindow), static_cast<ToolWindow*>(recordWindow)}) {
        QObject::connect(tool, &ToolWindow::closed, main, &MainWindow::onToolClosed);
        addHelpKey(*tool);
    }
}

// Defined here because unique_ptr needs the complete types to delete them, and the header only
// declares them.
WindowSet::~WindowSet() = default;

}  // namespace quellmar
