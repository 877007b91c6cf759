#pragma once

#include <QString>
#include <memory>

#include "game/WordDraw.h"

namespace quellmar {

class AudioSystem;
class MainWindow;
class CategoryEditor;
class AboutWindow;
class OptionsWindow;

// The four windows, created in their fixed order: the main window first, then the category
// editor, the about window and the options window, all hidden until shown.
struct WindowSet {
    WindowSet(const QString& programDir, const QString& settingsFile, AudioSystem& audio,
              Clock clock = systemClock(),
              std::unique_ptr<DrawRandom> random = std::make_unique<MersenneRandom>());
    ~WindowSet();

    std::unique_ptr<MainWindow> mainWindow;
    CategoryEditor* categoryEditor = nullptr;
    AboutWindow* aboutWindow = nullptr;
    OptionsWindow* optionsWindow = nullptr;
};

}  // namespace quellmar
