// Click to sound, and the processor time of an idle game, against floors measured in the same run.
//
// Usage: bench_sound PROGRAM_DIR FLOOR_PROGRAM. Needs a sound server whose default sink's monitor
// parec can record (bench/run.sh starts a private PulseAudio server with a null sink); the game
// in PROGRAM_DIR has one category with the one word "OK". The game runs in this process, started
// as main.cpp starts it: a win is the click on its last letter, and the time to the first sample
// of win.wav in the sink's monitor is the figure. Floors: paplay of the same file, started at the
// click, and FLOOR_PROGRAM (bench_sound_floor), which only plays the file through SDL2_mixer.
// Idle figures sum the time on the processor of every thread but the recorder's
// (/proc/self/task/*/schedstat).
#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/QuellmarApp.h"
#include "sound/AudioSystem.h"
#include "windows/MainWindow.h"
#include "windows/WindowSet.h"

extern char** environ;

namespace {

constexpr int kRate = 48000;
// Silence this long before a sample makes that sample the start of a sound.
constexpr std::int64_t kQuietBeforeOnsetNs = 150'000'000;
constexpr int kLaterSounds = 5;
// Silence this long inside the music is a gap: the sound server found nothing to play. A tune of
// held organ chords is never silent for a millisecond.
constexpr long kGapSamples = kRate / 1000;

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Records the monitor of the default sink and notes when each sound starts.
class Recorder {
  public:
    bool start() {
        const std::string command =
            "exec parec --device=@DEFAULT_MONITOR@ --raw --format=s16le --channels=2 "
            "--rate=" +
            std::to_string(kRate) + " --latency-msec=1";
        m_pipe = ::popen(command.c_str(), "r");
        if (!m_pipe) {
            return false;
        }
        m_thread = std::thread([this] { run(); });
        return true;
    }
    ~Recorder() {
        if (m_pipe) {
            m_stop = true;
            ::pclose(m_pipe);  // ends parec; the reader sees the end of its output
        }
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    // The first start of a sound at or after t0, or -1 once `timeoutMs` have passed.
    std::int64_t onsetAfter(std::int64_t t0, int timeoutMs = 3000) {
        const std::int64_t end = monotonicNs() + std::int64_t{timeoutMs} * 1'000'000;
        while (monotonicNs() < end) {
            {
                const std::lock_guard lock(m_mutex);
                for (const std::int64_t onset : m_onsets) {
                    if (onset >= t0) {
                        return onset;
                    }
                }
            }
            waitMs(5);
        }
        return -1;
    }
    bool heardAnything() const { return m_samples.load() > 0; }
    // Samples of the left channel, where the bench's music plays, and its gaps: runs of silence
    // the length of kGapSamples or more.
    long leftSounding() const { return m_leftSounding.load(); }
    long gaps() const { return m_gaps.load(); }
    // The recording thread, which the idle figures leave out.
    pid_t threadId() const { return m_tid.load(); }
    // A sound starts with its first sample louder than `level` (0: with its first sample).
    void setThreshold(int level) { m_threshold = level; }

  private:
    void run() {
        m_tid = ::gettid();
        std::vector<std::int16_t> buffer(4096);
        const int fd = ::fileno(m_pipe);
        std::int64_t lastSoundNs = 0;
        long zeroRun = 0;
        for (;;) {
            const ssize_t got = ::read(fd, buffer.data(), buffer.size() * sizeof(std::int16_t));
            const std::int64_t now = monotonicNs();
            if (got <= 0 || m_stop) {
                return;
            }
            const auto n = static_cast<std::size_t>(got) / sizeof(std::int16_t) / 2;
            m_samples += static_cast<long>(n);
            for (std::size_t i = 0; i < n; ++i) {
                const std::int16_t left = buffer[2 * i];
                if (left != 0) {
                    // Longer silence lies between two tunes, not inside one.
                    if (zeroRun >= kGapSamples && zeroRun < kRate / 4 && m_leftSounding > 0) {
                        ++m_gaps;
                    }
                    zeroRun = 0;
                    ++m_leftSounding;
                } else {
                    ++zeroRun;
                }
                // Sounds are told by the right channel, where the bench's music is faint.
                if (std::abs(int(buffer[2 * i + 1])) <= m_threshold.load()) {
                    continue;
                }
                // The read returns as the last sample of the block arrives.
                const std::int64_t at = now - std::int64_t(n - i) * 1'000'000'000 / kRate;
                if (at - lastSoundNs > kQuietBeforeOnsetNs) {
                    const std::lock_guard lock(m_mutex);
                    m_onsets.push_back(at);
                }
                lastSoundNs = at;
            }
        }
    }

    FILE* m_pipe = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_samples{0};
    std::atomic<long> m_leftSounding{0};
    std::atomic<long> m_gaps{0};
    std::atomic<pid_t> m_tid{0};
    std::atomic<int> m_threshold{0};
    std::mutex m_mutex;
    std::vector<std::int64_t> m_onsets;
};

// Time on the processor and times scheduled in, of every thread of this process.
struct ProcessorUse {
    std::int64_t ns = 0;
    std::int64_t slices = 0;
};

ProcessorUse processorUse(pid_t leftOut) {
    ProcessorUse use;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) {
        return use;
    }
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == leftOut) {
            continue;
        }
        const std::string path = std::string("/proc/self/task/") + entry->d_name + "/schedstat";
        if (FILE* f = std::fopen(path.c_str(), "r")) {
            long long onCpu = 0, waited = 0, slices = 0;
            if (std::fscanf(f, "%lld %lld %lld", &onCpu, &waited, &slices) == 3) {
                use.ns += onCpu;
                use.slices += slices;
            }
            std::fclose(f);
        }
    }
    ::closedir(tasks);
    return use;
}

