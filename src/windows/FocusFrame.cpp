/*
 * Shows, draws and hides the focus frame of a control, with the window's WA_KeyboardFocusChange
 * attribute as the shared state.
 */
#include "windows/FocusFrame.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

#include "windows/Palette.h"

namespace quellmar {

bool showsFocusFrame(const QWidget& control) {
    return control.hasFocus() && control.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void drawFocusFrame(QPainter& p, const QRect& r) {
    p.save();
    QPen pen(colors::navy, 1, Qt::DotLine);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // With a 1-px pen drawRect covers one pixel more each way, which would spill past `r`.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.restore();
}

void hideFocusFrames(QWidget& control) {
    QWidget* window = control.window();
    if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) {
        return;
    }
    window->setAttribute(Qt::WA_KeyboardFocusChange, false);
    // Clearing the attribute does not repaint the focused control.
    if (QWidget* focused = window->focusWidget()) {
        focused->update();
    }
}

}  // namespace quellmar
