#pragma once

#include <QWidget>

namespace quellmar {

class MainWindow;

// A place over controls that take no focus of their own (labels that open a menu on a click):
// the keyboard focus reaches it by Tab, Space or Enter presses it, and it draws nothing but the
// focus frame. The mouse goes through it to what lies beneath.
class FocusSpot : public QWidget {
    Q_OBJECT
  public:
    FocusSpot(QWidget* parent, const QString& name);

  Q_SIGNALS:
    void pressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The main window's keys: the focus order of the toolbar, the category choice and the end panel's
// buttons, Ctrl+N for "Nowa gra" and Ctrl+Q for "Zakończ". The letter buttons stay out of the
// focus order: letters are typed.
void setUpMainWindowKeys(MainWindow& window);

}  // namespace quellmar
