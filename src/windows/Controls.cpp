/*
 * Supplies the fonts, edges, labels and small self-painting widgets that windows are put together
 * from, and centres a window when it is first shown. The setters of panels and buttons store a
 * value and ask for a repaint; the paint handlers then work everything out from the stored state.
 * Images are decoded when first needed and kept. A target with a device pixel ratio above 1 gets
 * the double-size twin of a picture or glyph, found by name, and the plain image stands in where
 * there is no twin.
 */
#include "windows/Controls.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyleOption>
#include <QTimer>

#include "image/JpegImage.h"

namespace quellmar {

namespace fonts {

QFont base() {
    return sans(11, false);
}

namespace {

QFont face(const QString& family, QFont::StyleHint hint, int pixelHeight, bool bold) {
    QFont f(family);
    // The hint steers Qt to a similar font where the family is not installed.
    f.setStyleHint(hint);
    // A size in pixels keeps text the same height whatever the screen's DPI, which fixed layouts
    // rely on.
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

QPoint centredOnScreen(QSize size) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return {};
    }
    // The available geometry leaves out taskbars and docks, and may not start at 0,0. A window
    // 1000 wide in 1920 starts 460 from the left; one 1200 high in 1040 would start at -80, so the
    // limit of 0 keeps its top edge in view.
    const QRect s = screen->availableGeometry();
    return {s.left() + std::max(0, (s.width() - size.width()) / 2),
            s.top() + std::max(0, (s.height() - size.height()) / 2)};
}

namespace {

// Centres one window once. It is a child of that window, so it cannot outlive it: it waits for the
// first Show event, centres by the size known then, and polls for the frame until that settles the
// position or two seconds pass, after which it deletes itself.
class FirstShowCentring : public QObject {
  public:
    explicit FirstShowCentring(QWidget* window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
        m_poll.setInterval(25);
        connect(&m_poll, &QTimer::timeout, this, &FirstShowCentring::recentreWhenFramed);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show) {
            // Later shows must not centre again, or a window that the player moved would jump
            // back.
            m_window->removeEventFilter(this);
            // Remembered so that the poll can tell whether the frame has changed the size since
            // this move.
            m_centredSize = m_window->frameGeometry().size();
            m_window->move(centredOnScreen(m_centredSize));
            // The window manager frames the window a moment later, if at all, and no event says
            // so: look for the frame for a short while.
            m_poll.start();
            // Ends the polling for a window that never gets a frame; if the object is gone
            // earlier, the timer call is dropped with it.
            QTimer::singleShot(2000, this, &QObject::deleteLater);
        }
        return false;
    }

  private:
    // A window of 800 by 600 that still reads 800 by 600 is left for the next tick; once it reads
    // 802 by 630 it is centred by that size and the polling ends. A hidden window passes both
    // tests and just ends the polling.
    void recentreWhenFramed() {
        const QSize framed = m_window->frameGeometry().size();
        // Not framed yet: the frame is no larger than the window. While the frame is being made
        // its size can read as nothing at all, which would put the window's corner mid-screen.
        if (m_window->isVisible() && framed.width() <= m_window->width() &&
            framed.height() <= m_window->height()) {
            return;
        }
        // Once framed, centre by the frame, unless that is done already; a window hidden again
        // meanwhile is left where the player put it.
        if (m_window->isVisible() && framed != m_centredSize) {
            m_window->move(centredOnScreen(framed));
        }
        m_poll.stop();
        deleteLater();
    }

