/*
 * Plays whole games through GameSession over a temporary program folder and checks what the
 * player's record keeps, how lost words come back for practice and when the practice ends. The
 * fixture writes the category files, start() builds a model and a session over them, and
 * newGame(), win() and lose() drive one game at a time through a scripted generator. The record
 * and the settings lie on disk and outlive the model, so a second start() within a test stands for
 * a restart of the program. The last test checks the Polish wording of the practice entry by
 * itself.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "errors/Errors.h"
#include "game/PlayerRecord.h"
#include "game/Rules.h"
#include "model/GameModel.h"
#include "model/GameSession.h"
#include "model/RecordModel.h"
#include "model/SoundEffects.h"
#include "settings/Settings.h"
#include "settings/SettingsKey.h"
#include "sound/AudioSystem.h"
#include "support/ScriptedRandom.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

using State = GameSession::State;

class NoSounds final : public SoundEffects {
  public:
    void play(const QString&) override {}
};

// A game of the player's own over a program folder of the test's own, the record beside it.
class Practice : public ::testing::Test {
  protected:
    // The position of a word in the first file is the number the tests pass as `line`: 0 is KOT, 1
    // PIES, 2 MYSZ. Owoce holds KIWI alone, so a draw from it has one possible result.
    void SetUp() override {
        // The default category's file, so that the scan adds none.
        dir.writeWords(QStringLiteral("uzytkownik.kat"),
                       {QStringLiteral("KOT"), QStringLiteral("PIES"), QStringLiteral("MYSZ")});
        dir.writeWords(QStringLiteral("owoce.kat"), {QStringLiteral("KIWI")});
        // The index names Zwierzęta before Owoce, yet newGame() reaches Owoce as 0 and Zwierzęta
        // as 1: the draw does not follow the order of these lines.
        dir.writeIndex({QStringLiteral("[KATEGORIE]"), QStringLiteral("uzytkownik.kat=Zwierzęta"),
                        QStringLiteral("owoce.kat=Owoce")});
    }
    // `script` pins the draw (each value modulo the range asked for).
    void start(std::deque<std::uint64_t> script = {0}) {
        GameFolders folders = GameFolders::besideProgram(dir.path());
        // Empty until writeShared() has run, so a test with administrator's values must call
        // writeShared() before start().
        folders.sharedSettingsFile = sharedFile;
        // This destroys the model of an earlier start(). The old session was built on that model,
        // so tests reset `session` before they start again.
        model = std::make_unique<GameModel>(folders, dir.settingsFile(), audio);
        auto scripted = std::make_unique<test::ScriptedRandom>(std::move(script));
        // Taken before the generator is moved into the session, so that newGame() can still reach
        // it. The pointer is good for as long as that session lives.
        random = scripted.get();
        session = std::make_unique<GameSession>(
            *model, sounds, [] { return 1000u; }, std::move(scripted));
        QObject::connect(session.get(), &GameSession::categoryShown,
                         [this](const QString& name) { shownCategory = name; });
    }
    void writeShared(const QByteArray& values) {
        sharedFile = dir.path() + QStringLiteral("/xdg/Brenvale/Quellmar.reg");
        QDir().mkpath(QFileInfo(sharedFile).absolutePath());
        QFile f(sharedFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n" + values + "\r\n");
    }
    // A new game, with the generator giving the category (0 Owoce, 1 Zwierzęta) and the line.
    QString newGame(std::uint64_t category, std::uint64_t line = 0) {
        // Assigned anew and not appended, so values an earlier game left unused cannot shift this
        // draw.
        random->m_values = {category, line};
        session->startNewGame();
        EXPECT_EQ(session->state(), State::Playing);
        return session->game().puzzleWord();
    }
    // The words won in these tests repeat no letter, so the last guess is the one that wins: K, O
    // and T for KOT.
    void win() {
        const QString word = session->game().puzzleWord();
        for (const QChar c : word) {
            session->guess(QString(c));
        }
        EXPECT_EQ(session->state(), State::Won);
    }
    // Presses letters the word lacks, in keyboard order, until the state leaves Playing, so the
    // number of misses allowed is not written down here. An error thrown by the guess that ends
    // the game passes straight to the caller, which the test of an unsaved record relies on.
    void lose() {
        const QString word = session->game().puzzleWord();
        for (const QString& letter : rules::keyboardLetters()) {
            if (!word.contains(letter)) {
                session->guess(letter);
            }
            if (session->state() != State::Playing) {
                break;
            }
        }
        EXPECT_EQ(session->state(), State::Lost);
    }
    QString recordFile() const { return dir.path() + u'/' + PlayerRecord::kFileName; }

    test::ProgramDir dir;
    QString sharedFile;
    AudioSystem audio;
    NoSounds sounds;
    std::unique_ptr<GameModel> model;
    test::ScriptedRandom* random = nullptr;
    // Declared after `sounds` and `model`, which it is built with, so it is destroyed before them.
    std::unique_ptr<GameSession> session;
    QString shownCategory;
};

TEST_F(Practice, ALostWordComesBackAfterARestartAndLeavesAfterTwoRightGuesses) {
    start();
    EXPECT_FALSE(model->record().isPracticeChosen());
    EXPECT_EQ(newGame(1, 1), QStringLiteral("PIES"));
    lose();
    EXPECT_EQ(newGame(1, 0), QStringLiteral("KOT"));
    win();
    const CategoryRecord zoo = model->record().read()[QStringLiteral("uzytkownik.kat")];
    EXPECT_EQ(zoo.won, 1);
    EXPECT_EQ(zoo.lost, 1);
    ASSERT_EQ(zoo.lostWords.size(), 1);
    EXPECT_EQ(zoo.lostWords[0].word, QStringLiteral("PIES"));
    EXPECT_EQ(zoo.lostWords[0].lost, QDate::currentDate());

    // The practice is chosen, kept in the settings and goes on after a restart.
    model->record().choosePractice(true);
    // A SettingsKey of its own reads the file, so this checks what is on disk and not what the
    // model remembers.
    EXPECT_TRUE(SettingsKey(dir.settingsFile()).readInteger(settings::kPractice));
    session.reset();
    start();
    ASSERT_TRUE(model->record().isPracticeChosen());
    EXPECT_EQ(model->record().practiceWords(),
              (QList<PracticeWord>{{QStringLiteral("uzytkownik.kat"), QStringLiteral("PIES")}}));
    // Whatever the generator gives, the one word to practise comes, named by its category.
    EXPECT_EQ(newGame(1, 2), QStringLiteral("PIES"));
    EXPECT_EQ(shownCategory, QStringLiteral("Zwierzęta"));
    win();
    // One right guess is not enough to drop the word: PIES comes a second time.
    EXPECT_EQ(newGame(1, 1), QStringLiteral("PIES"));
    win();

    // Guessed right twice: nothing is left, the practice ends and the categories play again.
    EXPECT_TRUE(model->record().practiceWords().isEmpty());
    EXPECT_EQ(newGame(1, 0), QStringLiteral("KOT"));
    EXPECT_FALSE(model->record().isPracticeChosen());
    EXPECT_FALSE(SettingsKey(dir.settingsFile()).readInteger(settings::kPractice));
    // One win for KOT and two for PIES: games won in practice count in the record like the others.
    // The KOT started last is unfinished and adds nothing.
    EXPECT_EQ(model->record().read()[QStringLiteral("uzytkownik.kat")].won, 3);
}

TEST_F(Practice, ThePracticeNeverGivesTheWordJustPlayedWhileThereIsAnother) {
    start();
    for (const std::uint64_t line : {0, 1, 2}) {
        newGame(1, line);
        lose();
    }
    model->record().choosePractice(true);
    // The generator always gives the first word there is: the practice alternates.
    QStringList played;
    for (int i = 0; i < 4; ++i) {
        // A game left unfinished counts for nothing.
        played.append(newGame(0, 0));
    }
    // MYSZ was played last, so the first pick is KOT. With KOT barred the first word is PIES, with
    // PIES barred it is KOT again, and MYSZ is never reached.
    EXPECT_EQ(played, (QStringList{QStringLiteral("KOT"), QStringLiteral("PIES"), QStringLiteral("KOT"),
                                   QStringLiteral("PIES")}));
    EXPECT_EQ(model->record().read()[QStringLiteral("uzytkownik.kat")].lost, 3);
}

TEST_F(Practice, ACategoryChosenEndsThePracticeAndAWordOfACategoryThatHasGoneIsNotPractised) {
    start();
    newGame(1, 0);
    lose();
    model->record().choosePractice(true);
    model->chooseCategory(QStringLiteral("owoce.kat"));
    EXPECT_FALSE(model->record().isPracticeChosen());
    // With a category chosen, the scripted 1 can no longer lead to Zwierzęta.
    EXPECT_EQ(newGame(1, 0), QStringLiteral("KIWI"));
    lose();
    EXPECT_EQ(model->record().read()[QStringLiteral("owoce.kat")].lost, 1);

    model->record().choosePractice(true);
    // The file goes while the model is running, so practiceWords() has to drop KIWI without a
    // restart, although KIWI was lost and recorded.
    ASSERT_TRUE(QFile::remove(dir.kat(QStringLiteral("owoce.kat"))));
    EXPECT_EQ(model->record().practiceWords(),
              (QList<PracticeWord>{{QStringLiteral("uzytkownik.kat"), QStringLiteral("KOT")}}));
    // The generator needs no new values: KOT is the one word left to practise.
    session->startNewGame();
    EXPECT_EQ(session->game().puzzleWord(), QStringLiteral("KOT"));
    EXPECT_EQ(shownCategory, QStringLiteral("Zwierzęta"));
}

// The school-wide switch: the administrator's values and the player's own file.
TEST_F(Practice, TheAdministratorsRecordSwitchKeepsNoRecordForAnybody) {
    struct Case {
        const char* name;
        QByteArray shared;  // the administrator's values; none without
        QByteArray own;
        bool kept;
    };
    // The first row is the default: with no value stored anywhere, a record is kept. The two
    // locked rows set the player's value against the administrator's, once each way, and the
    // administrator's wins both times.
    const Case cases[] = {
        {"no administrator's settings", {}, {}, true},
        {"switched on", "\"Record\"=dword:00000001\r\n", {}, true},
        {"switched off", "\"Record\"=dword:00000000\r\n", {}, false},
        {"switched off and locked, the player's own value switched on",
         "\"Record\"=dword:00000000\r\n\"Locked:Record\"=dword:00000001\r\n", "\"Record\"=dword:00000001\r\n",
         false},
        {"locked on, the player's own value switched off",
         "\"Record\"=dword:00000001\r\n\"Locked:Record\"=dword:00000001\r\n", "\"Record\"=dword:00000000\r\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one folder, so the record, the player's settings and the shared path of
        // the row before are dropped first; any of them could decide this row.
        QFile::remove(recordFile());
        QFile::remove(dir.settingsFile());
        sharedFile.clear();
        if (!c.shared.isEmpty()) {
            writeShared(c.shared);
        }
        if (!c.own.isEmpty()) {
            QDir().mkpath(QFileInfo(dir.settingsFile()).absolutePath());
            QFile f(dir.settingsFile());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n" + c.own + "\r\n");
        }
        session.reset();
        start();
        EXPECT_EQ(model->record().isOn(), c.kept);
        newGame(1, 0);
        lose();
        EXPECT_EQ(QFileInfo::exists(recordFile()), c.kept);
        model->record().choosePractice(true);
        EXPECT_EQ(model->record().isPracticeChosen(), c.kept);
        EXPECT_EQ(model->record().practiceWords().size(), c.kept ? 1 : 0);
    }
}

TEST_F(Practice, ALockedLessonCannotBeLeftForThePractice) {
    writeShared("\"Category\"=\"owoce.kat\"\r\n\"Locked:Category\"=dword:00000001\r\n");
    start();
    newGame(1, 0);
    lose();
    // A lost word is in the record by now, so it is the lock that refuses the practice and not an
    // empty list.
    EXPECT_FALSE(model->record().canChoosePractice());
    model->record().choosePractice(true);
    EXPECT_FALSE(model->record().isPracticeChosen());
    EXPECT_EQ(newGame(1, 0), QStringLiteral("KIWI"));
}

TEST_F(Practice, ARecordThatCannotBeSavedIsReportedOnceAfterTheGameHasEnded) {
    // A folder where the file should be.
    ASSERT_TRUE(QDir().mkpath(recordFile()));
    start();
    newGame(1, 0);
    // The error leaves lose() from its last guess, before the check at its end, so the state is
    // checked here. The game is already Lost and its texts are ready when the error arrives.
    EXPECT_THROW(lose(), FileError);
    EXPECT_EQ(session->state(), State::Lost);
    EXPECT_EQ(session->endTexts().word, QStringLiteral("KOT"));
    // Told once: the next games end without an error.
    newGame(1, 1);
    EXPECT_NO_THROW(lose());
    newGame(1, 2);
    EXPECT_NO_THROW(win());
    // Once it can be saved again, games are kept, and a failure after that is told again.
    ASSERT_TRUE(QDir(recordFile()).removeRecursively());
    newGame(1, 0);
    lose();
    EXPECT_EQ(model->record().read()[QStringLiteral("uzytkownik.kat")].lost, 1);
    ASSERT_TRUE(QFile::remove(recordFile()));
    ASSERT_TRUE(QDir().mkpath(recordFile()));
    newGame(1, 1);
    EXPECT_THROW(lose(), FileError);
}

TEST_F(Practice, ADamagedRecordIsKeptAsideAtStartUpWithANoticeOnce) {
    // Written before start(), because the damaged file is set aside while the model is being
    // built.
    QFile f(recordFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("to nie są wyniki\n");
    f.close();
    start();
    const std::optional<QString> notice = model->record().takeKeptAsideNotice();
    ASSERT_TRUE(notice);
    const QString kept = recordFile() + u'.' + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(notice->contains(kept)) << notice->toStdString();
    // Taking the notice empties it, so a second call has nothing to tell.
    EXPECT_EQ(model->record().takeKeptAsideNotice(), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(kept));
    newGame(1, 0);
    lose();
    EXPECT_EQ(model->record().read()[QStringLiteral("uzytkownik.kat")].lost, 1);
}

TEST(PracticeEntry, SaysHowManyWordsAreLeftInPolish) {
    // One takes "słowo"; numbers ending in 2, 3 or 4 take "słowa", except those ending in 12, 13
    // or 14; the rest take "słów". So 22 and 123 give "słowa", while 12, 14 and 112 give "słów".
    const std::pair<qsizetype, const char*> cases[] = {
        {0, "Powtórka (nie ma nic do powtórzenia)"},
        {1, "Powtórka (1 słowo)"},
        {2, "Powtórka (2 słowa)"},
        {4, "Powtórka (4 słowa)"},
        {5, "Powtórka (5 słów)"},
        {12, "Powtórka (12 słów)"},
        {14, "Powtórka (14 słów)"},
        {22, "Powtórka (22 słowa)"},
        {25, "Powtórka (25 słów)"},
        {112, "Powtórka (112 słów)"},
        {123, "Powtórka (123 słowa)"},
    };
    for (const auto& [words, text] : cases) {
        EXPECT_EQ(practiceEntryText(words), QString::fromUtf8(text)) << words;
    }
}

}  // namespace
}  // namespace quellmar
