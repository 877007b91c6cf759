#pragma once

#include <QPoint>
#include <QWidget>
#include <optional>

namespace quellmar {

// A tool window: shown on top of its owner, the main window, which waits disabled meanwhile;
// closing it (OK, Esc or the close box) only hides it and says so through closed().
class ToolWindow : public QWidget {
    Q_OBJECT
  public:
    // Without `position` the window is centred on the screen the first time it shows. Without a
    // close box the window draws its own small caption bar and border instead of the window
    // manager's frame: some window managers add buttons to every frame they draw, whatever the
    // window asks for.
    ToolWindow(QWidget& owner, const QString& name, const QString& caption, QSize clientSize, bool closeBox,
               std::optional<QPoint> position);

    // The client area, which holds the window's controls: the window itself, or the part of it
    // inside the caption bar and border it draws.
    QWidget* client() const { return m_client; }
    static constexpr int kBorder = 2;
    static constexpr int kCaptionHeight = 16;

    // Shows the window, or only brings it to the front when it is already visible.
    void showTool();

  Q_SIGNALS:
    // The window has closed: its owner takes the input back.
    void closed();

  protected:
    // Runs each time showTool() opens the window, once it is shown.
    virtual void onShown() {}
    // Key-down handler shared by the controls given to watchKeys(); closes on Esc.
    virtual void onControlKey(int key);
    void watchKeys(QWidget* control);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Esc closes the window wherever its focus is; the controls that ignore it pass it on to here.
    void keyPressEvent(QKeyEvent* event) override;

    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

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
