/*
 * Applies letters and paid hints to the running game and reports each change as an outcome.
 * Progress is told by the length of m_hitLetters alone, so a letter already hit must not be
 * checked again before reset.
 */
#include "game/Game.h"

namespace quellmar {

void Game::reset() {
    m_missCount = 0;
    m_hitLetters.clear();
}

GuessOutcome Game::checkLetter(const QString& letter) {
    GuessOutcome out;
    out.letter = letter;
    if (!m_puzzleWord.contains(letter, Qt::CaseSensitive)) {
        ++m_missCount;
        out.miss = true;
    } else {
        for (int i = 0; i < m_puzzleWord.size(); ++i) {
            if (QStringView(m_puzzleWord).mid(i, 1) == letter) {
                // The letter goes in once for each place it uncovers: in KAJAK, K adds two and
                // leaves three hidden.
                m_hitLetters += letter;
                out.revealed.append(i);
                if (m_hitLetters.size() == m_puzzleWord.size()) {
                    out.won = true;
                }
            }
        }
    }
    out.missCount = m_missCount;
    out.remaining = remaining();
    out.lost = out.miss && m_missCount == rules::kMaxMisses;
    return out;
}

GuessOutcome Game::countMiss() {
    GuessOutcome out;
    // The last miss is left to a wrong letter, so this never ends a game.
    if (m_missCount < rules::kMaxMisses - 1) {
        ++m_missCount;
        out.miss = true;
    }
    out.missCount = m_missCount;
    out.remaining = remaining();
    return out;
}

}  // namespace quellmar
