#pragma once

#include <QValidator>

namespace quellmar {

// The filter on the edits that take a word: only the 26 Latin and the 18 Polish letters (either
// case) get in, each turned into upper case, and the text stays within 17 characters. Typed
// and pasted text pass the same filter; text the program sets is left alone.
class WordKeyFilter : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;

    static bool isAllowed(QChar c);
    State validate(QString& input, int& pos) const override;
};

}  // namespace quellmar
