#pragma once

#include <QString>
#include <memory>

#include "categories/GameFolders.h"
#include "game/WordDraw.h"

namespace quellmar {

class AudioSystem;
class GameModel;
class GameSession;
class HelpWindow;
class PlayerEffects;
class MainWindow;
class CategoryEditor;
class AboutWindow;
class OptionsWindow;
class RecordWindow;

// The model, the game session and the four windows over them, created in their fixed order: the main window
// first, then the category editor, the about window and the options window, all hidden until shown. Only this
// knows all four: it opens each tool window when the main window asks for it, and gives the main window its
// input back when the tool window closes.
struct WindowSet {
    // When the three tool windows are made: with the main window, or once the main window has
    // been drawn for the first time, so that the first frame does not wait for windows nobody
    // sees yet. One the main window asks for before then is made at once.
    enum class ToolWindows { WithMainWindow, AfterFirstPaint };

    // `settingsFile` holds the player's settings key.
    WindowSet(const GameFolders& folders, const QString& settingsFile, AudioSystem& audio,
              Clock clock = systemClock(),
              std::unique_ptr<DrawRandom> random = std::make_unique<MersenneRandom>(),
              ToolWindows toolWindows = ToolWindows::WithMainWindow);
    ~WindowSet();
    WindowSet(const WindowSet&) = delete;
    WindowSet& operator=(const WindowSet&) = delete;

    // Makes the tool windows unless they are made already.
    void makeToolWindows();

    std::unique_ptr<GameModel> model;
    std::unique_ptr<PlayerEffects> effects;  // the win and loss sounds
    std::unique_ptr<GameSession> session;    // the game in progress, which the main window shows
    std::unique_ptr<MainWindow> mainWindow;
    HelpWindow* helpWindow = nullptr;  // made the first time the main window asks for it
    CategoryEditor* categoryEditor = nullptr;
    AboutWindow* aboutWindow = nullptr;
    OptionsWindow* optionsWindow = nullptr;
    RecordWindow* recordWindow = nullptr;  // "Wyniki"
};

}  // namespace quellmar
