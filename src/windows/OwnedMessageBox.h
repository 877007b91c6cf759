#pragma once

#include <QMessageBox>

namespace quellmar {

// A message box that belongs to a window: it opens modal above that window, also where the
// window stays on top of others, takes the keyboard there, and gives the keyboard back to the
// window when it closes. Without a window of its own a box would be stacked by the window
// manager alone, which may put it beneath a tool window that stays on top.
class OwnedMessageBox : public QMessageBox {
    Q_OBJECT
  public:
    // `owner` is any widget of the window the box belongs to, or null when no window is known.
    OwnedMessageBox(QWidget* owner, Icon icon, const QString& title, const QString& text,
                    StandardButtons buttons);

    int exec() override;

    // The window a box meant for `wanted` opens over. The newest modal window holds the input and
    // blocks the windows beneath it, so a box goes over it; otherwise over `wanted`'s window while
    // it is shown, else over the active window, else over the topmost shown window of the program.
    static QWidget* ownerFor(QWidget* wanted);

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace quellmar
