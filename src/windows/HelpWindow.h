#pragma once

#include <QString>
#include <functional>

#include "windows/ToolWindow.h"

class QTextEdit;

namespace quellmar {

class FlatButton;

// The game's help: one page of Polish text built into the program, so it needs no network. The
// page is a read-only text with a caret that the arrow keys move, so a screen reader reads it
// line by line; Esc, OK or the close box close it.
class HelpWindow : public ToolWindow {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget& owner);

    // The page as stored in the program's resources.
    static QString pageHtml();

    // The help window over `owner`, made the first time it is asked for. A window that is open
    // over a tool window gives the keyboard back to that tool window when it closes.
    static HelpWindow& over(QWidget& owner);

    QTextEdit* page = nullptr;
    FlatButton* okButton = nullptr;

  protected:
    void onShown() override;
};

// F1 in `window`, wherever its focus there is, runs `open`.
void addHelpKey(QWidget& window, std::function<void()> open);

// F1 in a tool window opens the help over it.
void addHelpKey(ToolWindow& window);

}  // namespace quellmar
