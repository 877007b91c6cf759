// A new game on a huge category, next to a plain read of the same file, and a category scan of
// a folder of 5,000 word files. The data is made afresh in a temporary folder on every run:
// the Polish dictionary (QUELLMAR_BENCH_DICT, by default the wpolish list) converted to
// Windows-1250 line by line, once with LF and once with CR LF line ends, since the game's own
// category editor writes CR LF, and the same lines in UTF-8 with LF, as a Linux editor saves
// them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "app/QuellmarApp.h"
#include "categories/CategoryStore.h"
#include "categories/SortedList.h"
#include "categories/WordList.h"
#include "model/GameSession.h"
#include "sound/AudioSystem.h"
#include "windows/MainWindow.h"
#include "windows/WindowSet.h"

namespace {

using quellmar::CategoryStore;
namespace bench = quellmar::bench;

constexpr int kScanFiles = 5000;
constexpr int kWordsPerSmallFile = 20;
constexpr int kRepetitions = 5;

// A program folder whose only word source is the dictionary. The game writes its default
// category beside any other on the first scan; here that file is the dictionary too (a hard
// link), so every new game draws from the huge file whichever category the clock picks.
QString makeDictionaryProgram(const QString& root, const QByteArray& words) {
    bench::makeProgram(
        root, {{QStringLiteral("polish.kat"), QStringLiteral("Słownik polski"), words},
               {CategoryStore::kDefaultFile, CategoryStore::kDefaultName, {}, QStringLiteral("polish.kat")}});
    return root;
}

// 5,000 small word files, the default category among them so that the scan writes nothing.
QString makeScanProgram(const QString& root, const bench::Dictionary& dictionary) {
    bench::makeProgram(root, bench::smallCategories(dictionary.words(), kScanFiles, kWordsPerSmallFile));
    return root;
}

struct Data {
    QString lfProgram;
    QString crlfProgram;
    QString utf8Program;
    QString scanProgram;
    qsizetype lines = 0;
    qsizetype lfBytes = 0;
    qsizetype crlfBytes = 0;
    qsizetype utf8Bytes = 0;
};

QString wordFile(const QString& program) {
    return program + QStringLiteral("/Kat/polish.kat");
}

// Newlines in `n` bytes, eight at a time: a match leaves a zero byte after the XOR, and the
// expression below sets the top bit of exactly those bytes. As fast as wc -l without relying on
// the optimiser to vectorise a byte loop.
qsizetype countNewlines(const char* p, std::size_t n) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
    constexpr std::uint64_t kNewlines = kOnes * '\n';
    qsizetype count = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + i, 8);
        const std::uint64_t x = word ^ kNewlines;
        const std::uint64_t zeros = ~(((x & kLow7) + kLow7) | x | kLow7);
        count += qsizetype(((zeros >> 7) * kOnes) >> 56);
    }
    for (; i < n; ++i) {
        count += p[i] == '\n' ? 1 : 0;
    }
    return count;
}

// The wc -l baseline: the file read in large blocks, its newlines counted.
void plainRead(benchmark::State& state, const QString& path, qsizetype expectedLines, qsizetype bytes) {
    const QByteArray name = QFile::encodeName(path);
    std::vector<char> buffer(std::size_t{1} << 20);
    for (auto _ : state) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("cannot open the word file");
            break;
        }
        qsizetype lines = 0;
        ssize_t n = 0;
        while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) {
            lines += countNewlines(buffer.data(), std::size_t(n));
        }
        ::close(fd);
        if (n < 0 || lines != expectedLines) {
            state.SkipWithError("the read did not see every line");
            break;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

// The "Nowa gra" button of a real main window, repaint included, as the player waits for it.
void newGame(benchmark::State& state, const QString& program, qsizetype bytes) {
    quellmar::AudioSystem audio;
    quellmar::WindowSet windows(quellmar::GameFolders::besideProgram(program),
                                program + QStringLiteral("/Quellmar.reg"), audio);
    quellmar::MainWindow& form = *windows.mainWindow;
    form.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const QString previous = form.session().game().puzzleWord();
        std::string failure;
        try {
            form.startNewGame();
        } catch (const std::exception& e) {
            failure = e.what();
        }
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            break;
        }
        QCoreApplication::processEvents();
        const QString& word = form.session().game().puzzleWord();
        if (word.isEmpty() || word == previous) {
            state.SkipWithError("the new game drew no fresh word");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void scan(benchmark::State& state, const QString& program) {
    const quellmar::CategoryStore store(program + QStringLiteral("/Kat"));
    quellmar::SortedList categories;
    quellmar::WordList words;
    for (auto _ : state) {
        store.scanCategories(categories, words);
        if (categories.count() != kScanFiles) {
            state.SkipWithError("the scan did not list every word file");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kScanFiles);
}

Data prepare(const QString& root) {
    const QString dictPath = bench::dictionaryPath();
    QElapsedTimer timer;
    timer.start();
    const bench::Dictionary dictionary = bench::readDictionary(dictPath);
    const QByteArray crlf = bench::withCrLf(dictionary.cp1250);
    Data data;
    data.lines = dictionary.lines;
    data.lfBytes = dictionary.cp1250.size();
    data.crlfBytes = crlf.size();
    data.utf8Bytes = dictionary.utf8.size();
    data.lfProgram = makeDictionaryProgram(root + QStringLiteral("/lf"), dictionary.cp1250);
    data.crlfProgram = makeDictionaryProgram(root + QStringLiteral("/crlf"), crlf);
    data.utf8Program = makeDictionaryProgram(root + QStringLiteral("/utf8"), dictionary.utf8);
    data.scanProgram = makeScanProgram(root + QStringLiteral("/scan"), dictionary);
    std::fprintf(stderr,
                 "data: %s -> %lld lines in Windows-1250 (%lld skipped), %.1f MB with LF, %.1f MB with "
                 "CR LF, %.1f MB in UTF-8 with LF; %d small word files; made in %.1f s\n",
                 qPrintable(dictPath), static_cast<long long>(dictionary.lines),
                 static_cast<long long>(dictionary.skipped), double(data.lfBytes) / 1e6,
                 double(data.crlfBytes) / 1e6, double(data.utf8Bytes) / 1e6, kScanFiles,
                 double(timer.elapsed()) / 1e3);
    return data;
}

template <typename F, typename... Args>
void add(const char* name, F f, Args&&... args) {
    benchmark::RegisterBenchmark(name, f, std::forward<Args>(args)...)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->DisplayAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::offscreenByDefault();
    quellmar::QuellmarApp app(argc, argv);
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/quellmar-newgame-XXXXXX"));
    if (!root.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    Data data;
    try {
        data = prepare(root.path());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot prepare the data: %s\n", e.what());
        return 1;
    }

    add("BM_PlainRead/lf", plainRead, wordFile(data.lfProgram), data.lines, data.lfBytes);
    add("BM_NewGame/lf", newGame, data.lfProgram, data.lfBytes);
    add("BM_PlainRead/crlf", plainRead, wordFile(data.crlfProgram), data.lines, data.crlfBytes);
    add("BM_NewGame/crlf", newGame, data.crlfProgram, data.crlfBytes);
    add("BM_PlainRead/utf8", plainRead, wordFile(data.utf8Program), data.lines, data.utf8Bytes);
    add("BM_NewGame/utf8", newGame, data.utf8Program, data.utf8Bytes);
    add("BM_Scan5000", scan, data.scanProgram);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
