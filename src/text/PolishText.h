#pragma once

#include <QString>

namespace quellmar {

// Upper-cases a-z and the nine Polish lower-case letters with diacritics; every other
// character, including other accented letters, stays as it is.
QString polishUpper(const QString& text);
QChar polishUpper(QChar c);
// Its counterpart: lower-cases A-Z and the nine Polish capitals with diacritics alone, whatever
// the locale (a Turkish one would make I a dotless ı).
QString polishLower(const QString& text);
QChar polishLower(QChar c);

// Whole-text equality without regard to letter case, as the lists look entries up.
bool equalsIgnoringCase(const QString& a, const QString& b);

}  // namespace quellmar
