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
            "exec parec --device=@DEFAULT_MONITOR@ --raw --format=s16le --channels=1 "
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
    // The recording thread, which the idle figures leave out.
    pid_t threadId() const { return m_tid.load(); }

  private:
    void run() {
        m_tid = ::gettid();
        std::vector<std::int16_t> buffer(4096);
        const int fd = ::fileno(m_pipe);
        std::int64_t lastSoundNs = 0;
        for (;;) {
            const ssize_t got = ::read(fd, buffer.data(), buffer.size() * sizeof(std::int16_t));
            const std::int64_t now = monotonicNs();
            if (got <= 0 || m_stop) {
                return;
            }
            const auto n = static_cast<std::size_t>(got) / sizeof(std::int16_t);
            m_samples += static_cast<long>(n);
            for (std::size_t i = 0; i < n; ++i) {
                if (buffer[i] == 0) {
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
    std::atomic<pid_t> m_tid{0};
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

bool within(double value, double floor, double slack) {
    return value >= 0 && floor >= 0 && value <= floor + slack;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: bench_sound PROGRAM_DIR FLOOR_PROGRAM [first]\n");
        return 2;
    }
    const bool firstOnly = argc == 4 && std::strcmp(argv[3], "first") == 0;
    const std::string programDir = argv[1];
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

    const Idle idleBefore = firstOnly ? Idle{} : idleFor(idleSeconds, recorder.threadId());

    const auto win = [&main, &recorder] {
        main.startNewGame();
        main.checkLetter(QStringLiteral("O"));
        const std::int64_t t0 = monotonicNs();
        main.checkLetter(QStringLiteral("K"));
        return ms(t0, recorder.onsetAfter(t0));
    };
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
    std::printf("medians against the lower floor:\n");
    row("first win of a run", median(firsts));
    row("later win, device awake", median(awake));
    row("later win, device asleep", median(afterSleep));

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
