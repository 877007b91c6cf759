#pragma once

#include <QString>

class QWidget;

namespace quellmar {

// `owner` is the window a notice or question belongs to (any widget of it): the box opens above
// that window and gives it the keyboard back when it closes (see OwnedMessageBox).

// A notice: the text and one OK button, no icon, captioned with the application title. Modal;
// the program goes on once the player closes it.
void showNotice(QWidget* owner, const QString& text);

// A question with OK and Cancel, no icon and a title of its own. True when the player
// answered OK.
bool askQuestion(QWidget* owner, const QString& title, const QString& text);

}  // namespace quellmar
