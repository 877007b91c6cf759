// Start-up probe: the time from exec to the first paint of the main window, and the peak memory
// until then. Started without --t0-ns=, the program takes a CLOCK_MONOTONIC timestamp and execs
// itself with it, so the figure covers loading the program and its libraries as well.
//
// Prints one line: first_paint_ms=<paint event reaches the window> frame_ms=<the whole window,
// children included, has been drawn> max_rss_kb=<peak resident memory at the first paint>.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#if QUELLMAR_BENCH_GAME
#include "app/QuellmarApp.h"
#include "windows/MainWindow.h"
#include "windows/WindowSet.h"
#else
#include <QLabel>
#include <QWidget>
#endif

namespace {

constexpr char kT0Flag[] = "--t0-ns=";
constexpr std::size_t kT0FlagLength = sizeof kT0Flag - 1;
// A window that never paints must not hang the run.
constexpr int kGiveUpMs = 60'000;

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

long maxRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class FirstPaintProbe : public QObject {
  public:
    explicit FirstPaintProbe(std::int64_t t0) : m_t0(t0) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_paintNs < 0) {
            m_paintNs = monotonicNs() - m_t0;
            m_rssKb = maxRssKb();
            // The children are drawn after the window itself, in the same pass; a zero timer runs
            // once that pass is over.
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void report() {
        const std::int64_t frameNs = monotonicNs() - m_t0;
        std::printf("first_paint_ms=%.3f frame_ms=%.3f max_rss_kb=%ld\n", double(m_paintNs) / 1e6,
                    double(frameNs) / 1e6, m_rssKb);
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    std::int64_t m_t0;
    std::int64_t m_paintNs = -1;
    long m_rssKb = 0;
};

void giveUpLater() {
    QTimer::singleShot(kGiveUpMs, [] {
        std::fprintf(stderr, "the window was not painted within %d ms\n", kGiveUpMs);
        std::exit(2);
    });
}

}  // namespace

int main(int argc, char** argv) {
    std::int64_t t0 = -1;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], kT0Flag, kT0FlagLength) == 0) {
            t0 = std::strtoll(argv[i] + kT0FlagLength, nullptr, 10);
        } else {
            args.push_back(argv[i]);
        }
    }
    if (t0 < 0) {
        std::string flag = kT0Flag + std::to_string(monotonicNs());
        std::vector<char*> again(argv, argv + argc);
        again.push_back(flag.data());
        again.push_back(nullptr);
        execv("/proc/self/exe", again.data());
        std::perror("execv /proc/self/exe");
        return 1;
    }
    int qtArgc = int(args.size());
    args.push_back(nullptr);
    FirstPaintProbe probe(t0);

#if QUELLMAR_BENCH_GAME
    // What main.cpp does, with the program folder given as the first argument.
    quellmar::QuellmarApp app(qtArgc, args.data());
    const QStringList arguments = QCoreApplication::arguments();
    const QString programDir =
        arguments.size() > 1 ? arguments.at(1) : QCoreApplication::applicationDirPath();
    app.start(quellmar::chooseGameFolders(programDir, programDir, quellmar::playerKatDir()));
    app.windows().mainWindow->installEventFilter(&probe);
    giveUpLater();
    return app.exec();
#else
    // A window of the same size that draws one line of text: the floor any window with text pays.
    QApplication app(qtArgc, args.data());
    QWidget window;
    window.setFixedSize(721, 378);
    window.setWindowTitle(QStringLiteral("Quellmar 2.0"));
    QLabel line(QStringLiteral("Kategoria:"), &window);
    line.move(16, 86);
    window.installEventFilter(&probe);
    window.show();
    giveUpLater();
    return app.exec();
#endif
}
