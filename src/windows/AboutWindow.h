#pragma once

#include <QLabel>

#include "windows/ToolWindow.h"

namespace quellmar {

class Picture;
class FlatButton;

// A heading drawn with a bright edge: the text first in the highlight colour one pixel up
// and left, then in its own colour in place.
class ShadowLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent*) override;
};

// A link label: red while a mouse button is held on it; a left click released over it runs
// clicked(); a right click, hovering or dragging off runs nothing.
class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    LinkLabel(QWidget* parent, const QString& name, const QString& text);

  Q_SIGNALS:
    void clicked();

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    void setPressedLook(bool pressed);
    bool m_pressed = false;
    Qt::MouseButtons m_held;
};

// The about window: name, version, the makers' links and a picture.
class AboutWindow : public ToolWindow {
    Q_OBJECT
  public:
    explicit AboutWindow(QWidget& owner);

    // The texts handed to the desktop for the two links.
    static QUrl mailUrl();
    static QUrl webUrl();

    void openMail();
    void openWebSite();

    Picture* picture = nullptr;
    ShadowLabel* heading = nullptr;
    QLabel* makersLine = nullptr;
    QLabel* emailCaption = nullptr;
    QLabel* webCaption = nullptr;
    QLabel* footerLine = nullptr;
    LinkLabel* emailLink = nullptr;
    LinkLabel* webLink = nullptr;
    FlatButton* okButton = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quellmar
