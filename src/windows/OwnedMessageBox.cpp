#include "windows/OwnedMessageBox.h"

#include <QApplication>
#include <QPointer>
#include <QShowEvent>

#include "windows/WaylandRules.h"

namespace quellmar {
namespace {

bool isShownWindow(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return w->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

bool staysOnTop(const QWidget* w) {
    return w && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

}  // namespace

QWidget* OwnedMessageBox::ownerFor(QWidget* wanted) {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        return modal;
    }
    if (wanted && wanted->window()->isVisible()) {
        return wanted->window();
    }
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!isShownWindow(w)) {
            continue;
        }
        if (staysOnTop(w)) {
            return w;
        }
        shown = shown ? shown : w;
    }
    return shown;
}

OwnedMessageBox::OwnedMessageBox(QWidget* owner, Icon icon, const QString& title, const QString& text,
                                 StandardButtons buttons)
    : QMessageBox(icon, title, text, buttons, ownerFor(owner)) {
    // The parent makes the box transient for its window, which window managers keep above it;
    // a window that stays on top lies in a layer above the others, and the box must join it.
    setWindowFlag(Qt::WindowStaysOnTopHint, staysOnTop(parentWidget()));
    // A box hidden by a title-bar button it lacks is answered as by its close box.
    new OwnedWindowRules(*this, [this] { close(); });
}

void OwnedMessageBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    raise();
    activateWindow();
}

int OwnedMessageBox::exec() {
    const QPointer<QWidget> owner = parentWidget();
    const int answer = QMessageBox::exec();
    // The window gets the keyboard back with its own focused control, not whichever window the
    // window manager chooses next.
    if (owner && owner->isVisible()) {
        owner->raise();
        owner->activateWindow();
    }
    return answer;
}

}  // namespace quellmar
