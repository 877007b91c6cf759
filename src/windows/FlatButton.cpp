#include "windows/FlatButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "text/PolishText.h"
#include "windows/FocusFrame.h"
#include "windows/Glyph.h"
#include "windows/KeyboardReach.h"
#include "windows/Palette.h"
#include "windows/Twins.h"

namespace quellmar {

FlatButton::FlatButton(QWidget* parent, const QString& name, const QString& caption, Layout layout)
    : QAbstractButton(parent), m_layout(layout) {
    // Before the caption is set: with a screen reader running, setting it makes the interface of
    // this button, which must be ours.
    guardAssistivePresses();
    setObjectName(name);
    setText(caption);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void FlatButton::setGlyph(const QString& resource, const QString& disabled) {
    m_glyph = lazyGlyph(resource);
    m_disabledGlyph = disabled.isEmpty() ? Glyph() : lazyGlyph(disabled);
    update();
}

void FlatButton::setLowerCase(bool on) {
    if (m_lowerCase != on) {
        m_lowerCase = on;
        update();
    }
}

QString FlatButton::shownText() const {
    return m_lowerCase ? polishLower(text()) : text();
}

FlatButton::Glyph FlatButton::lazyGlyph(const QString& resource) {
    Glyph glyph;
    glyph.resource = resource;
    return glyph;
}

const QPixmap& FlatButton::Glyph::plainPixmap() const {
    if (!plainLoaded) {
        plain = resource.isEmpty() ? QPixmap() : readGlyph(resource);
        plainLoaded = true;
    }
    return plain;
}

const QPixmap& FlatButton::glyphFor(Glyph& glyph, qreal devicePixelRatio) {
    if (devicePixelRatio <= 1 || glyph.plainPixmap().isNull()) {
        return glyph.plainPixmap();
    }
    if (!glyph.twinLoaded) {
        glyph.twin = readGlyph(twinName(glyph.resource));
        glyph.twin.setDevicePixelRatio(kTwinRatio);
        glyph.twinLoaded = true;
    }
    return glyph.twin.isNull() ? glyph.plain : glyph.twin;
}

namespace {
// The button that took the last mouse press: a double-click whose first press went elsewhere is
// no press of this button (a button that appeared under the pointer between the two presses).
QPointer<FlatButton> lastPressed;
}  // namespace

void FlatButton::mousePressEvent(QMouseEvent* e) {
    lastPressed = this;
    hideFocusFrames(*this);
    QAbstractButton::mousePressEvent(e);
}

void FlatButton::mouseDoubleClickEvent(QMouseEvent* e) {
    if (lastPressed != this) {
        e->ignore();
        return;
    }
    QAbstractButton::mouseDoubleClickEvent(e);
}

void FlatButton::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!e->isAutoRepeat()) {
            click();
        }
        e->accept();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void FlatButton::enterEvent(QEnterEvent* e) {
    update();
    QAbstractButton::enterEvent(e);
}

void FlatButton::leaveEvent(QEvent* e) {
    update();
    QAbstractButton::leaveEvent(e);
}

namespace {

// The disabled look of a glyph without an image of its own: its shape embossed in grey. The tinted
// copies keep the glyph's device pixel ratio, so a twin stays a twin and the offset stays logical.
void drawEmbossed(QPainter& p, const QPoint& at, const QPixmap& glyph) {
    QImage mask = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    for (const QColor& c : {colors::btnHighlight, colors::btnShadow}) {
        QImage tinted = mask;
        QPainter tp(&tinted);
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(tinted.rect(), c);
        tp.end();
        p.drawImage(c == colors::btnHighlight ? at + QPoint(1, 1) : at, tinted);
    }
}

}  // namespace

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const qreal ratio = paintRatio(p);
    const bool enabled = isEnabled();
    const bool pressed = isDown() && enabled;
    if (pressed) {
        drawEdge(p, rect(), false);
    } else if (enabled && underMouse()) {
        drawEdge(p, rect(), true);
    }

    p.setFont(font());
    const QFontMetrics fm(font());
    const QString caption = shownText();
    const QSize textSize = caption.isEmpty() ? QSize() : QSize(fm.horizontalAdvance(caption), fm.height());
    // The layout follows the plain glyph, whichever image is drawn.
    const QSize glyphSize =
        m_glyph.plainPixmap().isNull() ? QSize() : m_glyph.plainPixmap().deviceIndependentSize().toSize();
    const int gap = (!glyphSize.isEmpty() && !caption.isEmpty()) ? 4 : 0;

    QPoint glyphAt;
    QRect textRect;
    if (m_layout == Layout::GlyphTop) {
        const int total = glyphSize.height() + gap + textSize.height();
        const int top = (height() - total + 1) / 2;
        glyphAt = QPoint((width() - glyphSize.width() + 1) / 2, top);
        textRect = QRect(0, top + glyphSize.height() + gap, width(), textSize.height());
    } else {
        const int total = glyphSize.width() + gap + textSize.width();
        const int left = (width() - total + 1) / 2;
        glyphAt = QPoint(left, (height() - glyphSize.height() + 1) / 2);
        textRect = QRect(left + glyphSize.width() + gap, 0, textSize.width(), height());
    }
    if (pressed) {
        glyphAt += QPoint(1, 1);
        textRect.translate(1, 1);
    }

    if (!m_glyph.plainPixmap().isNull()) {
        const bool ownDisabledImage = !enabled && !m_disabledGlyph.plainPixmap().isNull();
        const QPixmap& glyph = glyphFor(!enabled && ownDisabledImage ? m_disabledGlyph : m_glyph, ratio);
        if (glyph.devicePixelRatio() > 1) {
            // Exact at ratio 2; between 1 and 2 the twin is scaled down, and that must be smooth.
            p.setRenderHint(QPainter::SmoothPixmapTransform);
        }
        if (enabled || ownDisabledImage) {
            p.drawPixmap(glyphAt, glyph);
        } else {
            drawEmbossed(p, glyphAt, glyph);
        }
    }
    if (!caption.isEmpty()) {
        const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextShowMnemonic;
        if (enabled) {
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(textRect, flags, caption);
        } else {
            p.setPen(colors::btnHighlight);
            p.drawText(textRect.translated(1, 1), flags, caption);
            p.setPen(colors::btnShadow);
            p.drawText(textRect, flags, caption);
        }
    }
    if (showsFocusFrame(*this)) {
        drawFocusFrame(p, rect().adjusted(2, 2, -2, -2));
    }
}

}  // namespace quellmar
