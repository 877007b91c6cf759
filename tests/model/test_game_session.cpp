/*
 * Drives a GameSession through new games and guesses in a temporary program folder and checks its
 * states, end texts, sounds and signals. A test first writes the category and sound files it
 * needs, then calls start(), which builds the session and connects the recorders, and only then
 * startNewGame(). The signals fill lists in the fixture, so a test can check the order of events
 * and also that nothing was sent. The scripted draw makes the chosen word predictable.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "errors/Errors.h"
#include "model/GameModel.h"
#include "model/GameSession.h"
#include "model/SoundEffects.h"
#include "sound/AudioSystem.h"
#include "support/ScriptedRandom.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

using State = GameSession::State;

// Sounds asked for, in order, instead of played.
class RecordedSounds final : public SoundEffects {
  public:
    // Keeps the full path as it was asked for, so a test can tell the win sound from the lose
    // sound and count the requests.
    void play(const QString& path) override { played.append(path); }
    QStringList played;
};

// A session over a program folder of the test's own, with the draw pinned, and a record of
// everything it told.
class Session : public ::testing::Test {
  protected:
    // The signals are connected before a game is started, so the lists hold what happened from the
    // first new game on. The initial Start state is set without reaching the list. The script
    // gives the numbers for the draw; with the default 0 the first candidate is taken.
    void start(std::deque<std::uint64_t> script = {0}) {
        session = std::make_unique<GameSession>(
            model, sounds, [] { return 1000u; }, std::make_unique<test::ScriptedRandom>(std::move(script)));
        QObject::connect(session.get(), &GameSession::stateChanged, [this](State s) { states.append(s); });
        QObject::connect(session.get(), &GameSession::categoryShown,
                         [this](const QString& name) { shownCategory = name; });
        QObject::connect(session.get(), &GameSession::wordLaidOut,
                         [this](const QString& w) { laidOut.append(w); });
        QObject::connect(session.get(), &GameSession::guessed,
                         [this](const GuessOutcome& o) { outcomes.append(o); });
    }
    void guess(const QString& letters) {
        for (QChar c : letters) {
            session->guess(QString(c));
        }
    }
    // The path the session is expected to ask for: the sound's file name inside the model's data
    // folder.
    QString sound(const QString& name) const { return model.dataDir() + u'/' + name; }

    test::ProgramDir dir;
    AudioSystem audio;
    GameModel model{GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio};
    std::unique_ptr<GameSession> session;
    QList<State> states;
    RecordedSounds sounds;
    QStringList laidOut;
    QList<GuessOutcome> outcomes;
    // A marker no category uses. It keeps "no name was ever sent" apart from "an empty name was
    // sent", which is how the session clears the category.
    QString shownCategory = QStringLiteral("(none)");
};

TEST_F(Session, AWinRevealsEveryLetterEndsTheGameAndWantsTheWinSound) {
    // Without the sound files the session would ask for no sound, and the check for the win sound
    // would fail.
    dir.copyShippedSounds();
    dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("uzytkownik.kat=Zwierzęta")});
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("ANANAS")});
    start();
    EXPECT_EQ(session->state(), State::Start);
    EXPECT_EQ(session->endTexts().word, QStringLiteral("Nowa gra"));
    session->startNewGame();
    EXPECT_EQ(session->state(), State::Playing);
    EXPECT_EQ(laidOut, QStringList{QStringLiteral("ANANAS")});
    EXPECT_EQ(shownCategory, QStringLiteral("Zwierzęta"));

    guess(QStringLiteral("NB"));
    ASSERT_EQ(outcomes.size(), 2);
    // Positions count from 0: in ANANAS the letter N stands at 1 and 3.
    EXPECT_EQ(outcomes[0].revealed, (QList<int>{1, 3}));
    EXPECT_TRUE(outcomes[1].miss);
    EXPECT_EQ(outcomes[1].missCount, 1);
    // A hit and a miss have both happened and the sound files are there, so the empty list means
    // that neither asks for a sound.
    EXPECT_TRUE(sounds.played.isEmpty());

    guess(QStringLiteral("AS"));
    EXPECT_EQ(session->state(), State::Won);
    EXPECT_EQ(sounds.played, QStringList{sound(GameSession::kWinSound)});
    const GameSession::EndTexts texts = session->endTexts();
    EXPECT_EQ(texts.message, QStringLiteral("Gratuluję. Odgadłeś hasło"));
    // After a win the word already stands complete, so the end panel gets no word to show.
    EXPECT_EQ(texts.word, QString());
    EXPECT_EQ(texts.question, QStringLiteral("Czy chcesz sprubować jeszcze raz ?"));

    // The game is over: further letters change nothing.
    guess(QStringLiteral("KOT"));
    // Four outcomes for N, B, A and S. The three late letters send no signal at all, and K, which
    // would have been a miss, leaves the count at 1.
    EXPECT_EQ(outcomes.size(), 4);
    EXPECT_EQ(session->game().missCount(), 1);
    EXPECT_EQ(states, (QList<State>{State::Playing, State::Won}));
}

TEST_F(Session, TheThirteenthMissLosesAndShowsTheWord) {
    dir.copyShippedSounds();
    // No index is written here; the word file is played all the same.
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("PIES")});
    start();
    session->startNewGame();
    // Twelve letters that skip the P, I, E and S of the word, so the game stands at 12 misses and
    // is still open.
    guess(QStringLiteral("ABCDFGHJKLMN"));
    // A letter guessed already counts nothing more, however it comes again.
    guess(QStringLiteral("AN"));
    EXPECT_EQ(session->game().missCount(), 12);
    EXPECT_EQ(outcomes.size(), 12);
    EXPECT_EQ(session->state(), State::Playing);
    EXPECT_TRUE(sounds.played.isEmpty());
    guess(QStringLiteral("O"));
    EXPECT_EQ(session->state(), State::Lost);
    EXPECT_EQ(outcomes.back().missCount, 13);
    EXPECT_TRUE(outcomes.back().lost);
    // The earlier check found no sound after twelve misses, so this single entry comes from the
    // loss itself.
    EXPECT_EQ(sounds.played, QStringList{sound(GameSession::kLoseSound)});
    EXPECT_EQ(session->endTexts().message, QStringLiteral("Niestety przegrałeś.  Hasło to:"));
    EXPECT_EQ(session->endTexts().word, QStringLiteral("PIES"));
}

// The end panel speaks in the form of address chosen and shows the lost word in the letter case
// chosen; every other text, and the word as it is played, stay as they are.
TEST_F(Session, TheEndTextsFollowTheFormOfAddressAndTheLetterCase) {
    using S = GameModel::Switch;
    struct Case {
        const char* name;
        bool girl, lowerCase;
        const char* won;
        const char* lost;
        const char* lostWord;
    };
    const Case cases[] = {
        {"a boy, upper case", false, false, "Gratuluję. Odgadłeś hasło",
         "Niestety przegrałeś.  Hasło to:", "ŻÓŁW"},
        {"a girl, upper case", true, false, "Gratuluję. Odgadłaś hasło",
         "Niestety przegrałaś.  Hasło to:", "ŻÓŁW"},
        {"a boy, lower case", false, true, "Gratuluję. Odgadłeś hasło",
         "Niestety przegrałeś.  Hasło to:", "żółw"},
        {"a girl, lower case", true, true, "Gratuluję. Odgadłaś hasło",
         "Niestety przegrałaś.  Hasło to:", "żółw"},
    };
    // A word made of Polish letters, apart from W, also shows that lower case turns Ż, Ó and Ł
    // into ż, ó and ł.
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("ŻÓŁW")});
    // Four cases with two games each make eight draws, and the script holds a number for each.
    start({0, 0, 0, 0, 0, 0, 0, 0});
    // Read before a switch is touched, as the measure for the loop below: the start texts have to
    // stay the same under all four settings, and "Nowa gra" keeps its capital letter even with
    // lower case on.
    const GameSession::EndTexts atStart = session->endTexts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.setSwitch(S::GirlForms, c.girl);
        model.setSwitch(S::LowerCase, c.lowerCase);
        const GameSession::EndTexts start = session->endTexts();
        EXPECT_EQ(start.message, atStart.message);
        EXPECT_EQ(start.word, QStringLiteral("Nowa gra"));
        EXPECT_EQ(start.question, atStart.question);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.setSwitch(S::GirlForms, c.girl);
        model.setSwitch(S::LowerCase, c.lowerCase);
        session->startNewGame();
        // The word is laid out in upper case whatever the switch says; the letter case touches the
        // end panel alone.
        EXPECT_EQ(laidOut.back(), QStringLiteral("ŻÓŁW"));
        guess(QStringLiteral("ŻÓŁW"));
        ASSERT_EQ(session->state(), State::Won);
        EXPECT_EQ(session->endTexts().message, QString::fromUtf8(c.won));
        EXPECT_EQ(session->endTexts().word, QString());
        EXPECT_EQ(session->endTexts().question, QStringLiteral("Czy chcesz sprubować jeszcze raz ?"));

        session->startNewGame();
        // Thirteen letters from A to M, so all of them must miss for the game to be lost. L is
        // among them: if it counted as Ł, there would be only 12 misses and the game would still
        // be open.
        guess(QStringLiteral("ABCDEFGHIJKLM"));
        ASSERT_EQ(session->state(), State::Lost);
        // The game keeps its word in upper case. The lower case expected below is applied when the
        // end texts are made.
        EXPECT_EQ(session->game().puzzleWord(), QStringLiteral("ŻÓŁW"));
        EXPECT_EQ(session->endTexts().message, QString::fromUtf8(c.lost));
        EXPECT_EQ(session->endTexts().word, QString::fromUtf8(c.lostWord));
        EXPECT_EQ(session->endTexts().question, QStringLiteral("Czy chcesz sprubować jeszcze raz ?"));
    }
    // No category to play reads alike in every form.
    ASSERT_TRUE(QDir(dir.path() + QStringLiteral("/Kat")).removeRecursively());
    session->startNewGame();
    ASSERT_EQ(session->state(), State::NoCategories);
    // The switches still stand as the last case left them, girl forms and lower case both on.
    // Turning them off and asking again, with no new game between, compares the two forms for the
    // same ended session.
    const GameSession::EndTexts forAGirl = session->endTexts();
    model.setSwitch(S::GirlForms, false);
    model.setSwitch(S::LowerCase, false);
    EXPECT_EQ(session->endTexts().message, forAGirl.message);
    EXPECT_EQ(session->endTexts().question, forAGirl.question);
    // Compares the end of the message only, because it starts with padding spaces.
    EXPECT_TRUE(forAGirl.message.endsWith(QStringLiteral("Brak plików z kategoriami !!!")));
}

TEST_F(Session, ASoundIsWantedOnlyWhenItsFileIsThereAndTheSoundsAreOn) {
    struct Case {
        const char* name;
        bool files;
        bool soundsOn;
        bool wanted;
    };
    // The columns are the files, the switch and the expected request. Either condition failing is
    // enough to keep the sound from being asked for, and the game is won all the same.
    const Case cases[] = {
        {"files there, sounds on", true, true, true},
        {"sounds switched off", true, false, false},
        {"no sound files", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder and model of its own for each case: sound files copied for one case would
        // otherwise still be there for "no sound files".
        test::ProgramDir own;
        if (c.files) {
            own.copyShippedSounds();
        }
        own.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("KOT")});
        GameModel ownModel(GameFolders::besideProgram(own.path()), own.settingsFile(), audio);
        ownModel.setSwitch(GameModel::Switch::Sounds, c.soundsOn);
        RecordedSounds wanted;
        GameSession ownSession(
            ownModel, wanted, [] { return 1000u; }, std::make_unique<test::ScriptedRandom>());
        ownSession.startNewGame();
        for (QChar letter : QStringLiteral("KOT")) {
            ownSession.guess(QString(letter));
        }
        EXPECT_EQ(ownSession.state(), State::Won);
        EXPECT_EQ(wanted.played.size(), c.wanted ? 1 : 0);
    }
}

// One session goes through the three variants in turn, with the folder changed between new games.
// The variants differ in noCategories(), in the padding of the message (7, 8 and 7 spaces) and in
// the states passed on the way.
TEST_F(Session, NoCategoriesComeInThreeVariantsEachEndingThePlay) {
    const QString bang = QStringLiteral("Brak plików z kategoriami !!!");
    const QString closing = QStringLiteral("Program zostanie zamknięty");

    // No category folder at all: nothing is reset.
    start();
    session->startNewGame();
    EXPECT_EQ(session->state(), State::NoCategories);
    EXPECT_EQ(session->noCategories(), GameSession::NoCategories::FolderMissing);
    EXPECT_EQ(session->endTexts().message, QString(7, u' ') + bang);
    EXPECT_EQ(session->endTexts().question, QString(7, u' ') + closing);
    // With the folder missing the session goes straight to NoCategories. The next variant passes
    // through Playing first.
    EXPECT_EQ(states, QList<State>{State::NoCategories});
    guess(QStringLiteral("A"));
    EXPECT_TRUE(outcomes.isEmpty());

    // A folder without word files, where the default cannot be written either.
    dir.makeKat();
    // The link points into a folder that does not exist. The name is taken, but nothing can be
    // read or created through it, so writing the default word file fails.
    ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/nowhere/uzytkownik.kat"),
                            dir.kat(QStringLiteral("uzytkownik.kat"))));
    // Drops the state of the first variant, so the list below shows this new game alone.
    states.clear();
    session->startNewGame();
    EXPECT_EQ(session->noCategories(), GameSession::NoCategories::NoneListed);
    EXPECT_EQ(session->endTexts().message, QString(8, u' ') + bang);
    EXPECT_EQ(states, (QList<State>{State::Playing, State::NoCategories}));

    // Word files that give no playable word: the category name is cleared.
    ASSERT_TRUE(QFile::remove(dir.kat(QStringLiteral("uzytkownik.kat"))));
    dir.writeKatFile(QStringLiteral("uzytkownik.kat"), "");
    session->startNewGame();
    EXPECT_EQ(session->noCategories(), GameSession::NoCategories::NoWords);
    EXPECT_EQ(session->endTexts().message, QString(7, u' ') + bang);
    // Empty and not "(none)": the session did send a name, and it was the empty one.
    EXPECT_EQ(shownCategory, QString());
    // Holds for all three new games, since the list was never cleared.
    EXPECT_TRUE(laidOut.isEmpty());
}

// Choosing a.kat does not end the play when it has nothing to offer: the word comes from b.kat,
// and the name shown is that of the category really played, "Pełna", not the chosen one.
TEST_F(Session, AChosenCategoryWithoutPlayableWordsFallsBackToAllCategories) {
    dir.writeIndex(
        {QStringLiteral("[KATEGORIE]"), QStringLiteral("a.kat=Pusta"), QStringLiteral("b.kat=Pełna")});
    dir.writeKatFile(QStringLiteral("a.kat"), "X\r\n");  // one letter: never a puzzle word
    dir.writeWords(QStringLiteral("b.kat"), {QStringLiteral("KOT")});
    model.scanCategories();
    // The choice is made in the model before the session exists; the session finds it there when
    // the new game starts.
    model.chooseCategory(QStringLiteral("a.kat"));
    start();
    session->startNewGame();
    EXPECT_EQ(session->state(), State::Playing);
    EXPECT_EQ(laidOut, QStringList{QStringLiteral("KOT")});
    EXPECT_EQ(shownCategory, QStringLiteral("Pełna"));
}

// A chosen category that cannot be read counts as gone: every other category plays, at every
// new game, and the draw, which picks the first it is offered, never comes back to it.
TEST_F(Session, AnUnreadableChosenCategoryFallsBackToTheOthers) {
    dir.writeWords(QStringLiteral("b.kat"), {QStringLiteral("KOT")});
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("b.kat=Zwierzęta"),
                    QStringLiteral("uzytkownik.kat=Kategoria użytkownika")});
    // Sorts first, and a folder cannot be read as a word file whoever runs the game.
    ASSERT_TRUE(QDir().mkpath(dir.kat(QStringLiteral("a.kat"))));
    model.scanCategories();
    model.chooseCategory(QStringLiteral("a.kat"));
    start();
    // The two games give KOT from b.kat and then DOM from uzytkownik.kat, so both remaining
    // categories take part. The second round shows that the fallback works again while a.kat is
    // still chosen.
    for (const char* word : {"KOT", "DOM"}) {
        SCOPED_TRACE(word);
        session->startNewGame();
        EXPECT_EQ(session->state(), State::Playing);
        EXPECT_EQ(laidOut.last(), QString::fromLatin1(word));
    }
    // Falling back does not change the setting: the player's choice stays, though it could not be
    // played.
    EXPECT_EQ(model.chosenCategory(), QStringLiteral("a.kat"));
}

// Here no category is chosen, so there is no fallback. The 0 in the script picks folder.kat,
// reading it fails, and the FileError leaves startNewGame() for the caller to handle. The session
// is then in NoWord, neither playing nor ended, and ignores guesses: D, a letter of DOM, gives no
// outcome.
TEST_F(Session, ADrawThatFailsLeavesNoWordToPlayUntilTheNextGame) {
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("DOM")});
    // A folder named like a word file, which sorts first: the draw cannot read it.
    ASSERT_TRUE(QDir().mkpath(dir.kat(QStringLiteral("folder.kat"))));
    start({0});
    EXPECT_THROW(session->startNewGame(), FileError);
    EXPECT_EQ(session->state(), State::NoWord);
    EXPECT_FALSE(session->isPlaying());
    guess(QStringLiteral("D"));
    EXPECT_TRUE(outcomes.isEmpty());
}

}  // namespace
}  // namespace quellmar
