#pragma once

#include <QList>
#include <QString>

#include "game/Rules.h"

namespace quellmar {

// What one guess changed, for the main window to apply.
struct GuessOutcome {
    QString letter;       // the letter guessed
    QList<int> revealed;  // 0-based positions uncovered by this guess, ascending
    bool miss = false;
    int missCount = 0;
    int remaining = 0;  // letters of the word still hidden
    bool won = false;
    bool lost = false;
};

// The game in progress: the puzzle word, the letters hit so far and the misses.
class Game {
  public:
    const QString& puzzleWord() const { return m_puzzleWord; }
    const QString& hitLetters() const { return m_hitLetters; }
    int missCount() const { return m_missCount; }
    int remaining() const { return int(m_puzzleWord.size() - m_hitLetters.size()); }

    // Clears the guesses for a new game; the previous word stays so the next draw can avoid it.
    void reset();
    void setPuzzleWord(const QString& word) { m_puzzleWord = word; }
    GuessOutcome checkLetter(const QString& letter);
    // One miss that no letter made (a hint paid for), with what it changed. Never the last one:
    // at 12 misses nothing is counted and the outcome says no miss.
    GuessOutcome countMiss();

  private:
    QString m_puzzleWord;
    QString m_hitLetters;
    int m_missCount = 0;
};

}  // namespace quellmar
