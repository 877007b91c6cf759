#pragma once

#include <QList>
#include <QWidget>

class QLabel;

namespace quellmar {

class MainWindow;

// A place over controls that take no focus of their own (labels that open a menu on a click):
// the keyboard focus reaches it by Tab, Space or Enter presses it, and it draws nothing but the
// focus frame. The mouse goes through it to what lies beneath.
class FocusSpot : public QWidget {
    Q_OBJECT
  public:
    FocusSpot(QWidget* parent, const QString& name);

    // A screen reader reads the spot by the texts of these labels as they stand when it asks; no
    // change of theirs is sent as the spot's own, which would cut short what the game is telling.
    void readAs(QList<QLabel*> labels) { m_labels = std::move(labels); }
    QString spokenName() const;

  Q_SIGNALS:
    void pressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QList<QLabel*> m_labels;
};

// A press through a screen reader or any other assistive technology reaches a flat button or a link
// only where a click could: it is enabled, shown, no other control lies over it (the letters under
// the start and the end panel) and its window waits for no other. One that a click cannot reach
// reads as disabled. Installed once, by the first flat button or link.
void guardAssistivePresses();

// The main window's keys: the focus order of the toolbar, the category choice and the end panel's
// buttons, Ctrl+N for "Nowa gra" and Ctrl+Q for "Zakończ". The letter buttons stay out of the
// focus order: letters are typed.
void setUpMainWindowKeys(MainWindow& window);

}  // namespace quellmar
