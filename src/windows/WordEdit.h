#pragma once

#include <QLineEdit>

namespace quellmar {

// An edit for one word that takes text of several lines, pasted or dropped, as a list of words:
// it hands such text on through linesPasted() and keeps its own text, instead of running the
// lines together into one long word. Text of one line goes in as in any edit.
class WordEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit WordEdit(QWidget* parent);

  Q_SIGNALS:
    void linesPasted(const QString& text);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // Hands on `text` when it has several lines; false when it is left to the edit.
    bool tookLines(const QString& text);
};

}  // namespace quellmar
