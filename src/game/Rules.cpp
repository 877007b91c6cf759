/*
 * Decides which letters and words the game accepts and turns typed text into a keyboard position.
 * The letter tests look at single UTF-16 units, so text must be composed first, as wordAsPlayed
 * and keyboardIndexOfTyped do.
 */
#include "game/Rules.h"

#include <algorithm>

#include "text/PolishText.h"

namespace quellmar::rules {

bool isWordLetter(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')) {
        return true;
    }
    // A general Unicode letter test would also admit letters such as É, which the keyboard lacks.
    return QStringView(u"ĄĆĘŁŃÓŚŹŻąćęłńóśźż").contains(c);
}

bool isKeyboardLetter(QChar c) {
    return isWordLetter(c) && !QStringView(u"QVXqvx").contains(c);
}

QString composed(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

QString wordAsPlayed(const QString& text) {
    return polishUpper(composed(text));
}

bool isPlayableWord(QStringView word) {
    // The minimum also rejects an empty word, for which all_of would return true.
    if (word.size() < kMinWordLength || word.size() > kMaxWordLength) {
        return false;
    }
    return std::all_of(word.begin(), word.end(), isKeyboardLetter);
}

const std::array<QString, kLetterCount>& keyboardLetters() {
    // Built once, on the first call; the order matters, as keyboardIndexOfTyped returns positions
    // in it: A is 0, Ą 1, Ż 31.
    static const std::array<QString, kLetterCount> all = {
        QStringLiteral("A"), QStringLiteral("Ą"), QStringLiteral("B"), QStringLiteral("C"),
        QStringLiteral("Ć"), QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("Ę"),
        QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("I"),
        QStringLiteral("J"), QStringLiteral("K"), QStringLiteral("L"), QStringLiteral("Ł"),
        QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("Ń"), QStringLiteral("O"),
        QStringLiteral("Ó"), QStringLiteral("P"), QStringLiteral("R"), QStringLiteral("S"),
        QStringLiteral("Ś"), QStringLiteral("T"), QStringLiteral("U"), QStringLiteral("W"),
        QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("Ź"), QStringLiteral("Ż"),
    };
    return all;
}

std::optional<int> keyboardIndexOfTyped(const QString& text) {
    // Composing comes before the size test: z plus a combining dot becomes ż, then Ż, one unit,
    // giving 31.
    const QString letter = composed(text).toUpper();
    if (letter.size() != 1) {
        return std::nullopt;
    }
    const auto& all = keyboardLetters();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == letter) {
            return int(i);
        }
    }
    return std::nullopt;
}

}  // namespace quellmar::rules
