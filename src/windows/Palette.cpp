/*
 * Builds the windows' fonts and draws their bevel edges; both font families go through one helper.
 */
#include "windows/Palette.h"

#include <QPainter>

namespace quellmar {

namespace fonts {

QFont base() {
    return sans(11, false);
}

namespace {

QFont face(const QString& family, QFont::StyleHint hint, int pixelHeight, bool bold) {
    QFont f(family);
    // Where the family is not installed, the hint steers Qt to a substitute of the same style.
    f.setStyleHint(hint);
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

}  // namespace

QFont serif(int pixelHeight, bool bold) {
    return face(QStringLiteral("Liberation Serif"), QFont::Serif, pixelHeight, bold);
}

QFont sans(int pixelHeight, bool bold) {
    return face(QStringLiteral("Liberation Sans"), QFont::SansSerif, pixelHeight, bold);
}

}  // namespace fonts

void drawEdge(QPainter& p, const QRect& r, bool raised) {
    const QColor& topLeft = raised ? colors::btnHighlight : colors::btnShadow;
    const QColor& bottomRight = raised ? colors::btnShadow : colors::btnHighlight;
    p.setPen(topLeft);
    // Stops one pixel short, so the top-right corner belongs to the other colour: in a 10 by 10
    // rectangle at 0,0 it covers x 0 to 8.
    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    p.setPen(bottomRight);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

}  // namespace quellmar
