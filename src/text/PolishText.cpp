/*
 * Upper-casing maps one UTF-16 unit at a time through a fixed set of letters, so a text keeps its
 * length. Comparison uses Qt's Unicode case folding instead, and so matches é with É, which
 * polishUpper leaves distinct.
 */
#include "text/PolishText.h"

namespace quellmar {

QChar polishUpper(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 'a' && u <= 'z') {
        return QChar(char16_t(u - ('a' - 'A')));
    }
    switch (u) {
        case u'ą':
            return QChar(u'Ą');
        case u'ć':
            return QChar(u'Ć');
        case u'ę':
            return QChar(u'Ę');
        case u'ł':
            return QChar(u'Ł');
        case u'ń':
            return QChar(u'Ń');
        case u'ó':
            return QChar(u'Ó');
        case u'ś':
            return QChar(u'Ś');
        case u'ź':
            return QChar(u'Ź');
        case u'ż':
            return QChar(u'Ż');
        default:
            return c;
    }
}

QString polishUpper(const QString& text) {
    QString out = text;
    // Iterating the non-const copy detaches it from the shared data, so the caller's text stays
    // unchanged.
    for (QChar& c : out) {
        c = polishUpper(c);
    }
    return out;
}

bool equalsIgnoringCase(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace quellmar
