#pragma once

#include <QString>

class QPainter;

namespace quellmar {

// What the pictures and the glyphs share: double-size twins, and the ratio a painter draws at.
constexpr qreal kTwinRatio = 2;

// `:/pictures/gallows.jpg` -> `:/pictures/gallows@2x.jpg`, Qt's naming of double-size images.
QString twinName(const QString& resource);

// The device pixel ratio a painter draws at: its target's. That is the window's on screen, but
// an image's when the widget is rendered into one.
qreal paintRatio(const QPainter& p);

}  // namespace quellmar
