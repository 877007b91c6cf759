/*
 * Turns the text of a file name edit into a name and back, and refuses names with certain
 * characters.
 */
#include "model/FileNameText.h"

#include <QFileInfo>
#include <algorithm>

#include "errors/Errors.h"

namespace quellmar::filename {

QString nameFromText(const QString& text) {
    if (!text.isEmpty() && QFileInfo(text).isFile()) {
        return text;
    }
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    QString word;
    bool quoted = false;
    // A quote only toggles the state: "my song.mp3" x gives my song.mp3, and an unclosed quote
    // runs to the end.
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u' ' && !quoted) {
            break;
        } else {
            word += c;
        }
    }
    return word;
}

QString textFor(const QString& name) {
    // Without the quotes my song.mp3 would be read back as my, unless that file exists.
    if (name.contains(u' ') && !name.startsWith(u'"')) {
        return u'"' + name + u'"';
    }
    return name;
}

bool holdsRefusedCharacter(QStringView name) {
    static const QString refused = QStringLiteral("\"<>[]|");
    return std::any_of(name.begin(), name.end(), [](QChar c) { return refused.contains(c); });
}

void checkName(const QString& name) {
    if (holdsRefusedCharacter(nameFromText(name))) {
        throw FileNameError(QStringLiteral("Invalid file name - %1").arg(name));
    }
}

}  // namespace quellmar::filename
