/*
 * Plays games through a GameSession and compares the Polish texts its GameNarration gives out with
 * literal strings. start() writes a one-word category, builds the session with the narration on
 * top of it, and gathers what the told signal sends in one list; guess() then drives the session a
 * letter at a time. Events are checked through that list, while wholeState() is asked directly and
 * answers for the moment of the call. start() has to come before startNewGame(), because it
 * creates both objects.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QSet>
#include <memory>

#include "game/Hints.h"
#include "game/Rules.h"
#include "model/GameModel.h"
#include "model/GameNarration.h"
#include "model/GameSession.h"
#include "model/SoundEffects.h"
#include "sound/AudioSystem.h"
#include "support/ScriptedRandom.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

// Swallows the sounds: GameSession needs a SoundEffects to be built, but these tests look at texts
// alone.
class NoSounds final : public SoundEffects {
  public:
    void play(const QString&) override {}
};

// A session over one category named "Zwierzęta" holding one word, and everything its narration
// told.
class Narration : public ::testing::Test {
  protected:
    // The word file holds a single word and the draw is scripted, so the word to guess is known.
    // The narration is connected before a game starts, which lets the new game's own text reach
    // the list too.
    void start(const QString& word) {
        dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("uzytkownik.kat=Zwierzęta")});
        dir.writeWords(QStringLiteral("uzytkownik.kat"), {word});
        session = std::make_unique<GameSession>(
            model, sounds, [] { return 1000u; },
            std::make_unique<test::ScriptedRandom>(std::deque<std::uint64_t>{0}));
        narration = std::make_unique<GameNarration>(*session);
        QObject::connect(narration.get(), &GameNarration::told, [this](const QString& t) { told.append(t); });
    }
    // Splits the string into one-character guesses. This works for Polish letters as well, since a
    // letter such as Ą is a single QChar.
    void guess(const QString& letters) {
        for (QChar c : letters) {
            session->guess(QString(c));
        }
    }

    // The order matters: the model is built from dir and audio, and the session from the model and
    // sounds. Destruction runs in reverse, so the narration goes before the session it was built
    // on.
    test::ProgramDir dir;
    AudioSystem audio;
    GameModel model{GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio};
    NoSounds sounds;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<GameNarration> narration;
    QStringList told;
};

// Repeated and late guesses are checked by absence. In "NNASXN" the second N is a repeat and S
// completes ANANAS, so X and the last N come too late: six guesses, three texts.
TEST_F(Narration, EachEventIsToldOnceInTheWordsTheWindowShows) {
    struct Case {
        const char* name;
        const char* letters;   // guessed after the new game, one by one
        QStringList expected;  // every text told after the new game's
    };
    const QString question = QStringLiteral("Czy chcesz sprubować jeszcze raz ?");
    const Case cases[] = {
        {"a hit tells the word as it stands and what is left",
         "N",
         {QStringLiteral("Litera N trafiona. Hasło: _ N _ N _ _. Pozostało: 4.")}},
        {"a miss tells the count and the new piece of the drawing",
         "EB",
         {QStringLiteral("Litera E chybiona. Błędy: 1/13. Zielony sznur owinięty wokół lewego końca belki."),
          QStringLiteral("Litera B chybiona. Błędy: 2/13. Głowa: zielone, sterczące włosy i skrzywiona twarz "
                         "z wystawionym czerwonym językiem.")}},
        {"a letter guessed again and a guess after the end tell nothing",
         "NNASXN",
         {QStringLiteral("Litera N trafiona. Hasło: _ N _ N _ _. Pozostało: 4."),
          QStringLiteral("Litera A trafiona. Hasło: A N A N A _. Pozostało: 1."),
          QStringLiteral("Litera S trafiona. Hasło: A N A N A S. ") + drawing::winDescription() +
              QStringLiteral(". Gratuluję. Odgadłeś hasło. ") + question}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list outlives a round of the loop, so the texts of the previous case have to go
        // before a fresh session is started.
        told.clear();
        start(QStringLiteral("ANANAS"));
        session->startNewGame();
        ASSERT_EQ(told, QStringList{QStringLiteral("Nowa gra. Kategoria: Zwierzęta. Hasło ma liter: 6.")});
        told.clear();
        guess(QString::fromUtf8(c.letters));
        EXPECT_EQ(told, c.expected);
    }
}

TEST_F(Narration, ALossTellsTheLastPieceTheWordAndTheQuestionInOneText) {
    start(QStringLiteral("ANANAS"));
    session->startNewGame();
    // Twelve letters, none of them in ANANAS, bring the game to 12 misses, one short of the loss.
    // Their texts are then dropped, so O alone accounts for what is told.
    guess(QStringLiteral("BCDEFGHIJKLM"));
    told.clear();
    guess(QStringLiteral("O"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], QStringLiteral("Litera O chybiona. Błędy: 13/13. Martwa twarz: oczy jak krzyżyki i "
                                      "wystawiony język. Niestety przegrałeś.  Hasło to: ANANAS. Czy chcesz "
                                      "sprubować jeszcze raz ?"));
}

TEST_F(Narration, EveryStageOfTheDrawingIsToldWithADescriptionOfItsOwn) {
    // A word made of Ą alone leaves the plain letters B to N free to be thirteen misses in a row.
    start(QStringLiteral("ĄĄ"));
    session->startNewGame();
    told.clear();
    // The thirteen letters of the keyboard not in the word, the last one losing.
    guess(QStringLiteral("BCDEFGHIJKLMN"));
    ASSERT_EQ(told.size(), rules::kMaxMisses);
    QSet<QString> seen;
    // Miss k is told in entry k - 1. The set keeps equal texts once, so its size reaches
    // kMaxMisses only if no two stages share a description.
    for (int k = 1; k <= rules::kMaxMisses; ++k) {
        const QString& piece = drawing::stageDescription(k);
        EXPECT_FALSE(piece.isEmpty()) << k;
        EXPECT_TRUE(told[k - 1].contains(piece)) << told[k - 1].toStdString();
        EXPECT_TRUE(told[k - 1].contains(QStringLiteral("Błędy: %1/13").arg(k))) << told[k - 1].toStdString();
        seen.insert(piece);
    }
    EXPECT_EQ(seen.size(), rules::kMaxMisses);
    EXPECT_FALSE(seen.contains(drawing::gallowsDescription()));
    EXPECT_FALSE(seen.contains(drawing::winDescription()));
    // The stages run from 1 to kMaxMisses; the numbers just outside give an empty text.
    EXPECT_TRUE(drawing::stageDescription(0).isEmpty());
    EXPECT_TRUE(drawing::stageDescription(rules::kMaxMisses + 1).isEmpty());
}

TEST_F(Narration, TheWholeStateIsWhatTheWindowShowsAtThatMoment) {
    struct Step {
        const char* letters;  // guessed before the state is asked for
        QString expected;
    };
    // The steps build on each other within one game. After "ZNE" the misses are listed as E, Z, so
    // by alphabet and not by the order guessed. Ą then counts as a letter apart from A and is
    // listed before E, where the Polish alphabet puts it, though its character code is higher than
    // that of Z. The winning step drops the letter lists and the counts of letters.
    const Step steps[] = {
        {"", QStringLiteral("Kategoria: Zwierzęta. Hasło: _ _ _ _ _ _. Hasło ma liter: 6. Pozostało: 6. "
                            "Błędy: 0/13. Żadnej litery jeszcze nie wybrano.")},
        {"ZNE", QStringLiteral("Kategoria: Zwierzęta. Hasło: _ N _ N _ _. Hasło ma liter: 6. Pozostało: 4. "
                               "Błędy: 2/13. Trafione litery: N. Chybione litery: E, Z.")},
        {"ĄS", QStringLiteral("Kategoria: Zwierzęta. Hasło: _ N _ N _ S. Hasło ma liter: 6. Pozostało: 3. "
                              "Błędy: 3/13. Trafione litery: N, S. Chybione litery: Ą, E, Z.")},
        {"A",
         QStringLiteral("Kategoria: Zwierzęta. Hasło: A N A N A S. Błędy: 3/13. Gratuluję. Odgadłeś hasło. "
                        "Czy chcesz sprubować jeszcze raz ?")},
    };
    start(QStringLiteral("ANANAS"));
    EXPECT_EQ(narration->wholeState(), QStringLiteral("Aby rozpocząć kliknij przycisk Nowa gra."));
    session->startNewGame();
    for (const Step& step : steps) {
        guess(QString::fromUtf8(step.letters));
        EXPECT_EQ(narration->wholeState(), step.expected) << step.letters;
    }
}

TEST_F(Narration, AHintAskedForIsPartOfTheWholeStateUntilTheGameEnds) {
    start(QStringLiteral("ANANAS"));
    CategoryHints hints;
    hints.byWord.insert(QStringLiteral("ANANAS"), QStringLiteral("owoc z koroną liści"));
    // Written after the session is built but before the new game, which is early enough for the
    // game to find it. No free count is set, and the 1/13 expected below shows the hint costing a
    // miss.
    hints::write(dir.kat(hints::fileNameFor(QStringLiteral("uzytkownik.kat"))), hints);
    session->startNewGame();
    const QString before = narration->wholeState();
    // A hint that exists but was not asked for must not show up in the text.
    EXPECT_FALSE(before.contains(QStringLiteral("Podpowiedź"))) << before.toStdString();
    ASSERT_TRUE(session->askForHint());
    EXPECT_EQ(
        narration->wholeState(),
        QStringLiteral("Kategoria: Zwierzęta. Hasło: _ _ _ _ _ _. Hasło ma liter: 6. Pozostało: 6. "
                       "Błędy: 1/13. Żadnej litery jeszcze nie wybrano. Podpowiedź: owoc z koroną liści."));
    session->startNewGame();
    EXPECT_FALSE(narration->wholeState().contains(QStringLiteral("Podpowiedź")));
}

TEST_F(Narration, NoCategoryToPlayIsToldAsTheEndPanelSaysIt) {
    start(QStringLiteral("ANANAS"));
    // start() has just written this folder, so it can be removed only now, before the new game
    // looks for categories.
    QDir(dir.path() + QStringLiteral("/Kat")).removeRecursively();
    session->startNewGame();
    ASSERT_EQ(session->state(), GameSession::State::NoCategories);
    // The end panel pads these two lines with leading spaces; the narration tells them without the
    // padding, joined by one space and closed with a full stop. No new game text comes before
    // them.
    const QString expected = QStringLiteral("Brak plików z kategoriami !!! Program zostanie zamknięty.");
    EXPECT_EQ(told, QStringList{expected});
    EXPECT_EQ(narration->wholeState(), expected);
}

}  // namespace
}  // namespace quellmar
