/*
 * Replaces QLabel's own painting with two passes of text(), so the label's margin and indent have
 * no effect.
 */
#include "windows/ShadowLabel.h"

#include <QPainter>

#include "windows/Palette.h"

namespace quellmar {

void ShadowLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    const int flags = int(alignment());
    p.setPen(colors::btnHighlight);
    p.drawText(rect().translated(-1, -1), flags, text());
    // Drawn last, to cover the highlight.
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), flags, text());
}

}  // namespace quellmar
