#pragma once

#include <QPoint>
#include <QWidget>
#include <optional>

namespace quellmar {

class MainWindow;

// A tool window: shown modeless and on top while the main window waits disabled; closing it
// (OK, Esc or the close box) only hides it and gives control back to the main window.
class ToolWindow : public QWidget {
    Q_OBJECT
  public:
    // Without `position` the window is centred on the screen the first time it shows.
    ToolWindow(MainWindow& mainWindow, const QString& name, const QString& caption, QSize clientSize,
               bool closeBox, std::optional<QPoint> position);

    // Shows the window, or only brings it to the front when it is already visible.
    void showTool();

  protected:
    virtual void onShown() {}
    // Key-down handler shared by the controls given to watchKeys(); closes on Esc.
    virtual void onControlKey(int key);
    void watchKeys(QWidget* control);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Gives control back to the main window; runs whenever the window closes.
    void giveBackControl();

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    MainWindow& m_mainWindow;

  private:
};

}  // namespace quellmar
