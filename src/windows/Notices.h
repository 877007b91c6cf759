#pragma once

#include <QString>

namespace quellmar {

// A notice: the text and one OK button, no icon, captioned with the application title. Modal;
// the program goes on once the player closes it.
void showNotice(const QString& text);

// A question with OK and Cancel, no icon and a title of its own. True when the player
// answered OK.
bool askQuestion(const QString& title, const QString& text);

}  // namespace quellmar
