/*
 * Polish order comes from two sources here: a case-blind Qt collator that compares whole texts,
 * and byte-indexed rank tables with which a caller can settle leading letters without it. Both
 * tables live in one shared Ranks object.
 */
#include "text/PolishOrder.h"

#include <QLocale>
#include <algorithm>

namespace quellmar {
namespace {

struct Ranks {
    PolishOrder::LetterRanks cp1250{};
    PolishOrder::LetterRanks ascii{};
    Ranks() {
        const char* order[] = {"aA",       "\xB9\xA5", "bB", "cC", "\xE6\xC6", "dD",       "eE",
                               "\xEA\xCA", "fF",       "gG", "hH", "iI",       "jJ",       "kK",
                               "lL",       "\xB3\xA3", "mM", "nN", "\xF1\xD1", "oO",       "\xF3\xD3",
                               "pP",       "qQ",       "rR", "sS", "\x9C\x8C", "tT",       "uU",
                               "vV",       "wW",       "xX", "yY", "zZ",       "\x9F\x8F", "\xBF\xAF"};
        quint8 r = 0;
        for (const char* pair : order) {
            // Counting up before storing gives a and A 1, ą and Ą 2, b and B 3, and leaves 0 to
            // mean an unlisted byte.
            ++r;
            cp1250[static_cast<unsigned char>(pair[0])] = r;
            cp1250[static_cast<unsigned char>(pair[1])] = r;
        }
        // Ranks are copied, not renumbered: b stays 3 although ą has no entry here.
        std::copy(cp1250.begin(), cp1250.begin() + 0x80, ascii.begin());
    }
};

const Ranks& ranks() {
    // Built on the first call and then kept, so references handed out stay valid.
    static const Ranks table;
    return table;
}

}  // namespace

PolishOrder::PolishOrder() : m_collator(QLocale(QLocale::Polish, QLocale::Poland)) {
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
}

int PolishOrder::compare(QStringView a, QStringView b) const {
    return m_collator.compare(a, b);
}

const PolishOrder::LetterRanks& PolishOrder::cp1250LetterRanks() {
    return ranks().cp1250;
}

const PolishOrder::LetterRanks& PolishOrder::asciiLetterRanks() {
    return ranks().ascii;
}

}  // namespace quellmar
