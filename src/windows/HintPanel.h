#pragma once

#include "windows/BevelPanel.h"

class QLabel;

namespace quellmar {

class FlatButton;
class GameSession;
class MainWindow;

// The strip below the letters where the child asks for the hint a teacher wrote: the hint button
// (also F3) and the hint, once asked for. It shows only while the word in play comes from a
// category that holds hints; the window then grows by the strip's height, and shrinks back to
// its own size when the next word's category holds none.
class HintPanel : public BevelPanel {
    Q_OBJECT
  public:
    // The height the window grows by while the strip shows.
    static constexpr int kExtraHeight = 50;

    HintPanel(MainWindow& window, GameSession& session);

    // The hint button and F3: shows the hint, as the session's rule allows.
    void askForHint();

    FlatButton* hintButton = nullptr;
    QLabel* hintText = nullptr;

  private:
    void follow();

    MainWindow& m_window;
    GameSession& m_session;
};

}  // namespace quellmar
