#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace quellmar {

// True when Qt draws through its native Wayland plugin, where a client can neither place nor
// stack its windows and the compositor decides which window gets the keyboard.
bool onNativeWayland();

// The rules a window that belongs to another keeps on native Wayland: it is a transient child of
// its owner's window (which compositors keep above the owner and attach to it), a click on the
// waiting owner hands the keyboard back to the window that holds the input, and a title-bar
// button the window lacks under X11 (Qt's own title bar draws minimise and maximise on every
// window) cannot hide it: a minimised window `comeBack`s at once, a maximised one returns to its
// size. Lives as a child of the window; `native` is onNativeWayland() outside tests.
class OwnedWindowRules : public QObject {
    Q_OBJECT
  public:
    OwnedWindowRules(QWidget& window, std::function<void()> comeBack, bool native = onNativeWayland());

    // The window it belongs to now; followed from the window's parent widget unless set here.
    void setOwner(QWidget* owner);
    QWidget* owner() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void attach();
    void onStateChanged(Qt::WindowState state);

    QWidget& m_window;
    std::function<void()> m_comeBack;
    QPointer<QWidget> m_owner;
    QPointer<QWindow> m_watchedHandle;
    bool m_comingBack = false;
};

}  // namespace quellmar
