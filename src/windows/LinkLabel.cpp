/*
 * Turns a text label into a control pressed by mouse or keyboard. A mouse press records its button
 * in m_held and recolours the text; later moves and releases consult m_held to decide whether that
 * press still counts. Keys bypass m_held and emit clicked() directly.
 */
#include "windows/LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "windows/FocusFrame.h"
#include "windows/KeyboardReach.h"
#include "windows/Palette.h"

namespace quellmar {

LinkLabel::LinkLabel(QWidget* parent, const QString& name, const QString& text) : QLabel(parent) {
    // Before the text is set, which with a screen reader running makes this label's interface.
    guardAssistivePresses();
    setText(text);
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setFont(fonts::base());
    setPressedLook(false);
    adjustSize();
    setFocusPolicy(Qt::TabFocus);
}

void LinkLabel::setPressedLook(bool pressed) {
    m_pressed = pressed;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, pressed ? colors::red : colors::windowText);
    setPalette(pal);
}

void LinkLabel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) {
        m_held |= e->button();
        setPressedLook(true);
        hideFocusFrames(*this);
    }
}

void LinkLabel::mouseMoveEvent(QMouseEvent* e) {
    // Leaving the label forgets every held button, so dragging back in before the release neither
    // restores the red nor clicks.
    if (m_held && !rect().contains(e->position().toPoint())) {
        m_held = {};
        setPressedLook(false);
    }
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* e) {
    // Read before the next line clears the bit. With left and right both held, releasing right
    // leaves left set, so its own release still clicks.
    const bool wasHeld = m_held.testFlag(e->button());
    m_held &= ~Qt::MouseButtons(e->button());
    setPressedLook(false);
    if (wasHeld && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        Q_EMIT clicked();
    }
}

void LinkLabel::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    const bool press = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    // Enter on the numeric keypad carries KeypadModifier, so that one is ignored; Ctrl+Enter goes
    // to QLabel.
    if (press && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Auto-repeats are accepted without a click, so a held key clicks once.
        if (!e->isAutoRepeat()) {
            Q_EMIT clicked();
        }
        e->accept();
        return;
    }
    QLabel::keyPressEvent(e);
}

void LinkLabel::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    if (showsFocusFrame(*this)) {
        QPainter p(this);
        drawFocusFrame(p, rect());
    }
}

}  // namespace quellmar