    QWidget* m_window;
    QSize m_centredSize;
    QTimer m_poll;
};

}  // namespace

// The window owns the new object as its parent, so nothing needs to keep the pointer. Call this
// before the window is shown, as only a Show event starts the centring.
void centreWhenFirstShown(QWidget* window) {
    new FirstShowCentring(window);
}

// Draws a one-pixel edge just inside `r`. The top and left lines stop one pixel short, so the
// top-right and bottom-left corners take the bottom-right colour: in a rectangle 10 wide the top
// line covers 0 to 8 and the right line owns column 9.
void drawEdge(QPainter& p, const QRect& r, bool raised) {
    const QColor& topLeft = raised ? colors::btnHighlight : colors::btnShadow;
    const QColor& bottomRight = raised ? colors::btnShadow : colors::btnHighlight;
    p.setPen(topLeft);
    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    p.setPen(bottomRight);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

BevelPanel::BevelPanel(QWidget* parent, const QString& name, bool bevel) : QWidget(parent), m_bevel(bevel) {
    setObjectName(name);
    // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BevelPanel::setCaption(const QString& text) {
    if (m_caption != text) {
        m_caption = text;
        update();
    }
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
        // A sunken edge directly inside the raised one makes the border read as a ridge two pixels
        // wide.
        drawEdge(p, rect().adjusted(1, 1, -1, -1), false);
    }
    if (!m_caption.isEmpty()) {
        p.setFont(font());
        p.setPen(m_textColor);
        p.drawText(rect(), Qt::AlignCenter, m_caption);
    }
}

Bevel::Bevel(QWidget* parent, const QString& name, Shape shape, bool raised)
    : QWidget(parent), m_shape(shape), m_raised(raised) {
    setObjectName(name);
    // Clicks go through to whatever lies beneath, so a rule laid over other controls does not
    // block them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Each line is a pair of one-pixel strokes in opposite shades, the first at 0 and the second at 1,
// so the widget must be at least two pixels thick to show both.
void Bevel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor& first = m_raised ? colors::btnHighlight : colors::btnShadow;
    const QColor& second = m_raised ? colors::btnShadow : colors::btnHighlight;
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

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font,
                  const QColor& color, Qt::Alignment align, bool opaque) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Window, colors::btnFace);
    label->setPalette(pal);
    label->setAlignment(align);
    // The Window colour set above is painted only when this is on; otherwise the parent shows
    // through.
    label->setAutoFillBackground(opaque);
    // Without this Qt guesses the format, and text that looks like markup would be rendered
    // instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setMargin(0);
    label->setIndent(0);
    return label;
}

namespace {

// The device pixel ratio a painter draws at: its target's. That is the window's on screen, but
// an image's when the widget is rendered into one.
qreal paintRatio(const QPainter& p) {
    // The engine is asked first because the painter itself reports the widget it was opened on,
    // even when the drawing is redirected into an image.
    const QPaintEngine* engine = p.paintEngine();
    const QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    return (target ? target : p.device())->devicePixelRatioF();
}

constexpr qreal kTwinRatio = 2;

// `:/pictures/gallows.jpg` -> `:/pictures/gallows@2x.jpg`, Qt's naming of double-size images.
QString twinName(const QString& resource) {
    // A dot counts only after the last slash, so a folder name with a dot is left whole: `:/a.b/c`
    // becomes `:/a.b/c@2x`.
    const qsizetype dot = resource.lastIndexOf(u'.');
    const qsizetype at = dot > resource.lastIndexOf(u'/') ? dot : resource.size();
    return resource.left(at) + QStringLiteral("@2x") + resource.mid(at);
}

QImage decodeResource(const QString& resource) {
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? decodeJpeg(file.readAll()) : QImage();
}

}  // namespace

