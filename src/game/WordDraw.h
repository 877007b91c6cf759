#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <random>

namespace quellmar {

class CategoryStore;
class SortedList;

// The draw re-seeds from the clock before each choice, so both are injectable.
class DrawRandom {
  public:
    virtual ~DrawRandom() = default;
    virtual void seed(std::uint32_t seed) = 0;
    // A uniformly random integer in [0, n); n > 0.
    virtual std::uint64_t below(std::uint64_t n) = 0;
};

class MersenneRandom final : public DrawRandom {
  public:
    void seed(std::uint32_t seed) override { m_engine.seed(seed); }
    std::uint64_t below(std::uint64_t n) override {
        return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(m_engine);
    }

  private:
    std::mt19937_64 m_engine;
};

using Clock = std::function<std::uint32_t()>;  // milliseconds since midnight
Clock systemClock();

struct DrawResult {
    enum Kind {
        Accepted,  // `word` is the next puzzle word
        NoWords,   // no category holds a playable word
    };
    Kind kind = NoWords;
    QString word;
    QString file;  // the word file `word` came from
};

// Picks the next puzzle word: a random category, a random line of its word file, as the game
// plays it (rules::wordAsPlayed), a word the keyboard can finish (2 to 17 of its letters; a
// word with Q, V, X, a digit or a blank can only be lost) and not the previous game's word. Every pass reads
// the index and the word file afresh; a word file that cannot be read throws FileError.
class WordDraw {
  public:
    // Rejected passes repeat while the clock stands still; past this many, the draw checks
    // every category once so that it always ends.
    static constexpr int kPassesBeforeCheck = 64;

    WordDraw(const CategoryStore& store, Clock clock, DrawRandom& random);

    // `showCategory` receives the display name of every category a pass picks.
    DrawResult draw(const SortedList& categories, const QString& previousWord,
                    const std::function<void(const QString&)>& showCategory);

  private:
    DrawResult checkEveryCategory(const SortedList& categories, const QString& previousWord,
                                  const std::function<void(const QString&)>& showCategory);
    std::uint64_t pick(std::uint64_t n);

    const CategoryStore& m_store;
    Clock m_clock;
    DrawRandom& m_random;
};

}  // namespace quellmar