struct Idle {
    double msPerMinute = 0;
    double wakeupsPerSecond = 0;
};

Idle idleFor(int seconds, pid_t leftOut) {
    const ProcessorUse before = processorUse(leftOut);
    const std::int64_t t0 = monotonicNs();
    waitMs(seconds * 1000);
    const ProcessorUse after = processorUse(leftOut);
    const double elapsed = double(monotonicNs() - t0) / 1e9;
    return {double(after.ns - before.ns) / 1e6 * 60.0 / elapsed,
            double(after.slices - before.slices) / elapsed};
}

double median(std::vector<double> v) {
    if (v.empty()) {
        return -1;
    }
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

double ms(std::int64_t from, std::int64_t to) {
    return to < 0 ? -1 : double(to - from) / 1e6;
}

std::string figure(double v) {
    char text[32];
    if (v < 0) {
        return "n/a";
    }
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

std::string list(const std::vector<double>& v) {
    std::string s;
    for (const double x : v) {
        s += (s.empty() ? "" : " ") + figure(x);
    }
    return s;
}

// paplay of `file`, started at t0: click to sound for a program that opens everything itself.
std::vector<double> paplayFloor(Recorder& recorder, const std::string& file, int count) {
    std::vector<double> figures;
    for (int i = 0; i < count; ++i) {
        std::vector<char*> args{const_cast<char*>("paplay"), const_cast<char*>(file.c_str()), nullptr};
        const std::int64_t t0 = monotonicNs();
        pid_t pid = 0;
        if (::posix_spawnp(&pid, "paplay", nullptr, nullptr, args.data(), environ) != 0) {
            return {};
        }
        figures.push_back(ms(t0, recorder.onsetAfter(t0)));
        ::waitpid(pid, nullptr, 0);
        waitMs(300);
    }
    return figures;
}

// The SDL2_mixer program, its device open: click to sound with nothing else in the way.
std::vector<double> mixerFloor(Recorder& recorder, const std::string& program, const std::string& file,
                               int count) {
    const std::string command = "'" + program + "' '" + file + "' " + std::to_string(count) + " 2200";
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) {
        return {};
    }
    std::vector<double> figures;
    long long t0 = 0;
    while (std::fscanf(out, "%lld", &t0) == 1) {
        figures.push_back(ms(t0, recorder.onsetAfter(t0)));
    }
    ::pclose(out);
    return figures;
}

// A tune of held organ chords, all of it panned hard left with no reverb or chorus, so that the
// right channel carries little but the effects. 40 s long: no window below sees it start over.
void writeLeftOnlyTune(const std::string& path) {
    std::string track = {0, char(0xB0), 10, 0, 0, char(0xB0), 91, 0, 0, char(0xB0), 93, 0, 0, char(0xC0), 19};
    const int chords[][3] = {{48, 55, 64}, {50, 57, 65}, {52, 59, 67}, {53, 60, 69}};
    for (int step = 0; step < 80; ++step) {
        const int* chord = chords[step % 4];
        for (int k = 0; k < 3; ++k) {
            track += {0, char(0x90), char(chord[k]), 50};
        }
        // Half a second later (96 ticks, 120 beats a minute) the chord ends as the next begins.
        track += {char(96), char(0x80), char(chord[0]), 0, 0, char(0x80), char(chord[1]), 0,
                  0,        char(0x80), char(chord[2]), 0};
    }
    track += {0, char(0xFF), 0x2F, 0};
    std::string file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
    const auto size = static_cast<std::uint32_t>(track.size());
    file += {char(size >> 24), char(size >> 16 & 0xFF), char(size >> 8 & 0xFF), char(size & 0xFF)};
    file += track;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
}

// How far into a 16-bit PCM WAV file its first sample louder than `level` lies, in ms.
double msToLevel(const std::string& path, int level) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QByteArray bytes = f.readAll();
    const auto u16 = [&bytes](qsizetype at) {
        return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8;
    };
    const qsizetype format = bytes.indexOf("fmt ");
    const qsizetype data = bytes.indexOf("data");
    if (format < 0 || data < 0 || format + 16 > bytes.size()) {
        return 0;
    }
    const int channels = u16(format + 10);
    const int rate = u16(format + 12) | u16(format + 14) << 16;
    for (qsizetype at = data + 8; at + 1 < bytes.size(); at += 2) {
        if (std::abs(int(static_cast<qint16>(u16(at)))) > level) {
            return double((at - data - 8) / 2 / std::max(1, channels)) * 1000.0 / std::max(1, rate);
        }
    }
    return 0;
}

