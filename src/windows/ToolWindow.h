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
    // Without `position` the window is centred on the screen the first time it shows. Without a
    // close box the window draws its own small caption bar and border instead of the window
    // manager's frame: some window managers add buttons to every frame they draw, whatever the
    // window asks for.
    ToolWindow(MainWindow& mainWindow, const QString& name, const QString& caption, QSize clientSize,
               bool closeBox, std::optional<QPoint> position);

    // The client area, which holds the window's controls: the window itself, or the part of it
    // inside the caption bar and border it draws.
    QWidget* client() const { return m_client; }
    static constexpr int kBorder = 2;
    static constexpr int kCaptionHeight = 16;

    // Shows the window, or only brings it to the front when it is already visible.
    void showTool();

  protected:
    // Runs each time showTool() opens the window, once it is shown.
    virtual void onShown() {}
    // Key-down handler shared by the controls given to watchKeys(); closes on Esc.
    virtual void onControlKey(int key);
    void watchKeys(QWidget* control);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Gives control back to the main window; runs whenever the window closes.
    void giveBackControl();

    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    MainWindow& m_mainWindow;

  private:
    QWidget* m_client = this;
};

// The caption bar of a window that draws its own: the title on the active-caption colours;
// dragging it moves the window.
class CaptionBar : public QWidget {
    Q_OBJECT
  public:
    CaptionBar(QWidget* window, const QString& title);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::optional<QPoint> m_grab;
};

}  // namespace quellmar
