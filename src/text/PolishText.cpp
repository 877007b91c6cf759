/*
 * Changes letter case one UTF-16 unit at a time, ASCII by arithmetic and the Polish diacritics by
 * table; the string versions run each unit through the single-character ones, so a text keeps its
 * length.
 */
#include "text/PolishText.h"

namespace quellmar {

namespace {

// The nine Polish letters with diacritics, small and capital; every other letter is ASCII.
struct LetterPair {
    char16_t small;
    char16_t capital;
};
// Pairs are listed because their distance varies: ó and Ó are 32 apart, ą and Ą only 1.
constexpr LetterPair kDiacritics[] = {{u'ą', u'Ą'}, {u'ć', u'Ć'}, {u'ę', u'Ę'}, {u'ł', u'Ł'}, {u'ń', u'Ń'},
                                      {u'ó', u'Ó'}, {u'ś', u'Ś'}, {u'ź', u'Ź'}, {u'ż', u'Ż'}};

QString mapped(const QString& text, QChar (*one)(QChar)) {
    QString out = text;
    for (QChar& c : out) {
        c = one(c);
    }
    return out;
}

}  // namespace

QChar polishUpper(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z') {
        return QChar(char16_t(u - ('a' - 'A')));
    }
    for (const LetterPair& pair : kDiacritics) {
        if (u == pair.small) {
            return QChar(pair.capital);
        }
    }
    return c;
}

QString polishUpper(const QString& text) {
    // The parameter type of mapped() selects the QChar overload here.
    return mapped(text, polishUpper);
}

QChar polishLower(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z') {
        return QChar(char16_t(u + ('a' - 'A')));
    }
    for (const LetterPair& pair : kDiacritics) {
        if (u == pair.capital) {
            return QChar(pair.small);
        }
    }
    return c;
}

QString polishLower(const QString& text) {
    return mapped(text, polishLower);
}

bool equalsIgnoringCase(const QString& a, const QString& b) {
    // Qt folds case beyond the Polish letters: é equals É here, though polishUpper() leaves é as
    // it is.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace quellmar
