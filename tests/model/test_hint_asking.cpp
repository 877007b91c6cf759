#include <gtest/gtest.h>

#include <memory>

#include "game/Hints.h"
#include "model/GameModel.h"
#include "model/GameSession.h"
#include "model/SoundEffects.h"
#include "sound/AudioSystem.h"
#include "support/ScriptedRandom.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

class NoSounds final : public SoundEffects {
  public:
    void play(const QString&) override {}
};

// A game of the word KOT, whose category's hints the test writes.
class HintAsking : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("uzytkownik.kat=Zwierzęta")});
        dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
    }
    void writeHints(const CategoryHints& h) {
        dir.makeKat();
        hints::write(dir.kat(hints::fileNameFor(QStringLiteral("uzytkownik.kat"))), h);
    }
    static CategoryHints hintForKot(int freeAfter) {
        CategoryHints h;
        h.setHint(QStringLiteral("KOT"), QStringLiteral("miauczy"));
        h.setFreeAfter(freeAfter);
        return h;
    }
    void start() {
        session = std::make_unique<GameSession>(
            model, sounds, [] { return 1000u; },
            std::make_unique<test::ScriptedRandom>(std::deque<std::uint64_t>{0}));
        QObject::connect(session.get(), &GameSession::hintChanged, [this] { ++hintChanges; });
        QObject::connect(session.get(), &GameSession::hintShown,
                         [this](const QString& h) { shownHints.append(h); });
        QObject::connect(session.get(), &GameSession::missCounted,
                         [this](const GuessOutcome& o) { paid.append(o); });
        QObject::connect(session.get(), &GameSession::guessed, [this](const GuessOutcome&) { ++guesses; });
        session->startNewGame();
        ASSERT_TRUE(session->isPlaying());
    }
    void miss(int n) {
        const char* wrong = "ABCDEFGHIJLMN";
        for (int i = 0; i < n; ++i) {
            session->guess(QString(QChar(wrong[i])));
        }
    }

    test::ProgramDir dir;
    AudioSystem audio;
    GameModel model{GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio};
    NoSounds sounds;
    std::unique_ptr<GameSession> session;
    int hintChanges = 0;
    QStringList shownHints;    // told once each, when asked for
    QList<GuessOutcome> paid;  // the misses hints cost
    int guesses = 0;           // the letters' guesses told
};

// Asking is never refused: before the free count of misses it costs one, from then on nothing.
TEST_F(HintAsking, AHintCostsOneMissBeforeTheFreeCountAndNothingFromThen) {
    struct Case {
        int freeAfter;
        int missesBefore;
        int missesAfter;
    };
    const Case cases[] = {
        {0, 0, 0},     // always free
        {3, 0, 1},     // asked at once: one miss
        {3, 2, 3},     // one short of free
        {3, 3, 3},     // free from the third miss
        {3, 7, 7},     //
        {12, 11, 12},  // paid at 11 misses: 12, and the game goes on
        {12, 12, 12},  // at 12 misses always free: asking never loses
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freeAfter << " after " << c.missesBefore);
        writeHints(hintForKot(c.freeAfter));
        start();
        miss(c.missesBefore);
        const GameSession::HintOffer before = session->hintOffer();
        EXPECT_TRUE(before.categoryHasHints);
        EXPECT_TRUE(before.available);
        EXPECT_EQ(before.free, c.missesBefore == c.missesAfter);
        EXPECT_TRUE(before.text.isEmpty());  // not shown before it is asked for
        paid.clear();
        const int guessesBefore = guesses;
        EXPECT_TRUE(session->askForHint());
        EXPECT_EQ(session->game().missCount(), c.missesAfter);
        EXPECT_EQ(paid.size(), c.missesAfter - c.missesBefore);
        for (const GuessOutcome& o : paid) {
            EXPECT_TRUE(o.miss);
            EXPECT_EQ(o.missCount, c.missesAfter);
            EXPECT_FALSE(o.lost);
        }
        // A paid miss is no letter's guess: nothing tells it as one.
        EXPECT_EQ(guesses, guessesBefore);
        EXPECT_TRUE(session->isPlaying());
        const GameSession::HintOffer after = session->hintOffer();
        EXPECT_TRUE(after.shown);
        EXPECT_FALSE(after.available);
        EXPECT_EQ(after.text, QStringLiteral("miauczy"));
        // Asked again: nothing more is shown, told or paid.
        EXPECT_FALSE(session->askForHint());
        EXPECT_EQ(session->game().missCount(), c.missesAfter);
        EXPECT_EQ(shownHints, QStringList{QStringLiteral("miauczy")});
        shownHints.clear();
    }
}

TEST_F(HintAsking, TheOfferFollowsTheWordItsCategoryAndTheGame) {
    // No hint file: nothing is offered, and the category shows none.
    start();
    EXPECT_FALSE(session->hintOffer().categoryHasHints);
    EXPECT_FALSE(session->askForHint());
    EXPECT_EQ(session->game().missCount(), 0);
    EXPECT_TRUE(shownHints.isEmpty());

    // The category holds a hint, but not for this word.
    CategoryHints other;
    other.setHint(QStringLiteral("PIES"), QStringLiteral("szczeka"));
    writeHints(other);
    start();
    EXPECT_TRUE(session->hintOffer().categoryHasHints);
    EXPECT_FALSE(session->hintOffer().available);
    EXPECT_FALSE(session->askForHint());

    // The offer turns free as the misses reach the count, and the change is told.
    writeHints(hintForKot(2));
    start();
    const int told = hintChanges;
    miss(1);
    EXPECT_FALSE(session->hintOffer().free);
    miss(2);
    EXPECT_TRUE(session->hintOffer().free);
    EXPECT_GT(hintChanges, told);

    // Once the game is over the hint can no longer be asked for; a new game forgets it was shown.
    session->askForHint();
    session->guess(QStringLiteral("K"));
    session->guess(QStringLiteral("O"));
    session->guess(QStringLiteral("T"));
    EXPECT_EQ(session->state(), GameSession::State::Won);
    EXPECT_FALSE(session->askForHint());
    EXPECT_EQ(session->hintOffer().text, QStringLiteral("miauczy"));
    session->startNewGame();
    EXPECT_FALSE(session->hintOffer().shown);
    EXPECT_TRUE(session->hintOffer().available);
}

}  // namespace
}  // namespace quellmar
