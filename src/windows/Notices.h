#pragma once

#include <QString>

namespace quellmar {

// A notice: the text and one OK button, no icon, captioned with the application title. Modal;
// the program goes on once the player closes it.
void showNotice(const QString& text);

}  // namespace quellmar
