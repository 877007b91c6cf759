#pragma once

#include <QString>
#include <QStringView>

// How a file name is written as the text of a one-line edit, and read back from it.
namespace quellmar::filename {

// The text itself when it names an existing file; otherwise its first word, where a part in
// double quotes counts as one word, without its quotes.
QString nameFromText(const QString& text);

// The text that shows `name`: in double quotes when it holds a blank.
QString textFor(const QString& name);

// Whether `name` holds a character no file name here may hold: a double quote or any of
// < > [ ] |.
bool holdsRefusedCharacter(QStringView name);

// Throws FileNameError "Invalid file name - <name>" when the name read from `name` holds such a
// character.
void checkName(const QString& name);

}  // namespace quellmar::filename
