// A word list dropped on the category editor: 32 MB and 256 MB files of one-letter lines and of
// ordinary words (the dictionary over and over), each added to a small category in a process of
// its own, and the 32 MB ones made into a new category. Prints the time, the peak memory above what the game
// held before against the file's size (the limit is four times the file), and the longest the window went
// without answering. Usage: bench_import [UTF-8 word list; by default QUELLMAR_BENCH_DICT or
// /usr/share/dict/polish] Exits with 0 when every peak is within its limit.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "BenchSupport.h"
#include "app/QuellmarApp.h"
#include "categories/CategoryStore.h"
#include "categories/WordList.h"
#include "model/GameModel.h"
#include "sound/AudioSystem.h"
#include "windows/CategoryEditor.h"
#include "windows/MainWindow.h"
#include "windows/WindowSet.h"

namespace {

namespace bench = quellmar::bench;
using quellmar::CategoryStore;

constexpr double kLimit = 4.0;

struct ListCase {
    const char* kind;
    const char* label;
    int megabytes;
    bool oneLetter;
    bool newCategory = false;  // dropped on the new-category fields, then "Dodaj kategorię"
};

const ListCase kCases[] = {
    {"letters32", "32 MB of one-letter lines", 32, true},
    {"words32", "32 MB of ordinary words", 32, false},
    {"letters256", "256 MB of one-letter lines", 256, true},
    {"words256", "256 MB of ordinary words", 256, false},
    {"newletters32", "32 MB one-letter, new category", 32, true, true},
    {"newwords32", "32 MB words, new category", 32, false, true},
};

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

// Writes the list a piece at a time: the measuring process never holds it.
void writeList(const QString& path, const ListCase& c, const QList<QByteArray>& words) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("cannot write the list");
    }
    const qint64 size = qint64(c.megabytes) << 20;
    QByteArray piece;
    qint64 written = 0;
    qsizetype next = 0;
    static const char* const kLetters = "AĄBCĆDEĘFGHIJKLŁMNŃOÓPRSŚTUWYZŹŻ";
    const QString letters = QString::fromUtf8(kLetters);
    while (written < size) {
        piece.clear();
        while (piece.size() < (1 << 20)) {
            if (c.oneLetter) {
                piece += QString(letters[next++ % letters.size()]).toUtf8() + '\n';
            } else {
                piece += words[next++ % words.size()] + '\n';
            }
        }
        const qint64 n = std::min<qint64>(piece.size(), size - written);
        file.write(piece.constData(), n);
        written += n;
    }
}

int measure(int argc, char** argv, const QString& program, const ListCase& c) {
    quellmar::QuellmarApp app(argc, argv);
    quellmar::AudioSystem audio;
    const QString list = program + QStringLiteral("/lista.txt");
    const qint64 fileSize = QFileInfo(list).size();
    quellmar::WindowSet windows(quellmar::GameFolders::besideProgram(program),
                                program + QStringLiteral("/Quellmar.reg"), audio);
    windows.mainWindow->show();
    windows.mainWindow->openCategoryEditor();
    settle();
    quellmar::CategoryEditor& editor = *windows.categoryEditor;

    // The notice at the end is answered; the longest pause between two ticks tells how long the
    // window did not answer.
    QElapsedTimer sinceTick;
    double longestPause = 0;
    bool noticeSeen = false;
    QString notice;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestPause = std::max(longestPause, bench::ms(sinceTick));
        sinceTick.start();
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            noticeSeen = true;
            notice = box->text().section(u'\r', 0, 0);
            box->button(QMessageBox::Ok)->click();
        }
    });
    const long before = bench::statusKb("VmRSS:");
    bench::resetPeak();
    QElapsedTimer timer;
    timer.start();
    sinceTick.start();
    tick.start(20);
    if (c.newCategory) {
        editor.prepareCategoryFromFiles({list});
        editor.createCategory();
    } else {
        editor.addWordsFromFiles({list});
    }
    const double took = bench::ms(timer);
    tick.stop();
    const long peak = bench::statusKb("VmHWM:");
    const qsizetype words = windows.model->wordList().count();
    const double ratio = double(peak - before) * 1024.0 / double(fileSize);
    std::printf(
        "%-28s %8.0f ms  peak +%6ld MB = %4.2f x the file (limit %.0f x)  longest pause %5.0f ms  "
        "%lld words  \"%s\"%s\n",
        c.label, took, (peak - before) / 1024, ratio, kLimit, longestPause, static_cast<long long>(words),
        qPrintable(notice), noticeSeen ? "" : "  (no notice!)");
    return ratio <= kLimit && noticeSeen ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    bench::offscreenByDefault();
    qputenv("SDL_AUDIODRIVER", "dummy");
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0) {
        int one = 1;
        for (const ListCase& c : kCases) {
            if (std::strcmp(argv[2], c.kind) == 0) {
                return measure(one, argv, QFile::decodeName(argv[3]), c);
            }
        }
        return 100;
    }
    const QString dict = argc > 1 ? QString::fromLocal8Bit(argv[1]) : bench::dictionaryPath();
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/quellmar-import-XXXXXX"));
    if (!root.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const QByteArray only = qgetenv("BENCH_IMPORT_ONLY");
    int failed = 0;
    try {
        const QList<QByteArray> words = bench::readDictionary(dict).utf8.split('\n');
        for (const ListCase& c : kCases) {
            if (!only.isEmpty() && only != c.kind) {
                continue;
            }
            const QString program = root.path() + u'/' + QString::fromLatin1(c.kind);
            bench::makeProgram(program,
                               {{CategoryStore::kDefaultFile, CategoryStore::kDefaultName, "DOM\r\n"}});
            writeList(program + QStringLiteral("/lista.txt"), c, words);
            failed += bench::inChild(argv[0], QString::fromLatin1(c.kind), program);
            QFile::remove(program + QStringLiteral("/lista.txt"));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot prepare the data: %s\n", e.what());
        return 1;
    }
    std::printf("%s\n", failed == 0 ? "all targets met" : "some targets missed");
    return failed == 0 ? 0 : 1;
}
