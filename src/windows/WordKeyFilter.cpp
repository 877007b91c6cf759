#include "windows/WordKeyFilter.h"

#include <algorithm>

#include "game/Rules.h"
#include "text/PolishText.h"

namespace quellmar {

bool WordKeyFilter::isAllowed(QChar c) {
    return rules::isKeyboardLetter(c);
}

QValidator::State WordKeyFilter::validate(QString& input, int& pos) const {
    // The cursor stays after what came before it, composed as the whole is: a mark just put in
    // after a letter becomes part of it.
    const QString whole = rules::composed(input);
    pos = std::min(int(rules::composed(input.left(pos)).size()), int(whole.size()));
    input = whole;
    QString kept;
    kept.reserve(input.size());
    int keptPos = 0;
    for (int i = 0; i < input.size(); ++i) {
        if (isAllowed(input[i])) {
            kept.append(polishUpper(input[i]));
            if (i < pos) {
                ++keptPos;
            }
        }
    }
    // Too long: the characters just put in at the cursor give way, never those already there.
    const int excess = int(kept.size()) - rules::kMaxWordLength;
    if (excess > 0) {
        const int from = std::max(0, keptPos - excess);
        kept.remove(from, keptPos - from);
        keptPos = from;
        kept.truncate(rules::kMaxWordLength);
    }
    input = kept;
    pos = keptPos;
    return Acceptable;
}

}  // namespace quellmar
