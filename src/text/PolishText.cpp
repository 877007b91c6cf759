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
    for (QChar& c : out) {
        c = polishUpper(c);
    }
    return out;
}

QChar polishLower(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z') {
        return QChar(char16_t(u + ('a' - 'A')));
    }
    switch (u) {
        case u'Ą':
            return QChar(u'ą');
        case u'Ć':
            return QChar(u'ć');
        case u'Ę':
            return QChar(u'ę');
        case u'Ł':
            return QChar(u'ł');
        case u'Ń':
            return QChar(u'ń');
        case u'Ó':
            return QChar(u'ó');
        case u'Ś':
            return QChar(u'ś');
        case u'Ź':
            return QChar(u'ź');
        case u'Ż':
            return QChar(u'ż');
        default:
            return c;
    }
}

QString polishLower(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        c = polishLower(c);
    }
    return out;
}

bool equalsIgnoringCase(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace quellmar
