#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "errors/Errors.h"
#include "sound/AudioSystem.h"
#include "sound/MediaPlayer.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

bool mixerLoaded() {
    void* handle = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (handle) {
        ::dlclose(handle);
    }
    return handle != nullptr;
}

// The sound libraries come with the first sound wanted, not with the program: a game that has
// not played anything yet has not loaded them.
TEST(AudioSystem, TheSoundLibrariesAreLoadedWhenTheDeviceIsFirstWanted) {
    if (mixerLoaded()) {
        GTEST_SKIP() << "an earlier test in this process opened the device";
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioSystem audio;
    EXPECT_FALSE(mixerLoaded());
    EXPECT_TRUE(audio.ensureOpen()) << audio.failure().toStdString();
    EXPECT_TRUE(mixerLoaded());
}

// Once the audio device is open, SIGINT and SIGTERM must still end the game, as they do any
// program: the audio library must not have taken them over.
TEST(AudioSystem, LeavesSigintAndSigtermToEndTheProgram) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(::strsignal(sig));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        test::Child child([&] {
            ::close(ready[0]);
            // As a program started from a terminal has them, whatever this test runner inherited.
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            AudioSystem audio;
            const char opened = audio.ensureOpen() ? 'y' : 'n';
            if (::write(ready[1], &opened, 1) != 1) {
                return 2;
            }
            for (;;) {
                ::pause();
            }
        });
        ::close(ready[1]);
        char opened = 0;
        const bool told = ::read(ready[0], &opened, 1) == 1;
        ::close(ready[0]);
        ASSERT_TRUE(told);
        ASSERT_EQ(opened, 'y') << "the dummy audio device did not open";
        ::kill(child.pid(), sig);
        const test::Child::Outcome outcome = child.wait(20);
        EXPECT_FALSE(outcome.hung) << "the signal was caught and ignored";
        EXPECT_EQ(outcome.signal, sig) << outcome.describe();
    }
}

// --- The device sleeps when nothing plays -------------------------------------------------------

using Result = MediaPlayer::NotifyResult;

const QString kWin = QStringLiteral(QUELLMAR_SOURCE_DIR "/data/Data/win.wav");
// Short, so that the tests need not wait; they wait for what happens, never for a time.
constexpr std::chrono::milliseconds kShortIdle{20};

// The disk driver writes what the device plays to a file, which each opening of the device starts
// anew.
class SleepingDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_output = m_dir.filePath(QStringLiteral("mixed.raw"));
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_output).constData(), 1);
    }
    // Samples (signed 16-bit) written since the device last opened.
    QList<int> samples() const {
        QFile f(m_output);
        QList<int> out;
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.readAll();
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
                out.append(
                    static_cast<qint16>(quint16(quint8(bytes[i])) | quint16(quint8(bytes[i + 1])) << 8));
            }
        }
        return out;
    }
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < timeoutMs) {
            QTest::qWait(10);
        }
        return done();
    }
    static bool endedWith(QSignalSpy& spy, Result result) {
        return waitFor([&] { return !spy.isEmpty() && spy.last().at(0).value<Result>() == result; });
    }

    QTemporaryDir m_dir;
    QString m_output;
};

// After a win the device closes once the sound is over, and the next win opens it again and is
// heard from its start.
TEST_F(SleepingDevice, ClosesAfterTheLastSoundAndOpensForTheNext) {
    AudioSystem audio(kShortIdle);
    MediaPlayer effect(audio, MediaPlayer::Kind::Effect);
    QSignalSpy spy(&effect, &MediaPlayer::notify);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        effect.setFileName(kWin);
        effect.setAutoRewind(true);
        effect.open();
        effect.play();
        EXPECT_TRUE(audio.isOpen());
        EXPECT_EQ(audio.deviceOpens(), round);
        EXPECT_EQ(audio.deviceSleeps(), round - 1) << "slept while the sound played";
        ASSERT_TRUE(endedWith(spy, Result::Successful));
        ASSERT_TRUE(waitFor([&] { return audio.deviceSleeps() == round; })) << "still awake after the sound";
        EXPECT_FALSE(audio.isOpen());
        const QList<int> heard = samples();
        const qsizetype onset =
            std::find_if(heard.begin(), heard.end(), [](int s) { return std::abs(s) > 1000; }) -
            heard.begin();
        ASSERT_LT(onset, heard.size()) << "nothing was heard";
        // Within the first second of what the device played (44.1 kHz stereo): the sound did not
        // wait for anything after the device opened.
        EXPECT_LT(onset, 2 * 44100);
    }
}

