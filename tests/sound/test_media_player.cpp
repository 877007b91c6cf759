/*
 * Plays real sounds through MediaPlayer, alone and behind the game's windows, and checks what is
 * reported and what is heard. Two things are observed: the notify signals, collected by a
 * QSignalSpy while the event loop runs, and the mixed samples that SDL's disk driver writes to a
 * file. The driver is chosen through the environment, so that is set before a test opens any
 * sound. Each AudioSystem is declared ahead of the players and windows that use it and therefore
 * outlives them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "errors/Errors.h"
#include "model/GameModel.h"
#include "model/GameSession.h"
#include "model/SoundEffects.h"
#include "settings/Settings.h"
#include "settings/SettingsKey.h"
#include "sound/AudioSystem.h"
#include "sound/MediaPlayer.h"
#include "support/TestSupport.h"
#include "windows/BevelPanel.h"
#include "windows/FileNameEdit.h"
#include "windows/MainWindow.h"
#include "windows/OptionsWindow.h"
#include "windows/WindowSet.h"

namespace quellmar {
namespace {

using Result = MediaPlayer::NotifyResult;

const QString kWin = QStringLiteral(QUELLMAR_SOURCE_DIR "/data/Data/win.wav");

// Mixed sound goes to a file, so a test can tell whether anything was heard.
class DiskAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_output = m_dir.filePath(QStringLiteral("mixed.raw"));
        // The environment belongs to the process and outlasts the test, so both variables are
        // overwritten before each one. This also undoes the driver name that a test below replaces
        // with one that does not exist.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_output).constData(), 1);
    }
    // Largest sample written so far (signed 16-bit).
    int loudest() const {
        QFile f(m_output);
        if (!f.open(QIODevice::ReadOnly)) {
            // A missing file counts as silence, so 0 means either that no device wrote anything or
            // that it wrote only zeros.
            return 0;
        }
        const QByteArray bytes = f.readAll();
        int peak = 0;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            // Low byte first: 18 FC becomes 0xFC18, which is -1000. The quint8 casts keep a byte
            // of 0x80 or more from being sign-extended over the other half.
            const auto s =
                static_cast<qint16>(quint16(quint8(bytes[i])) | quint16(quint8(bytes[i + 1])) << 8);
            peak = std::max(peak, std::abs(int(s)));
        }
        return peak;
    }
    // Counts what the spy holds already, so callers clear it between stages. qWait() keeps the
    // event loop running, which lets notices arrive during the wait. After a timeout the shorter
    // list is returned, and the caller's comparison then shows what is missing. Surplus notices
    // are returned too.
    static QList<Result> waitForNotices(QSignalSpy& spy, int count, int timeoutMs = 5000) {
        QElapsedTimer t;
        t.start();
        while (spy.count() < count && t.elapsed() < timeoutMs) {
            QTest::qWait(20);
        }
        QList<Result> results;
        for (const QList<QVariant>& args : spy) {
            results.append(args.at(0).value<Result>());
        }
        return results;
    }

    QTemporaryDir m_dir;
    QString m_output;
};

TEST_F(DiskAudio, NothingOpenRefusesPlayAndStop) {
    AudioSystem audio;
    MediaPlayer player(audio, MediaPlayer::Kind::Effect);
    for (auto op : {&MediaPlayer::play, &MediaPlayer::stop}) {
        try {
            (player.*op)();
            ADD_FAILURE() << "no error";
        } catch (const SoundError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("No MCI device open"));
        }
    }
}

TEST_F(DiskAudio, OpenFailsWithTheMixersTextAndLeavesNothingOpen) {
    AudioSystem audio;
    const QString garbage = m_dir.filePath(QStringLiteral("garbage.wav"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a sound");
    f.close();
    for (const MediaPlayer::Kind kind : {MediaPlayer::Kind::Effect, MediaPlayer::Kind::Music}) {
        MediaPlayer player(audio, kind);
        for (const QString& file : {m_dir.filePath(QStringLiteral("missing.wav")), garbage}) {
            player.setFileName(file);
            try {
                player.open();
                ADD_FAILURE() << "opened " << file.toStdString();
            } catch (const SoundError& e) {
                // Which file, in Polish, then the library's reason.
                const QString prefix = QStringLiteral("Nie można odtworzyć pliku \"%1\": ").arg(file);
                EXPECT_TRUE(e.text().startsWith(prefix)) << e.text().toStdString();
                // Asks only that some reason of more than three characters follows, since its
                // wording is the library's own.
                EXPECT_GT(e.text().size(), prefix.size() + 3) << e.text().toStdString();
            }
            EXPECT_FALSE(player.isOpen());
        }
    }
}

// With no sound device an effect fails with the reason, so the error report can tell the
// player; the music stays silent.
TEST_F(DiskAudio, WithoutADeviceAnEffectSaysWhyAndTheMusicIsSilent) {
    // Replaces the choice made in SetUp() and has to come before the effect asks for a device.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioSystem audio;
    MediaPlayer effect(audio, MediaPlayer::Kind::Effect);
    effect.setFileName(kWin);
    try {
        effect.open();
        ADD_FAILURE() << "an effect opened without a sound device";
    } catch (const SoundError& e) {
        EXPECT_TRUE(
            e.text().startsWith(QStringLiteral("Nie można odtworzyć dźwięku: brak urządzenia dźwiękowego (")))
            << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("no-such-driver"))) << e.text().toStdString();
    }
    EXPECT_FALSE(effect.isOpen());
    MediaPlayer music(audio, MediaPlayer::Kind::Music);
    music.setFileName(kWin);
    music.open();
    music.play();
    EXPECT_TRUE(music.isPlaying());
}

TEST_F(DiskAudio, NoticesTellHowEachPlayEnded) {
    AudioSystem audio;
    MediaPlayer player(audio, MediaPlayer::Kind::Effect);
    QSignalSpy spy(&player, &MediaPlayer::notify);
    player.setFileName(kWin);
    player.setAutoRewind(true);
    player.open();
    player.play();
    player.play();  // a second request supersedes the first notice
    player.stop();  // and the stop aborts the second
    // Two plays give two notices: the second play() ends the first with Superseded, and stop()
    // ends the second with Aborted.
    EXPECT_EQ(waitForNotices(spy, 2), (QList<Result>{Result::Superseded, Result::Aborted}));
    EXPECT_EQ(player.notifyResult(), Result::Aborted);
    spy.clear();
    player.play();  // resumes and runs to the end
    EXPECT_EQ(waitForNotices(spy, 1), QList<Result>{Result::Successful});
    spy.clear();
    player.play();  // at the end: rewound and played again
    EXPECT_TRUE(player.isPlaying());
    // Comes right after play(), long before the sound could finish, so the notice must be Aborted
    // and not Successful.
    player.close();
    EXPECT_EQ(waitForNotices(spy, 1), QList<Result>{Result::Aborted});
}

TEST_F(DiskAudio, AWinIsHeardWhenTheSoundBoxIsTicked) {
    AudioSystem audio;
    test::ProgramDir dir;
    dir.copyShippedSounds();
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("OK")});
    WindowSet windows(GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio);
    QSignalSpy spy(&windows.effects->player(), &MediaPlayer::notify);
    windows.mainWindow->startNewGame();
    windows.mainWindow->checkLetter(QStringLiteral("O"));
    windows.mainWindow->checkLetter(QStringLiteral("K"));
    // The main window is never shown in this test, so isVisible() would be false; isVisibleTo()
    // tells whether the panel would appear along with the window.
    ASSERT_TRUE(windows.mainWindow->endPanel->isVisibleTo(windows.mainWindow.get()));
    EXPECT_EQ(waitForNotices(spy, 1), QList<Result>{Result::Successful});
    EXPECT_EQ(windows.effects->player().fileName(), dir.path() + QStringLiteral("/Data/win.wav"));
    EXPECT_GT(loudest(), 1000);
}

TEST_F(DiskAudio, SilentWithoutTheFileOrWithTheSoundBoxUnticked) {
    AudioSystem audio;
    test::ProgramDir dir;
    dir.copyShippedSounds();
    QFile::remove(dir.path() + QStringLiteral("/Data/kill.wav"));
    dir.writeWords(QStringLiteral("uzytkownik.kat"), {QStringLiteral("OK"), QStringLiteral("NO")});
    WindowSet windows(GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio);
    MainWindow& f = *windows.mainWindow;
    // A loss with kill.wav missing: no sound, no error.
    f.startNewGame();
    // K, N and O are left out, so each of these 13 letters is a miss for OK and for NO, and the
    // game is lost whichever word was drawn.
    for (QChar c : QStringLiteral("ABCDEFGHIJLMP")) {
        f.checkLetter(QString(c));
    }
    EXPECT_EQ(f.endMessage->text(), QStringLiteral("Niestety przegrałeś.  Hasło to:"));
    EXPECT_FALSE(windows.effects->player().isOpen());
    // A win with the sound box unticked.
    windows.optionsWindow->soundBox->setChecked(false);
    // These letters win with either word: for OK the N is one miss and K completes it; for NO the
    // word is complete after N, and the K that follows must not change the message.
    f.startNewGame();
    f.checkLetter(QStringLiteral("O"));
    f.checkLetter(QStringLiteral("N"));
    f.checkLetter(QStringLiteral("K"));
    EXPECT_EQ(f.endMessage->text(), QStringLiteral("Gratuluję. Odgadłeś hasło"));
    EXPECT_FALSE(windows.effects->player().isOpen());
    // No signal tells that a sound did not start, so a fixed wait gives one started by mistake
    // time to reach the file.
    QTest::qWait(300);
    EXPECT_EQ(loudest(), 0);
}

TEST_F(DiskAudio, MusicStartsOverEachTimeItEnds) {
    AudioSystem audio;
    test::ProgramDir dir;
    WindowSet windows(GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio);
    // Found by its object name, so the player must keep that name and stay below the model.
    MediaPlayer& music = *windows.model->findChild<MediaPlayer*>(QStringLiteral("musicPlayer"));
    QSignalSpy spy(&music, &MediaPlayer::notify);
    music.setFileName(kWin);
    music.setAutoRewind(true);
    music.open();
    // Only this first play is requested here. The second Successful shows that the sound was
    // started again, and the isPlaying() check after it that a third play is already under way.
    music.play();
    // Each successful end makes the main window play it again from the start.
    EXPECT_EQ(waitForNotices(spy, 2, 8000), (QList<Result>{Result::Successful, Result::Successful}));
    EXPECT_TRUE(music.isPlaying());
    music.stop();
}

// The music a player switched on plays from the moment the window shows and starts over at its
// end; unticking the music box stops it; a stored file that is gone gives silence.
TEST_F(DiskAudio, StoredMusicStartsWithTheWindowLoopsAndStopsWhenSwitchedOff) {
    test::ProgramDir dir;
    const auto storeSettings = [&dir](const QString& musicFile) {
        QDir().mkpath(QFileInfo(dir.settingsFile()).absolutePath());
        SettingsKey key(dir.settingsFile());
        key.writeInteger(settings::kPlayMusic, 1);
        key.writeString(settings::kMusicFile, musicFile);
    };
    storeSettings(kWin);
    {
        // The inner block destroys the windows and then the audio system before the second half
        // starts. A device still open would go on writing to the output file after it is removed
        // below.
        AudioSystem audio;
        WindowSet windows(GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio);
        MediaPlayer& music = *windows.model->findChild<MediaPlayer*>(QStringLiteral("musicPlayer"));
        // Connected before show(), which is what starts the music.
        QSignalSpy spy(&music, &MediaPlayer::notify);
        windows.mainWindow->show();
        EXPECT_EQ(waitForNotices(spy, 2, 8000), (QList<Result>{Result::Successful, Result::Successful}));
        EXPECT_TRUE(music.isPlaying());
        EXPECT_GT(loudest(), 1000);
        EXPECT_EQ(windows.optionsWindow->musicFileEdit->fileName(), kWin);

        windows.mainWindow->showOptions();
        // If the box were already clear, setChecked(false) would change nothing, send no signal
        // and leave the switch-off untested.
        ASSERT_TRUE(windows.optionsWindow->musicBox->isChecked());
        windows.optionsWindow->musicBox->setChecked(false);
        EXPECT_FALSE(music.isPlaying());
        // Music can still be loading when it is switched off; a load left pending could start it
        // afterwards.
        EXPECT_FALSE(music.isLoading());
        EXPECT_EQ(SettingsKey(dir.settingsFile()).readInteger(settings::kPlayMusic), 0);
    }
    // A device that opened would write the mixed sound to a new file.
    storeSettings(dir.path() + QStringLiteral("/gone.mid"));
    // Without this, loudest() would still find the first half's samples, which were above 1000.
    // That the removal succeeds also shows that the file was there.
    ASSERT_TRUE(QFile::remove(m_output));
    AudioSystem audio;
    WindowSet windows(GameFolders::besideProgram(dir.path()), dir.settingsFile(), audio);
    windows.mainWindow->show();
    QTest::qWait(300);
    EXPECT_FALSE(windows.model->findChild<MediaPlayer*>(QStringLiteral("musicPlayer"))->isOpen());
    EXPECT_FALSE(windows.model->findChild<MediaPlayer*>(QStringLiteral("musicPlayer"))->isLoading());
    EXPECT_EQ(loudest(), 0);
}

}  // namespace
}  // namespace quellmar
