#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QWidget>

namespace quellmar {

// Top-left corner that centres a window of `size` (frame included) on the primary screen's
// available area, never off its edge.
QPoint centredOnScreen(QSize size);

// Centres `window` the first time it is shown, and once more as soon as the window manager has
// framed it: only then is the frame's size known, and it is the frame that is centred.
void centreWhenFirstShown(QWidget* window);

// Places a child at an absolute position, as every window here is laid out.
template <typename W>
W* place(W* w, int left, int top, int width, int height) {
    w->setGeometry(left, top, width, height);
    return w;
}

// A label with a fixed font, colour and alignment; opaque in the button-face colour.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font,
                  const QColor& color, Qt::Alignment align, bool opaque);

}  // namespace quellmar
