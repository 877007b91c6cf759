#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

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

// A panel with a raised outer and a lowered inner bevel, or none; it may show a caption.
class BevelPanel : public QWidget {
    Q_OBJECT
  public:
    explicit BevelPanel(QWidget* parent, const QString& name, bool bevel = true);

    void setCaption(const QString& text);
    const QString& caption() const { return m_caption; }
    void setTextColor(const QColor& c);
    QColor textColor() const { return m_textColor; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    bool m_bevel;
    QString m_caption;
    QColor m_textColor = colors::windowText;
};

// A PNG glyph from the resources. Read as PNG alone, it needs no probe of its format, which would
// load every image plugin there is (and the SVG library with them).
QPixmap readGlyph(const QString& resource);

// Draws one raised or lowered rectangle edge of the given width.
void drawEdge(QPainter& p, const QRect& r, bool raised);

// A separator line or frame.
class Bevel : public QWidget {
    Q_OBJECT
  public:
    enum class Shape { VerticalLine, HorizontalLine };
    Bevel(QWidget* parent, const QString& name, Shape shape, bool raised = false);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    Shape m_shape;
    bool m_raised;
};

// A label with a fixed font, colour and alignment; opaque in the button-face colour.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font,
                  const QColor& color, Qt::Alignment align, bool opaque);

// A JPEG picture from the resources, decoded the first time it is painted: pictures hidden
// under others cost nothing at start-up. Above a device pixel ratio of 1 it is drawn from its
// double-size twin (`name@2x.jpg`) when the resources hold one, in the same logical place.
class Picture : public QWidget {
    Q_OBJECT
  public:
    Picture(QWidget* parent, const QString& name, const QString& resource);
    // The image drawn at a device pixel ratio: the plain one up to 1, above it the twin with its
    // device pixel ratio set to 2, or the plain one where there is no twin.
    const QImage& image(qreal devicePixelRatio = 1) const;
    bool isDecoded() const { return !m_image.isNull() || !m_twin.isNull(); }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QString m_resource;
    mutable QImage m_image;
    mutable QImage m_twin;
    mutable bool m_twinMissing = false;
};

// A flat button with a glyph beside or above its caption: no edge until the pointer is over
// it, sunken while pressed. It never takes the keyboard focus.
class FlatButton : public QAbstractButton {
    Q_OBJECT
  public:
    enum class Layout { GlyphTop, GlyphLeft };

    FlatButton(QWidget* parent, const QString& name, const QString& caption,
               Layout layout = Layout::GlyphTop);

    // A glyph from the resources; `disabled` is its own image for the disabled state, if any.
    void setGlyph(const QString& resource, const QString& disabled = {});
    bool hasGlyph() const { return !m_glyph.plainPixmap().isNull(); }
    QSize sizeHint() const override { return size(); }

  protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    // A glyph image with its double-size twin, which is loaded the first time a screen above a
    // device pixel ratio of 1 asks for it.
    // Decoded when first drawn or measured: a button's disabled look, or one on a panel not
    // shown yet, costs the first frame nothing.
    struct Glyph {
        QString resource;
        mutable QPixmap plain;
        mutable QPixmap twin;
        mutable bool plainLoaded = false;
        mutable bool twinLoaded = false;
        const QPixmap& plainPixmap() const;
    };
    static Glyph lazyGlyph(const QString& resource);
    static const QPixmap& glyphFor(Glyph& glyph, qreal devicePixelRatio);

    Layout m_layout;
    Glyph m_glyph;
    Glyph m_disabledGlyph;
};

}  // namespace quellmar