// A sound played again after the device slept, with no new open: the same player rewinds, reopens
// the device and is heard; a resume after a sleep starts over too.
TEST_F(SleepingDevice, APlayerThatSleptPlaysAgainFromTheStart) {
    AudioSystem audio(kShortIdle);
    for (const MediaPlayer::Kind kind : {MediaPlayer::Kind::Effect, MediaPlayer::Kind::Music}) {
        SCOPED_TRACE(kind == MediaPlayer::Kind::Music ? "music" : "effect");
        MediaPlayer player(audio, kind);
        QSignalSpy spy(&player, &MediaPlayer::notify);
        player.setFileName(kWin);
        player.setAutoRewind(true);
        player.open();
        player.play();
        player.stop();
        const int sleeps = audio.deviceSleeps();
        ASSERT_TRUE(waitFor([&] { return audio.deviceSleeps() == sleeps + 1; }))
            << "a stopped player kept it awake";
        ASSERT_TRUE(QFile::remove(m_output));
        player.play();
        EXPECT_TRUE(audio.isOpen());
        EXPECT_TRUE(player.isPlaying());
        ASSERT_TRUE(endedWith(spy, Result::Successful));
        const QList<int> heard = samples();
        EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](int s) { return std::abs(s) > 1000; }));
        // The whole sound played again: 1.7 s of it, not the rest after the stop.
        EXPECT_GT(heard.size(), 2 * 44100 * 3 / 2);
        player.close();
    }
}

// Music that plays keeps the device open however long it goes on; once it stops, the device
// sleeps.
TEST_F(SleepingDevice, MusicKeepsTheDeviceAwakeWhileItPlays) {
    AudioSystem audio(kShortIdle);
    MediaPlayer music(audio, MediaPlayer::Kind::Music);
    int ends = 0;
    int opensWhilePlaying = -1;
    int sleepsWhilePlaying = -1;
    QObject::connect(&music, &MediaPlayer::notify, &music, [&](Result result) {
        if (result != Result::Successful) {
            return;
        }
        if (++ends < 2) {
            music.play();  // the loop, as the game runs it
        } else {
            // Taken as the second play ends: the device may sleep from here on.
            opensWhilePlaying = audio.deviceOpens();
            sleepsWhilePlaying = audio.deviceSleeps();
        }
    });
    music.setFileName(kWin);
    music.setAutoRewind(true);
    music.openAndPlayInBackground();
    ASSERT_TRUE(waitFor([&] { return ends == 2; }));
    EXPECT_EQ(opensWhilePlaying, 1);
    EXPECT_EQ(sleepsWhilePlaying, 0) << "slept under the music";
    ASSERT_TRUE(waitFor([&] { return audio.deviceSleeps() == 1; }));
    EXPECT_TRUE(music.isOpen());
}

// Prepared in the background, the libraries are loaded and the audio subsystem started, but no
// device is opened until a sound is wanted.
TEST_F(SleepingDevice, PreparationOpensNoDevice) {
    AudioSystem audio(kShortIdle);
    audio.prepareInBackground();
    audio.waitForPreparation();
    EXPECT_TRUE(mixerLoaded());
    EXPECT_EQ(audio.deviceOpens(), 0);
    EXPECT_TRUE(audio.ensureOpen()) << audio.failure().toStdString();
    EXPECT_EQ(audio.deviceOpens(), 1);
}

// A preparation that fails says nothing; the effect that wants the device reports why, as it
// would without the preparation.
TEST(AudioPreparation, AFailureIsReportedWhenASoundIsWanted) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioSystem audio;
    audio.prepareInBackground();
    audio.waitForPreparation();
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
    EXPECT_EQ(audio.deviceOpens(), 0);
}

}  // namespace
}  // namespace quellmar
