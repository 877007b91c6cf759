#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include "errors/Errors.h"
#include "model/GameModel.h"
#include "sound/AudioSystem.h"
#include "sound/MediaPlayer.h"
#include "sound/MusicLoadGuard.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

const QString kDamagedWave =
    QStringLiteral(QUELLMAR_SOURCE_DIR "/tests/sound/data/wav-header-zero-channels.wav");

QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The peak of the process's resident memory, in kilobytes.
long peakMemoryKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

// --- The damaged WAV that crashed the game -------------------------------------------------------

// Opened as music, in the window's background load and as an effect, the file is refused with
// the report an unplayable file gets; the process lives on. Run in a child, where a crash of the
// mixer shows as its signal instead of ending the test run.
TEST(DamagedSoundFile, IsRefusedAsMusicAndAsAnEffectWithoutACrash) {
    test::Child child([] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        AudioSystem audio;
        if (!audio.ensureOpen()) {
            return 10;
        }
        const QString report =
            QStringLiteral("Nie można odtworzyć pliku \"%1\": plik jest uszkodzony").arg(kDamagedWave);
        for (const MediaPlayer::Kind kind : {MediaPlayer::Kind::Music, MediaPlayer::Kind::Effect}) {
            MediaPlayer player(audio, kind);
            player.setFileName(kDamagedWave);
            try {
                player.open();
                return 11;
            } catch (const SoundError& e) {
                if (!e.text().startsWith(report)) {
                    return 12;
                }
            }
        }
        MediaPlayer music(audio, MediaPlayer::Kind::Music);
        music.setFileName(kDamagedWave);
        music.openAndPlayInBackground();
        audio.waitForLoads();
        QCoreApplication::processEvents();
        return music.isOpen() || music.isLoading() ? 13 : 0;
    });
    const test::Child::Outcome outcome = child.wait(60);
    EXPECT_TRUE(outcome.exited && outcome.code == 0) << outcome.describe();
}

// --- Huge files ----------------------------------------------------------------------------------

// A gigabyte named as music, chosen and dropped again and again, then left chosen: the loads
// that later choices make stale are dropped, the songs the mixer would read whole are refused
// by their size, and the process's memory stays far below the files' size.
TEST(HugeMusicFile, NeitherPilesUpLoadsNorFillsMemory) {
    QTemporaryDir dir;
    const QString midi = dir.filePath(QStringLiteral("huge.mid"));
    const QString module = dir.filePath(QStringLiteral("huge.mod"));
    for (const QString& path : {midi, module}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("MThd\0\0\0\x06\0\x01\0\x01\0\x60", 14));
        ASSERT_TRUE(f.resize(qint64{1} << 30));  // sparse
    }
    int grown[2];
    ASSERT_EQ(::pipe(grown), 0);
    test::Child child([&] {
        ::close(grown[0]);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        AudioSystem audio;
        MediaPlayer music(audio, MediaPlayer::Kind::Music);
        const long before = peakMemoryKb();
        for (int round = 0; round < 5; ++round) {
            for (const QString& path : {midi, module}) {
                music.setFileName(path);
                music.openAndPlayInBackground();
                try {
                    music.stop();  // as unticking the music box does
                } catch (const SoundError&) {
                    // Nothing was open yet: the load alone is dropped.
                }
            }
        }
        for (const QString& path : {midi, module}) {
            music.setFileName(path);
            music.openAndPlayInBackground();
            audio.waitForLoads();
        }
        const long kb = peakMemoryKb() - before;
        return ::write(grown[1], &kb, sizeof kb) == sizeof kb ? 0 : 1;
    });
    ::close(grown[1]);
    long kb = -1;
    const bool told = ::read(grown[0], &kb, sizeof kb) == sizeof kb;
    ::close(grown[0]);
    const test::Child::Outcome outcome = child.wait(120);
    ASSERT_TRUE(outcome.exited && outcome.code == 0) << outcome.describe();
    ASSERT_TRUE(told);
    EXPECT_LT(kb, 256 * 1024) << "the peak of resident memory grew by " << kb / 1024 << " MB";
}

