/*
 * Runs a table of typed texts through rules::keyboardIndexOfTyped and looks up the letter at the
 * index it returns. Going through rules::keyboardLetters keeps the table free of the keyboard's
 * order. Texts that stand for no key must give no index.
 */
#include <gtest/gtest.h>

#include "game/Rules.h"

namespace quellmar {
namespace {

TEST(TypedLetters, StandForTheirKeyboardLetterInEitherCaseAndNothingElseDoes) {
    struct Case {
        const char* name;
        QString typed;
        const char* letter;  // nullptr: no letter of the keyboard
    };
    // Rows with a combining mark pass two code units, as o followed by U+0301, and must find the
    // one key Ó. Two plain letters, or a mark without its base, find none.
    const Case cases[] = {
        {"lower case", QStringLiteral("a"), "A"},
        {"upper case", QStringLiteral("K"), "K"},
        {"Polish lower case", QStringLiteral("ą"), "Ą"},
        {"Polish upper case", QStringLiteral("Ż"), "Ż"},
        {"ł has no decomposition", QStringLiteral("ł"), "Ł"},
        {"ó composed from a dead acute", QStringLiteral("o\u0301"), "Ó"},
        {"ę composed from a dead ogonek", QStringLiteral("e\u0328"), "Ę"},
        {"ź, ż and z are three letters", QStringLiteral("z\u0307"), "Ż"},
        {"last letter", QStringLiteral("ż"), "Ż"},
        {"Q is not on the keyboard", QStringLiteral("q"), nullptr},
        {"V", QStringLiteral("V"), nullptr},
        {"X", QStringLiteral("x"), nullptr},
        {"digit", QStringLiteral("7"), nullptr},
        {"blank", QStringLiteral(" "), nullptr},
        {"Enter", QStringLiteral("\r"), nullptr},
        {"nothing (a shift key)", QString(), nullptr},
        {"two letters at once", QStringLiteral("ab"), nullptr},
        {"a letter of another alphabet", QStringLiteral("é"), nullptr},
        {"a mark alone", QStringLiteral("\u0328"), nullptr},
    };
    const auto& letters = rules::keyboardLetters();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<int> index = rules::keyboardIndexOfTyped(c.typed);
        if (!c.letter) {
            EXPECT_EQ(index, std::nullopt);
            continue;
        }
        // The index is dereferenced next, so a missing one has to end the test here.
        ASSERT_TRUE(index.has_value());
        EXPECT_EQ(letters[size_t(*index)], QString::fromUtf8(c.letter));
    }
}

}  // namespace
}  // namespace quellmar
