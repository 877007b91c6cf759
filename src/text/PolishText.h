#pragma once

#include <QCollator>
#include <QString>

namespace quellmar {

// Upper-cases a-z and the nine Polish lower-case letters with diacritics; every other
// character, including other accented letters, stays as it is.
QString polishUpper(const QString& text);
QChar polishUpper(QChar c);

// The order of the sorted lists: Polish alphabetical order that ignores letter case
// (A < Ą < B, L < Ł, Z < Ź < Ż), the empty text first.
class PolishOrder {
  public:
    PolishOrder();
    int compare(const QString& a, const QString& b) const;
    bool less(const QString& a, const QString& b) const { return compare(a, b) < 0; }

  private:
    QCollator m_collator;
};

// Whole-text equality without regard to letter case, as the lists look entries up.
bool equalsIgnoringCase(const QString& a, const QString& b);

}  // namespace quellmar
