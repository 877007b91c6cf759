#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

namespace quellmar {

// A flat button with a glyph beside or above its caption: no edge until the pointer is over
// it, sunken while pressed. It takes the keyboard focus by Tab only, never by a click, and Space or
// Enter presses it.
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
    // The caption's letters are drawn in lower case, while text() keeps them as given.
    void setLowerCase(bool on);
    bool showsLowerCase() const { return m_lowerCase; }
    // The caption as it is drawn.
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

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
    bool m_lowerCase = false;
    Glyph m_glyph;
    Glyph m_disabledGlyph;
};

}  // namespace quellmar
