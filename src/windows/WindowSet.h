#pragma once

#include <QString>
#include <memory>

#include "game/WordDraw.h"

namespace quellmar {

class AudioSystem;
class TForm1;
class Tkategorie;
class TAbout;
class TOpcje;

// The four windows, created in their fixed order: the main window first, then the category
// editor, the about window and the options window, all hidden until shown.
struct WindowSet {
    WindowSet(const QString& programDir, AudioSystem& audio, Clock clock = systemClock(),
              std::unique_ptr<DrawRandom> random = std::make_unique<MersenneRandom>());
    ~WindowSet();

    std::unique_ptr<TForm1> form1;
    Tkategorie* kategorie = nullptr;
    TAbout* about = nullptr;
    TOpcje* opcje = nullptr;
};

}  // namespace quellmar