// Settings with the music switched on, playing `tune`.
void writeMusicSettings(const std::string& configDir, const std::string& tune) {
    const std::string dir = configDir + "/Brenvale";
    QDir().mkpath(QString::fromStdString(dir));
    if (FILE* f = std::fopen((dir + "/Quellmar.reg").c_str(), "wb")) {
        std::fprintf(
            f,
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Brenvale\\Quellmar]\r\n\"PlaySound2\"=dword:00000001\r\n"
            "\"SoundDir\"=\"%s\"\r\n\r\n",
            tune.c_str());
        std::fclose(f);
    }
}

// Busy loops on every processor while it lives: the machine a child's other programs load.
class Load {
  public:
    Load() {
        const long cores = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
        for (long i = 0; i < cores; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::execlp("sh", "sh", "-c", "while :; do :; done", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            if (pid > 0) {
                m_pids.push_back(pid);
            }
        }
    }
    Load(const Load&) = delete;
    Load& operator=(const Load&) = delete;
    ~Load() {
        for (const pid_t pid : m_pids) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

  private:
    std::vector<pid_t> m_pids;
};

bool within(double value, double floor, double slack) {
    return value >= 0 && floor >= 0 && value <= floor + slack;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: bench_sound PROGRAM_DIR FLOOR_PROGRAM [first|music]\n");
        return 2;
    }
    const bool firstOnly = argc == 4 && std::strcmp(argv[3], "first") == 0;
    const bool withMusic = argc == 4 && std::strcmp(argv[3], "music") == 0;
    const std::string programDir = argv[1];
    const std::string tune = programDir + "/music/tune.mid";
    if (withMusic) {
        const std::string config = programDir + "/music/config";
        QDir().mkpath(QString::fromStdString(config));
        writeLeftOnlyTune(tune);
        writeMusicSettings(config, tune);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    const std::string floorProgram = argv[2];
    const std::string winFile = programDir + "/Data/win.wav";
    const char* idleSetting = std::getenv("BENCH_IDLE_SECONDS");
    const int idleSeconds = std::max(2, idleSetting ? std::atoi(idleSetting) : 10);

    Recorder recorder;
    if (!recorder.start()) {
        std::printf("no sound server to record: skipped\n");
        return 0;
    }
    int qtArgc = 1;
    quellmar::QuellmarApp app(qtArgc, argv);
    for (int i = 0; i < 50 && !recorder.heardAnything(); ++i) {
        waitMs(100);
    }
    if (!recorder.heardAnything()) {
        std::printf("the sound server's monitor cannot be recorded (parec gives nothing): skipped\n");
        return 0;
    }

    app.start(quellmar::chooseGameFolders(QString::fromStdString(programDir),
                                          QString::fromStdString(programDir), quellmar::playerKatDir()));
    quellmar::MainWindow& main = *app.windows().mainWindow;
    waitMs(1500);  // a player takes longer than this to reach the end of a game

    const auto win = [&main, &recorder] {
        main.startNewGame();
        main.checkLetter(QStringLiteral("O"));
        const std::int64_t t0 = monotonicNs();
        main.checkLetter(QStringLiteral("K"));
        return ms(t0, recorder.onsetAfter(t0));
    };
    if (withMusic) {
        // One line: the wins' figures, the gaps without and with the machine loaded, and the
        // processor time a second of music takes.
        for (int i = 0; i < 100 && recorder.leftSounding() == 0; ++i) {
            waitMs(100);
        }
        if (recorder.leftSounding() == 0) {
            std::printf("n/a\n");
            return 0;
        }
        const Idle playing = idleFor(8, recorder.threadId());
        const long gapsBefore = recorder.gaps();
        // Well above the music's leak into the right channel; the win's first sample comes as long
        // before that one as it lies before it in the file.
        constexpr int kLevel = 3000;
        const double lead = msToLevel(programDir + "/Data/win.wav", kLevel);
        recorder.setThreshold(kLevel);
        waitMs(int(kQuietBeforeOnsetNs / 1'000'000) * 2);  // the music's faint samples count no more
        for (int i = 0; i < kLaterSounds; ++i) {
            const double toLevel = win();
            std::printf("%s ", figure(toLevel < 0 ? -1 : std::max(0.0, toLevel - lead)).c_str());
            waitMs(2200);
        }
        const long quietGaps = recorder.gaps() - gapsBefore;
        long loadedGaps = 0;
        {
            Load load;
            const long before = recorder.gaps();
            waitMs(8000);
            loadedGaps = recorder.gaps() - before;
        }
        std::printf("%ld %ld %.2f\n", quietGaps, loadedGaps, playing.msPerMinute / 60.0);
        return 0;
    }

    const Idle idleBefore = firstOnly ? Idle{} : idleFor(idleSeconds, recorder.threadId());
    std::vector<double> firsts{win()};
    if (firstOnly) {
        std::printf("%s\n", figure(firsts.front()).c_str());
        return 0;
    }
    std::vector<double> awake;
    std::vector<double> afterSleep;
    for (int i = 0; i < kLaterSounds; ++i) {
        waitMs(2000);  // the sound has ended, the device is still awake
        awake.push_back(win());
        waitMs(int(quellmar::AudioSystem::kIdleDelay.count()) + 2500);  // the device sleeps
        afterSleep.push_back(win());
    }
    waitMs(int(quellmar::AudioSystem::kIdleDelay.count()) + 2500);
    const Idle idleAfter = idleFor(idleSeconds, recorder.threadId());

    // More first wins, each from a game started anew.
    for (int i = 1; i < kLaterSounds; ++i) {
        const std::string command = "'/proc/" + std::to_string(::getpid()) + "/exe' '" + programDir + "' '" +
                                    floorProgram + "' first";
        if (FILE* out = ::popen(command.c_str(), "r")) {
            double value = -1;
            if (std::fscanf(out, "%lf", &value) == 1) {
                firsts.push_back(value);
            }
            ::pclose(out);
        }
        waitMs(400);  // the sound a run cut off at its end is over before the next onset
    }
    const std::vector<double> paplay = paplayFloor(recorder, winFile, kLaterSounds);
    const std::vector<double> mixer = mixerFloor(recorder, floorProgram, winFile, kLaterSounds);
    std::vector<double> withTune;
    long quietGaps = -1;
    long loadedGaps = -1;
    double gameMusicMs = -1;
    {
        const std::string command = "'/proc/" + std::to_string(::getpid()) + "/exe' '" + programDir + "' '" +
                                    floorProgram + "' music";
        if (FILE* out = ::popen(command.c_str(), "r")) {
            double v[kLaterSounds] = {};
            if (std::fscanf(out, "%lf %lf %lf %lf %lf %ld %ld %lf", &v[0], &v[1], &v[2], &v[3], &v[4],
                            &quietGaps, &loadedGaps, &gameMusicMs) == 8) {
                withTune.assign(v, v + kLaterSounds);
            }
            ::pclose(out);
        }
        waitMs(400);
    }
    // SDL2_mixer alone, looping the same tune with the game's buffer and with the usual 2048 frames.
    const auto mixerMusic = [&](int frames, long* gaps, bool loaded) {
        double value = -1;
        std::optional<Load> load;
        const std::string command =
            "'" + floorProgram + "' --music '" + tune + "' 8 " + std::to_string(frames);
        if (FILE* out = ::popen(command.c_str(), "r")) {
            const long before = recorder.gaps();
            if (loaded) {
                load.emplace();
            }
            if (std::fscanf(out, "%lf", &value) != 1) {
                value = -1;
            }
            *gaps = recorder.gaps() - before;
            load.reset();
            ::pclose(out);
        }
        waitMs(400);
        return value;
    };
    long mixerGaps = -1;
    long mixerGaps2048 = -1;
    long loadedMixerGaps = -1;
    long loadedMixerGaps2048 = -1;
    const double mixerMusicMs = mixerMusic(quellmar::AudioSystem::kBufferFrames, &mixerGaps, false);
    const double mixerMusicMs2048 = mixerMusic(2048, &mixerGaps2048, false);
    mixerMusic(quellmar::AudioSystem::kBufferFrames, &loadedMixerGaps, true);
    mixerMusic(2048, &loadedMixerGaps2048, true);
    const double paplayMedian = median(paplay);
    const double mixerMedian = median(mixer);
    const double floor = std::min(paplayMedian < 0 ? 1e9 : paplayMedian, mixerMedian < 0 ? 1e9 : mixerMedian);

    std::printf("click on the last letter -> first sample of win.wav in the sink, ms (each run)\n");
    std::printf("  game, first win of a run:              %s\n", list(firsts).c_str());
    std::printf("  game, later wins, device still awake:  %s\n", list(awake).c_str());
    std::printf("  game, later wins after %llds of silence: %s\n",
                static_cast<long long>(quellmar::AudioSystem::kIdleDelay.count() / 1000 + 2),
                list(afterSleep).c_str());
    std::printf("  floor: paplay of the file:             %s\n", list(paplay).c_str());
    std::printf("  floor: SDL2_mixer alone, 256 frames:   %s\n", list(mixer).c_str());
    const auto row = [floor](const char* what, double value) {
        std::printf("  %-40s %8s ms   floor %s ms + 15: %s\n", what, figure(value).c_str(),
                    figure(floor).c_str(), within(value, floor, 15) ? "met" : "MISSED");
    };
    std::printf("  game, wins with the MIDI tune playing: %s\n", list(withTune).c_str());
    std::printf("medians against the lower floor:\n");
    row("first win of a run", median(firsts));
    row("later win, device awake", median(awake));
    row("later win, device asleep", median(afterSleep));
    row("later win, MIDI tune playing", median(withTune));
    std::printf("the MIDI tune through the game's %d-frame buffer:\n", quellmar::AudioSystem::kBufferFrames);
    std::printf(
        "  gaps (1 ms of silence or more) in 11 s of wins: %ld; in 8 s with every processor busy: %ld\n",
        quietGaps, loadedGaps);
    std::printf(
        "  SDL2_mixer alone, 8 s: %ld gaps with %d frames, %ld with 2048; with every processor busy: %ld "
        "with "
        "%d frames, %ld with 2048\n",
        mixerGaps, quellmar::AudioSystem::kBufferFrames, mixerGaps2048, loadedMixerGaps,
        quellmar::AudioSystem::kBufferFrames, loadedMixerGaps2048);
    const double musicRatio = gameMusicMs > 0 && mixerMusicMs > 0 ? gameMusicMs / mixerMusicMs : -1;
    std::printf(
        "  processor a second of music: game %.2f ms, SDL2_mixer alone %.2f ms with %d frames (%.2f ms with "
        "2048)\n",
        gameMusicMs, mixerMusicMs, quellmar::AudioSystem::kBufferFrames, mixerMusicMs2048);
    std::printf("  ratio game / SDL2_mixer alone with the same buffer: %.2f   limit 1.1: %s\n", musicRatio,
                musicRatio > 0 && musicRatio <= 1.1 ? "met" : "MISSED");

    std::printf("idle for %d s, every thread of the game:\n", idleSeconds);
    std::printf("  before any sound (floor):  %.2f ms of processor a minute, %.1f wakeups/s\n",
                idleBefore.msPerMinute, idleBefore.wakeupsPerSecond);
    // The floor is a few wakeups a minute: a limit of twice it gets a millisecond of slack.
    const bool idleMet =
        idleAfter.msPerMinute <= std::max(2 * idleBefore.msPerMinute, idleBefore.msPerMinute + 1.0);
    std::printf(
        "  after the sounds, slept:   %.2f ms of processor a minute, %.1f wakeups/s   limit 2 x floor: %s\n",
        idleAfter.msPerMinute, idleAfter.wakeupsPerSecond, idleMet ? "met" : "MISSED");
    return 0;
}
