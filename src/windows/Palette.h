#pragma once

#include <QColor>
#include <QFont>

class QPainter;
class QRect;

namespace quellmar {

// The classic desktop colours the windows are drawn in.
namespace colors {
inline const QColor btnFace{0xF0, 0xF0, 0xF0};
inline const QColor btnHighlight{0xFF, 0xFF, 0xFF};
inline const QColor btnShadow{0xA0, 0xA0, 0xA0};
inline const QColor darkShadow{0x69, 0x69, 0x69};
inline const QColor windowText{0x00, 0x00, 0x00};
inline const QColor navy{0x00, 0x00, 0x80};
inline const QColor red{0xFF, 0x00, 0x00};
inline const QColor activeCaption{0x00, 0x00, 0x80};
inline const QColor gradientActiveCaption{0x10, 0x84, 0xD0};
}  // namespace colors

// Fonts by pixel height: Liberation Serif and Sans, metric twins of Times New Roman and Arial,
// and an 11 px sans face for the body text of every window.
namespace fonts {
QFont base();
QFont serif(int pixelHeight, bool bold);
QFont sans(int pixelHeight, bool bold);
}  // namespace fonts

// Draws one raised or lowered rectangle edge of the given width.
void drawEdge(QPainter& p, const QRect& r, bool raised);

}  // namespace quellmar
