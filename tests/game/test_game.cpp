/*
 * Plays words against a Game one letter at a time and checks both the outcome of each guess and
 * the state it leaves. The guesses of a table row go to one Game, so misses add up and their order
 * matters. The other tests cover the losing miss, a word that cannot be completed, and a reset.
 */
#include <gtest/gtest.h>

#include "game/Game.h"

namespace quellmar {
namespace {

struct Guess {
    QString letter;
    // Zero-based positions the guess opens; an empty list also stands for a miss.
    QList<int> revealed;
    int missCount;
    // Counts hidden positions, not distinct letters: N opens two of the six in ANANAS, which
    // leaves 4.
    int remaining;
    bool won = false;
    bool lost = false;
};

struct GameCase {
    const char* name;
    QString word;
    std::vector<Guess> guesses;
    // One letter for each position opened, in guessing order: N twice, A three times and S once
    // give NNAAAS, and the missed X adds nothing.
    QString hitLetters;
};

TEST(Game, AnswersEveryGuessWithWhatChanged) {
    const GameCase cases[] = {
        {"repeated letters and a win",
         QStringLiteral("ANANAS"),
         {{"N", {1, 3}, 0, 4}, {"X", {}, 1, 4}, {"A", {0, 2, 4}, 1, 1}, {"S", {5}, 1, 0, true}},
         QStringLiteral("NNAAAS")},
        {"Polish letters are matched exactly",
         QStringLiteral("ŻÓŁW"),
         {{"Z", {}, 1, 4},
          {"O", {}, 2, 4},
          {"Ż", {0}, 2, 3},
          {"Ó", {1}, 2, 2},
          {"Ł", {2}, 2, 1},
          {"W", {3}, 2, 0, true}},
         QStringLiteral("ŻÓŁW")},
        {"case-sensitive comparison",
         QStringLiteral("KOT"),
         {{"k", {}, 1, 3}, {"K", {0}, 1, 2}},
         QStringLiteral("K")},
    };
    for (const GameCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        game.setPuzzleWord(c.word);
        for (const Guess& g : c.guesses) {
            const GuessOutcome out = game.checkLetter(g.letter);
            EXPECT_EQ(out.revealed, g.revealed) << g.letter.toStdString();
            EXPECT_EQ(out.miss, g.revealed.isEmpty());
            EXPECT_EQ(out.missCount, g.missCount);
            EXPECT_EQ(out.remaining, g.remaining);
            EXPECT_EQ(out.won, g.won);
            EXPECT_EQ(out.lost, g.lost);
        }
        EXPECT_EQ(game.hitLetters(), c.hitLetters);
        EXPECT_EQ(game.puzzleWord(), c.word);
    }
}

TEST(Game, ThirteenthMissLosesAndEarlierOnesDoNot) {
    Game game;
    game.setPuzzleWord(QStringLiteral("KOT"));
    // K, O and T are left out, so all thirteen letters miss; index 12 is the thirteenth.
    const QString misses = QStringLiteral("ABCDEFGHIJLMN");
    for (int i = 0; i < 13; ++i) {
        const GuessOutcome out = game.checkLetter(misses.mid(i, 1));
        EXPECT_TRUE(out.miss);
        EXPECT_EQ(out.missCount, i + 1);
        EXPECT_EQ(out.lost, i == 12) << "miss " << i + 1;
        EXPECT_FALSE(out.won);
    }
    EXPECT_EQ(game.remaining(), 3);
}

TEST(Game, AWordWithAKeylessCharacterCanOnlyBeLost) {
    Game game;
    game.setPuzzleWord(QStringLiteral("XA-B"));
    for (const QString& letter : {QStringLiteral("A"), QStringLiteral("B")}) {
        EXPECT_FALSE(game.checkLetter(letter).won);
    }
    // A and B open two of the four positions; the X and the hyphen stay hidden.
    EXPECT_EQ(game.remaining(), 2);
}

TEST(Game, ResetKeepsThePreviousWordForTheNextDraw) {
    Game game;
    game.setPuzzleWord(QStringLiteral("KOT"));
    game.checkLetter(QStringLiteral("K"));
    game.checkLetter(QStringLiteral("Z"));
    // One hit and one miss come first, so the reset has both hit letters and a miss count to
    // clear.
    game.reset();
    EXPECT_EQ(game.missCount(), 0);
    EXPECT_TRUE(game.hitLetters().isEmpty());
    EXPECT_EQ(game.puzzleWord(), QStringLiteral("KOT"));
}

}  // namespace
}  // namespace quellmar
