#pragma once

#include <QCollator>
#include <QStringView>
#include <QtGlobal>
#include <array>

namespace quellmar {

// The order of every sorted list: Polish alphabetical order that ignores letter case
// (A < Ą < B, L < Ł, Z < Ź < Ż), the empty text first. It is Qt's Polish collation (ICU) with
// case ignored; a text the collation ignores altogether (a lone soft hyphen) comes after the
// empty text, and equal texts compare as 0, so a stable sort keeps them in the order they came.
class PolishOrder {
  public:
    PolishOrder();
    int compare(QStringView a, QStringView b) const;
    bool less(QStringView a, QStringView b) const { return compare(a, b) < 0; }

    // The 35 letters a ą b c ć d e ę f g h i j k l ł m n ń o ó p q r s ś t u v w x y z ź ż,
    // either case, as their places in the order, 1 to 35, by their Windows-1250 byte; every
    // other byte is 0. Each of these letters is one step of the order's first level and weighs
    // nothing at the second, so where the letters two texts begin with differ, the first
    // difference orders the texts as compare() does, whatever follows; and a text of these
    // letters alone comes before every text that begins with the same letters and goes on with
    // more of them. A sort may go by these and ask compare() only about the rest.
    using LetterRanks = std::array<quint8, 256>;
    static const LetterRanks& cp1250LetterRanks();
    // The same for UTF-8 text: only the ASCII letters are ranked, since a Polish letter's bytes
    // are each part of a longer sequence.
    static const LetterRanks& asciiLetterRanks();

  private:
    QCollator m_collator;
};

}  // namespace quellmar