// --- The marker of loads in progress -------------------------------------------------------------

class LoadGuard : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString folder() const { return m_dir.path() + QStringLiteral("/Brenvale"); }
    QString markerOf(qint64 pid) const { return folder() + u'/' + MusicLoadGuard::markerName(pid); }

    QTemporaryDir m_dir;
};

TEST_F(LoadGuard, NamesEachHeldFileUntilItsHoldEnds) {
    auto guard = std::make_shared<MusicLoadGuard>(folder());
    const QString marker = markerOf(::getpid());
    {
        auto first = guard->hold(QStringLiteral("/muzyka/pierwsza.mid"));
        EXPECT_EQ(contentOf(marker), "/muzyka/pierwsza.mid\n");
        auto second = guard->hold(QStringLiteral("/muzyka/druga ąę.wav"));
        EXPECT_EQ(contentOf(marker), QStringLiteral("/muzyka/pierwsza.mid\n/muzyka/druga ąę.wav\n").toUtf8());
        first.reset();
        EXPECT_EQ(contentOf(marker), QStringLiteral("/muzyka/druga ąę.wav\n").toUtf8());
    }
    EXPECT_FALSE(QFile::exists(marker));
    // An end on purpose with a load still held is no crash: the marker goes and stays gone.
    auto held = guard->hold(QStringLiteral("/muzyka/trzecia.mp3"));
    ASSERT_TRUE(QFile::exists(marker));
    guard->dismiss();
    EXPECT_FALSE(QFile::exists(marker));
    auto later = guard->hold(QStringLiteral("/muzyka/czwarta.mp3"));
    EXPECT_FALSE(QFile::exists(marker));
}

// A copy that dies while it holds a load leaves its marker; the next start gets the file once.
// A copy still running keeps its marker.
TEST_F(LoadGuard, ReportsTheFileACopyDiedLoadingOnceAndLeavesRunningCopiesAlone) {
    test::Child crashed([this] {
        auto guard = std::make_shared<MusicLoadGuard>(folder());
        auto held = guard->hold(QStringLiteral("/muzyka/uszkodzona.wav"));
        // Killed in the middle of the load, as the mixer's SIGFPE ends it (a sanitizer would
        // catch that one).
        std::raise(SIGKILL);
        return 0;
    });
    const test::Child::Outcome died = crashed.wait(30);
    ASSERT_EQ(died.signal, SIGKILL) << died.describe();

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    test::Child running([&] {
        ::close(ready[0]);
        auto guard = std::make_shared<MusicLoadGuard>(folder());
        auto held = guard->hold(QStringLiteral("/muzyka/wczytywana.mid"));
        const char ok = 'y';
        if (::write(ready[1], &ok, 1) != 1) {
            return 2;
        }
        for (;;) {
            ::pause();
        }
    });
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);

    EXPECT_EQ(MusicLoadGuard::takeInterrupted(folder()),
              QStringList{QStringLiteral("/muzyka/uszkodzona.wav")});
    EXPECT_FALSE(QFile::exists(markerOf(crashed.pid())));
    EXPECT_TRUE(QFile::exists(markerOf(running.pid())));
    EXPECT_EQ(MusicLoadGuard::takeInterrupted(folder()), QStringList{});
}

TEST(InterruptedLoadNotice, NamesTheFileAndSaysTheMusicStaysOff) {
    EXPECT_EQ(
        interruptedLoadNotice({QStringLiteral("/home/ola/Muzyka/zepsuty.wav")}),
        QStringLiteral("Poprzednie uruchomienie gry zakończyło się błędem podczas wczytywania muzyki z pliku "
                       "„/home/ola/Muzyka/zepsuty.wav”. Muzyka nie zostanie włączona."));
    EXPECT_EQ(interruptedLoadNotice({QStringLiteral("/a.mid"), QStringLiteral("/b.wav")}),
              QStringLiteral(
                  "Poprzednie uruchomienie gry zakończyło się błędem podczas wczytywania muzyki z plików "
                  "„/a.mid”, „/b.wav”. Muzyka nie zostanie włączona."));
}

}  // namespace
}  // namespace quellmar
