#pragma once

#include <QString>

namespace quellmar {

// A notice: the text, OK and no icon, captioned with the application title. Modal.
void showNotice(const QString& text);

// A question with OK and Cancel, no icon and a title of its own. True when the player
// answered OK.
bool askQuestion(const QString& title, const QString& text);

}  // namespace quellmar
