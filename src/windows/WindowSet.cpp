#include "windows/WindowSet.h"

#include "model/GameModel.h"
#include "windows/AboutWindow.h"
#include "windows/CategoryEditor.h"
#include "windows/MainWindow.h"
#include "windows/OptionsWindow.h"

namespace quellmar {

WindowSet::WindowSet(const GameFolders& folders, const QString& settingsFile, AudioSystem& audio, Clock clock,
                     std::unique_ptr<DrawRandom> random)
    : model(std::make_unique<GameModel>(folders, settingsFile, audio)),
      mainWindow(std::make_unique<MainWindow>(*model, audio, std::move(clock), std::move(random))) {
    categoryEditor = new CategoryEditor(*model, *mainWindow);
    aboutWindow = new AboutWindow(*mainWindow);
    optionsWindow = new OptionsWindow(*model, *mainWindow);

    MainWindow* main = mainWindow.get();
    QObject::connect(main, &MainWindow::categoryEditorWanted, categoryEditor, &ToolWindow::showTool);
    QObject::connect(main, &MainWindow::aboutWanted, aboutWindow, &ToolWindow::showTool);
    QObject::connect(main, &MainWindow::optionsWanted, optionsWindow, &ToolWindow::showTool);
    for (ToolWindow* tool : {static_cast<ToolWindow*>(categoryEditor), static_cast<ToolWindow*>(aboutWindow),
                             static_cast<ToolWindow*>(optionsWindow)}) {
        QObject::connect(tool, &ToolWindow::closed, main, &MainWindow::onToolClosed);
    }
}

WindowSet::~WindowSet() = default;

}  // namespace quellmar
