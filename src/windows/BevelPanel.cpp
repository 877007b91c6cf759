/*
 * Draws panels and separator lines from stored state. The setters of BevelPanel keep a value and
 * ask for a repaint just when it differs; paintEvent then lays down the background, the two edges
 * and the caption, in that order, so that nothing covers the text.
 */
#include "windows/BevelPanel.h"

#include <QPainter>

#include "text/PolishText.h"

namespace quellmar {

BevelPanel::BevelPanel(QWidget* parent, const QString& name, bool bevel) : QWidget(parent), m_bevel(bevel) {
    setObjectName(name);
    // With this attribute Qt does not clear the background first, so paintEvent must cover the
    // whole rectangle, as its fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BevelPanel::setCaption(const QString& text) {
    if (m_caption != text) {
        m_caption = text;
        update();
    }
}

void BevelPanel::setLowerCase(bool on) {
    if (m_lowerCase != on) {
        m_lowerCase = on;
        update();
    }
}

QString BevelPanel::shownCaption() const {
    return m_lowerCase ? polishLower(m_caption) : m_caption;
}

void BevelPanel::setTextColor(const QColor& c) {
    if (m_textColor != c) {
        m_textColor = c;
        update();
    }
}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), colors::btnFace);
    if (m_bevel) {
        drawEdge(p, rect(), true);
        // One pixel further in on each side: on a panel of 289 by 397 the inner edge runs around
        // 287 by 395.
        drawEdge(p, rect().adjusted(1, 1, -1, -1), false);
    }
    if (!m_caption.isEmpty()) {
        p.setFont(font());
        p.setPen(m_textColor);
        p.drawText(rect(), Qt::AlignCenter, shownCaption());
    }
}

Bevel::Bevel(QWidget* parent, const QString& name, Shape shape, bool raised)
    : QWidget(parent), m_shape(shape), m_raised(raised) {
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor& first = m_raised ? colors::btnHighlight : colors::btnShadow;
    const QColor& second = m_raised ? colors::btnShadow : colors::btnHighlight;
    // The second line lies one pixel beside the first; in a widget one pixel thick it falls
    // outside and the first shows alone.
    switch (m_shape) {
        case Shape::VerticalLine:
            p.setPen(first);
            p.drawLine(0, 0, 0, height() - 1);
            p.setPen(second);
            p.drawLine(1, 0, 1, height() - 1);
            break;
        case Shape::HorizontalLine:
            p.setPen(first);
            p.drawLine(0, 0, width() - 1, 0);
            p.setPen(second);
            p.drawLine(0, 1, width() - 1, 1);
            break;
    }
}

}  // namespace quellmar
