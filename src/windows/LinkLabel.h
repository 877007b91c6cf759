#pragma once

#include <QLabel>

namespace quellmar {

// A link label: red while a mouse button is held on it; a left click released over it runs
// clicked(); a right click, hovering or dragging off runs nothing. Tab reaches it, and Enter or Space
// on it runs clicked() too.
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
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    void setPressedLook(bool pressed);
    bool m_pressed = false;
    Qt::MouseButtons m_held;
};

}  // namespace quellmar
