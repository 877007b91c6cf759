#pragma once

class QPainter;
class QRect;
class QWidget;

namespace quellmar {

// The focus frame of the flat controls: shown on the control that has the keyboard focus once
// the player has moved the focus with the keyboard in its window, and gone again while the
// mouse is used there, as the desktop's own buttons do.
bool showsFocusFrame(const QWidget& control);
// A 1-px dotted navy rectangle along the inside of `r`.
void drawFocusFrame(QPainter& p, const QRect& r);
// A mouse press in the control's window: the frame goes until the keyboard moves the focus again.
void hideFocusFrames(QWidget& control);

}  // namespace quellmar
