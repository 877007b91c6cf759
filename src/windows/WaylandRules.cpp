#include "windows/WaylandRules.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

namespace quellmar {

bool onNativeWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

OwnedWindowRules::OwnedWindowRules(QWidget& window, std::function<void()> comeBack, bool native)
    : QObject(&window), m_window(window), m_comeBack(std::move(comeBack)) {
    setObjectName(QStringLiteral("ownedWindowRules"));
    if (native) {
        window.installEventFilter(this);
    }
}

void OwnedWindowRules::setOwner(QWidget* owner) {
    if (QWidget* before = this->owner(); before && before != owner) {
        before->removeEventFilter(this);
    }
    m_owner = owner ? owner->window() : nullptr;
}

QWidget* OwnedWindowRules::owner() const {
    if (m_owner) {
        return m_owner;
    }
    QWidget* parent = m_window.parentWidget();
    return parent ? parent->window() : nullptr;
}

void OwnedWindowRules::attach() {
    QWindow* handle = m_window.windowHandle();
    QWidget* owner = this->owner();
    // Set before the window is mapped: the compositor learns the parent when the window's
    // surface gets its role, not later.
    if (handle && owner && owner->windowHandle()) {
        handle->setTransientParent(owner->windowHandle());
    }
    if (owner) {
        owner->installEventFilter(this);
    }
    if (handle && handle != m_watchedHandle) {
        m_watchedHandle = handle;
        connect(handle, &QWindow::windowStateChanged, this, &OwnedWindowRules::onStateChanged);
    }
}

void OwnedWindowRules::onStateChanged(Qt::WindowState state) {
    const Qt::WindowFlags flags = m_window.windowFlags();
    // Queued: the state is still being changed, and a window is not hidden or shown from inside that.
    if (state == Qt::WindowMinimized && !flags.testFlag(Qt::WindowMinimizeButtonHint)) {
        // Once for each request, however many times the state is reported meanwhile.
        if (!m_comingBack) {
            m_comingBack = true;
            QTimer::singleShot(0, this, [this] {
                m_comingBack = false;
                // The compositor never says a window is shown again: the state is Qt's alone.
                m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
                if (QWindow* handle = m_window.windowHandle();
                    handle && handle->windowState() == Qt::WindowMinimized) {
                    handle->setWindowState(Qt::WindowNoState);
                }
                if (m_window.isVisible()) {
                    m_comeBack();
                }
            });
        }
    } else if ((state == Qt::WindowMaximized || state == Qt::WindowFullScreen) &&
               !flags.testFlag(Qt::WindowMaximizeButtonHint)) {
        QTimer::singleShot(0, this, [this] { m_window.setWindowState(Qt::WindowNoState); });
    }
}

bool OwnedWindowRules::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window) {
        if (event->type() == QEvent::Show) {
            attach();
        } else if (event->type() == QEvent::Hide) {
            if (QWidget* owner = this->owner()) {
                owner->removeEventFilter(this);
            }
        }
    } else if (watched == owner() && event->type() == QEvent::WindowActivate && m_window.isVisible()) {
        // The compositor gives the keyboard to a clicked window even while it waits; it goes
        // back to the window that holds the input: this one, or a message box over it.
        // Asked once the activation has settled: Qt may ask the compositor to activate the
        // clicked window meanwhile, and the last request wins.
        QTimer::singleShot(0, this, [this] {
            QWidget* holder = QApplication::activeModalWidget();
            if (!holder || !holder->isVisible()) {
                holder = &m_window;
            }
            if (m_window.isVisible() && holder != owner()) {
                holder->activateWindow();
            }
        });
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quellmar
