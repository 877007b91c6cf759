#include "windows/WindowSet.h"

#include "windows/AboutWindow.h"
#include "windows/CategoryEditor.h"
#include "windows/MainWindow.h"
#include "windows/OptionsWindow.h"

namespace quellmar {

WindowSet::WindowSet(const QString& programDir, const QString& settingsFile, AudioSystem& audio, Clock clock,
                     std::unique_ptr<DrawRandom> random)
    : mainWindow(std::make_unique<MainWindow>(programDir, settingsFile, audio, std::move(clock),
                                              std::move(random))) {
    categoryEditor = new CategoryEditor(*mainWindow, programDir);
    aboutWindow = new AboutWindow(*mainWindow);
    optionsWindow = new OptionsWindow(*mainWindow);
    mainWindow->attach(*categoryEditor, *aboutWindow, *optionsWindow);
    categoryEditor->attach(*optionsWindow);
}

WindowSet::~WindowSet() = default;

}  // namespace quellmar
