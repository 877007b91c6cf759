#pragma once

#include <QString>
#include <QWidget>

namespace quellmar {

// Says a text through the screen reader. Qt 6.4 has no announcement event, and Orca 43 reads no
// name or description change of an object it does not watch; a notification that is shown anew
// is read with its name. So each text becomes the name of a notification, which is then hidden
// and shown again. The notification sits in a status bar, so that the reader says the text alone,
// without naming the role. Both lie outside their window's client area: nobody sees or clicks them.
class Announcer : public QWidget {
    Q_OBJECT
  public:
    explicit Announcer(QWidget* window);

    void say(const QString& text);
    // The text said last; empty before the first one.
    QString lastText() const;
    QWidget* notice() const { return m_notice; }

  private:
    QWidget* m_notice;
};

// Gives the game's own widgets the roles that Qt's plain widget interface lacks: the main window
// a frame, the tool windows dialogs, the pictures graphics, the announcer its status bar and
// notification. Idempotent.
void installAccessibleRoles();

}  // namespace quellmar
