#pragma once

#include <QString>
#include <QStringView>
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
// The letters a word file may hold: the 26 Latin letters and the 18 Polish ones with
// diacritics, in either case. Q, V and X are among them, though the keyboard has none: a stored
// word holding them is kept and shown, but never played, and the editor no longer takes them.
bool isWordLetter(QChar c);
// The letters of the on-screen keyboard (below), in either case: the word letters but Q, V and X.
// Only words of these can be won, so only they are drawn and taken by the editor.
bool isKeyboardLetter(QChar c);

// Text with every letter and its combining marks composed into one character (Unicode NFC), as
// the keyboard's letters are: a letter typed with a dead key, or copied from text that keeps
// them apart (some PDFs, macOS), is then the letter itself.
QString composed(const QString& text);

// A word as the draw plays it: composed and in upper case, Polish letters included.
QString wordAsPlayed(const QString& text);
// Whether a word as played can be won: 2 to 17 letters, each one of the keyboard's.
bool isPlayableWord(QStringView word);

// The on-screen keyboard: the 32 letters of the Polish alphabet, row by row.
inline constexpr int kLetterCount = 32;
const std::array<QString, kLetterCount>& keyboardLetters();
// The keyboard letter that typed text stands for, in either case, however the keyboard composed
// it (one character, or a letter followed by its combining mark): its place in keyboardLetters().
// None for anything else: Q, V, X, digits, blanks, several letters.
std::optional<int> keyboardIndexOfTyped(const QString& text);

}  // namespace quellmar::rules
