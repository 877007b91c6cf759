#pragma once

#include <QValidator>

namespace quellmar {

// The filter on the edits that take a word: only the keyboard's letters (the 32 Polish letters,
// either case, no Q, V or X, since a word holding them can never be won) get in, each turned
// into upper case, and the text stays within 17 characters. A letter that comes with its
// combining mark apart is composed into the letter first. Typed and pasted text pass the same
// filter; text the program sets is left alone.
class WordKeyFilter : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;

    static bool isAllowed(QChar c);
    State validate(QString& input, int& pos) const override;
};

}  // namespace quellmar