// The format is fixed to PNG and neither the name nor the content is used to guess another. A file
// that cannot be read gives a null pixmap, which the buttons take as having no glyph.
QPixmap readGlyph(const QString& resource) {
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

Picture::Picture(QWidget* parent, const QString& name, const QString& resource)
    : QWidget(parent), m_resource(resource) {
    setObjectName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Fills its caches from a const method, as painting is what triggers the decoding. The reference
// returned is to a member and may be to a null image, which the caller must check.
const QImage& Picture::image(qreal devicePixelRatio) const {
    if (devicePixelRatio > 1 && m_twin.isNull() && !m_twinMissing) {
        m_twin = decodeResource(twinName(m_resource));
        // With the ratio set, a twin of 400 by 300 pixels is drawn 200 by 150 in logical units,
        // the same place the plain image takes.
        m_twin.setDevicePixelRatio(kTwinRatio);
        // Remembers the failure, so that a picture without a twin does not look for one at every
        // repaint.
        m_twinMissing = m_twin.isNull();
    }
    if (devicePixelRatio > 1 && !m_twin.isNull()) {
        return m_twin;
    }
    if (m_image.isNull()) {
        m_image = decodeResource(m_resource);
    }
    return m_image;
}

void Picture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& img = image(paintRatio(p));
    if (img.isNull()) {
        // The widget is declared opaque, so even without an image each pixel must be painted.
        p.fillRect(rect(), Qt::white);
        return;
    }
    if (img.devicePixelRatio() > 1) {
        // Exact at ratio 2; between 1 and 2 the twin is scaled down, and that must be smooth.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
    }
    p.drawImage(0, 0, img);
}

FlatButton::FlatButton(QWidget* parent, const QString& name, const QString& caption, Layout layout)
    : QAbstractButton(parent), m_layout(layout) {
    setObjectName(name);
    setText(caption);
    // A click leaves the keyboard focus where it was, for instance in an edit.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

// Stores only names; the images are read at the first paint. Assigning a new Glyph also resets its
// loaded flags, so a changed name takes effect. Without a `disabled` image, paintEvent embosses
// the normal glyph.
void FlatButton::setGlyph(const QString& resource, const QString& disabled) {
    m_glyph = lazyGlyph(resource);
    m_disabledGlyph = disabled.isEmpty() ? Glyph() : lazyGlyph(disabled);
    update();
}

FlatButton::Glyph FlatButton::lazyGlyph(const QString& resource) {
    Glyph glyph;
    glyph.resource = resource;
    return glyph;
}

const QPixmap& FlatButton::Glyph::plainPixmap() const {
    // A flag and not a null check, so a missing image is tried only once.
    if (!plainLoaded) {
        plain = resource.isEmpty() ? QPixmap() : readGlyph(resource);
        plainLoaded = true;
    }
    return plain;
}

const QPixmap& FlatButton::glyphFor(Glyph& glyph, qreal devicePixelRatio) {
    // The null check also loads the plain glyph, so `glyph.plain` is ready for the fallback at the
    // end. A glyph without a plain image never looks for a twin.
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
    // Shared by all the buttons. The guarded pointer clears itself when its button is destroyed,
    // so a new button at the same address is not mistaken for it.
    lastPressed = this;
    QAbstractButton::mousePressEvent(e);
}

void FlatButton::mouseDoubleClickEvent(QMouseEvent* e) {
    if (lastPressed != this) {
        e->ignore();
        return;
    }
    // The base class treats this as another press, so quick repeated clicks on one button all
    // count.
    QAbstractButton::mouseDoubleClickEvent(e);
}

void FlatButton::enterEvent(QEnterEvent* e) {
    // The raised edge depends on underMouse(), so entering and leaving each need a repaint.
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
    // Tinting needs an alpha channel: SourceIn replaces the colour and keeps the alpha, so only
    // the glyph's shape is coloured.
    QImage mask = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    for (const QColor& c : {colors::btnHighlight, colors::btnShadow}) {
        QImage tinted = mask;
        QPainter tp(&tinted);
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(tinted.rect(), c);
        tp.end();
        // The highlight is drawn first, one pixel down and right, and the shadow then covers all
        // but its rim.
        p.drawImage(c == colors::btnHighlight ? at + QPoint(1, 1) : at, tinted);
    }
}

}  // namespace

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const qreal ratio = paintRatio(p);
    const bool enabled = isEnabled();
    // A button disabled while held down must not look pressed.
    const bool pressed = isDown() && enabled;
    if (pressed) {
        drawEdge(p, rect(), false);
    } else if (enabled && underMouse()) {
        drawEdge(p, rect(), true);
    }

    p.setFont(font());
    const QFontMetrics fm(font());
    const QString caption = text();
    const QSize textSize = caption.isEmpty() ? QSize() : QSize(fm.horizontalAdvance(caption), fm.height());
    // The layout follows the plain glyph, whichever image is drawn.
    const QSize glyphSize =
        m_glyph.plainPixmap().isNull() ? QSize() : m_glyph.plainPixmap().deviceIndependentSize().toSize();
    const int gap = (!glyphSize.isEmpty() && !caption.isEmpty()) ? 4 : 0;

    QPoint glyphAt;
    QRect textRect;
    if (m_layout == Layout::GlyphTop) {
        // The glyph, gap and caption are centred as one block. In a height of 60, a glyph of 32, a
        // gap of 4 and a caption of 14 make 50: the glyph starts at 5 and the caption at 41.
        // Adding 1 before halving rounds an odd remainder down the button, so 61 gives 6.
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
    // The content moves with the sunken edge, by one logical pixel at any ratio.
    if (pressed) {
        glyphAt += QPoint(1, 1);
        textRect.translate(1, 1);
    }

    if (!m_glyph.plainPixmap().isNull()) {
        // A disabled image that is named but cannot be read counts as absent, and the normal glyph
        // is embossed in its place.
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
            // The same emboss as for glyphs: highlight one pixel down and right, then shadow over
            // it. Swapping the two would put the highlight on top.
            p.setPen(colors::btnHighlight);
            p.drawText(textRect.translated(1, 1), flags, caption);
            p.setPen(colors::btnShadow);
            p.drawText(textRect, flags, caption);
        }
    }
}

}  // namespace quellmar
