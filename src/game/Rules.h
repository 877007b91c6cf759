#pragma once

#include <QString>
#include <array>
#include <optional>

// The numbers the game is played by.
namespace quellmar::rules {

// Misses that lose a game: one piece of the drawing each.
inline constexpr int kMaxMisses = 13;
// A puzzle word has 2 to 17 letters; the letter strip has a slot for each of the 17, and a new
// word typed in the editor stops at 17 too.
inline constexpr int kMinWordLength = 2;
inline constexpr int kMaxWordLength = 17;
// The characters a word in a category is made of: the 26 Latin letters and the 18 Polish ones
// with diacritics, in either case (the Latin Q, V and X too, though the keyboard has none).
bool isWordLetter(QChar c);

// The on-screen keyboard: the 32 letters of the Polish alphabet, row by row.
inline constexpr int kLetterCount = 32;
const std::array<QString, kLetterCount>& keyboardLetters();
// The keyboard letter that typed text stands for, in either case, however the keyboard composed
// it (one character, or a letter followed by its combining mark): its place in keyboardLetters().
// None for anything else: Q, V, X, digits, blanks, several letters.
std::optional<int> keyboardIndexOfTyped(const QString& text);

}  // namespace quellmar::rules
