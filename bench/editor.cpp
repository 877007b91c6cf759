// The category editor on a huge category, each figure beside its yardstick in the same run:
// opening the editor on the Polish word list against a plain std::sort of the same words with
// QCollator::compare; the memory the open editor takes against the file's size; adding and
// deleting a word through the window, and adding 10,000 words at once, against a plain atomic
// write of the file; the worst scroll step of the word list; the worst keystroke while typing a
// category name among 5,000 categories. The word list is measured in the dictionary's file
// order, in the editor's own order (as a save leaves it), shuffled, and in file order as UTF-8
// with LF line ends, each in a process of its own so that one measurement's heap does not hide
// the next one's memory.
// Usage: bench_editor [UTF-8 word list; by default QUELLMAR_BENCH_DICT or /usr/share/dict/polish]
// Exits with 0 when every figure is within its limit.

#include <QAbstractItemView>
#include <QApplication>
#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "BenchSupport.h"
#include "app/QuellmarApp.h"
#include "categories/CategoryStore.h"
#include "categories/WordList.h"
#include "model/GameModel.h"
#include "sound/AudioSystem.h"
#include "text/Cp1250.h"
#include "text/TextLines.h"
#include "windows/CategoryEditor.h"
#include "windows/FlatButton.h"
#include "windows/MainWindow.h"
#include "windows/WindowSet.h"
#include "windows/WordListView.h"

namespace {

using quellmar::CategoryStore;
using quellmar::bench::median;
using quellmar::bench::ms;
using quellmar::bench::resetPeak;
using quellmar::bench::statusKb;
namespace bench = quellmar::bench;

constexpr int kCategories = 5000;
constexpr int kWordsPerCategory = 20;
constexpr int kWriteRuns = 5;

// A program folder whose first category is the word list.
void makeHugeProgram(const QString& root, const QList<QByteArray>& lines) {
    bench::makeProgram(
        root, {{QStringLiteral("polish.kat"), QStringLiteral("Słownik polski"), bench::crlfText(lines)},
               {CategoryStore::kDefaultFile, CategoryStore::kDefaultName, "DOM\r\n"}});
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
}

// Answers every question with OK as soon as it opens.
struct AnswerOk {
    QTimer timer;
    AnswerOk() {
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer.start(1);
    }
};

// What one measurement of the huge category opens, and its limit against the sort.
struct HugeCase {
    const char* kind;   // the name on the command line of the child process
    const char* label;  // printed
    bool utf8;          // the file is UTF-8, not Windows-1250
    double openShare;   // the limit on opening, as a share of the sort
};

const HugeCase kHugeCases[] = {
    {"file", "file order", false, 0.05},
    {"own", "the editor's own order", false, 0.05},
    {"shuffled", "shuffled", false, 0.1},
    {"utf8", "file order, UTF-8 with LF", true, 0.05},
};

// One point of the list on screen: a click's work is done when the list shows its result.
void drawList(quellmar::WordListView* view) {
    settle();
    view->viewport()->repaint();
}

// Ten thousand words from the list with a letter changed, so that most are new and each lands
// somewhere else.
QStringList manyWords(const quellmar::WordList& list) {
    QStringList words;
    const qsizetype step = std::max<qsizetype>(1, list.count() / 10000);
    for (qsizetype i = 0; i < list.count() && words.size() < 10000; i += step) {
        QString w = list.at(i);
        if (!w.isEmpty()) {
            w[w.size() / 2] = QChar(u'a' + char16_t(i % 26));
        }
        words.append(w);
    }
    return words;
}

// One order of the word list, in a process of its own. Returns the number of failed targets.
int measureHuge(int argc, char** argv, const QString& program, const HugeCase& c) {
    quellmar::QuellmarApp app(argc, argv);
    quellmar::AudioSystem audio;
    const QString file = program + QStringLiteral("/Kat/polish.kat");
    const qint64 fileSize = QFileInfo(file).size();
    int failed = 0;

    quellmar::WindowSet windows(quellmar::GameFolders::besideProgram(program),
                                program + QStringLiteral("/Quellmar.reg"), audio);
    quellmar::MainWindow& mainWindow = *windows.mainWindow;
    quellmar::CategoryEditor& editor = *windows.categoryEditor;
    mainWindow.show();
    settle();

    // Opening the editor, up to the first paint of the sorted list.
    const long rssBefore = statusKb("VmRSS:");
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    mainWindow.openCategoryEditor();
    drawList(editor.wordListView);
    const double openMs = ms(timer);
    const long peak = statusKb("VmHWM:");
    const qsizetype words = windows.model->wordList().count();
    if (editor.currentFile() != QStringLiteral("polish.kat") || words < 1000000) {
        std::fprintf(stderr, "%s: the editor did not show the word list (%lld words)\n", c.label,
                     (long long)words);
        return 1;
    }
    const double extraMb = double(peak - rssBefore) / 1024.0;
    const double fileMb = double(fileSize) / 1048576.0;

    // Scrolling: page by page through the list and jumps to random places, each step painted.
    quellmar::WordListView* view = editor.wordListView;
    std::mt19937 random(3);
    double worstScroll = 0;
    for (int step = 0; step < 300; ++step) {
        QElapsedTimer t;
        t.start();
        if (step % 3 == 0) {
            view->verticalScrollBar()->setValue(
                int(random() % unsigned(view->verticalScrollBar()->maximum() + 1)));
        } else {
            view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        }
        view->viewport()->repaint();
        worstScroll = std::max(worstScroll, ms(t));
    }

    // Adding and deleting a word as a teacher does, from the click on the button to the list
    // drawn again: the save and the reload the selection asks for included. The yardstick is a
    // plain atomic write of the same file.
    const QByteArray bytes = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    std::vector<double> plain;
    std::vector<double> adds;
    std::vector<double> deletes;
    AnswerOk answers;
    for (int run = 0; run < kWriteRuns; ++run) {
        QElapsedTimer t;
        t.start();
        QSaveFile save(program + QStringLiteral("/plain-write.kat"));
        if (!save.open(QIODevice::WriteOnly) || save.write(bytes) != bytes.size() || !save.commit()) {
            std::fprintf(stderr, "plain write failed\n");
            return 1;
        }
        plain.push_back(ms(t));

        editor.newWordEdit->setText(QStringLiteral("ŻÓŁWIK"));
        t.restart();
        editor.addWordButton->click();
        drawList(view);
        adds.push_back(ms(t));

        const qsizetype row = windows.model->wordList().count() / 2;
        view->selectionModel()->select(view->model()->index(int(row), 0),
                                       QItemSelectionModel::ClearAndSelect);
        t.restart();
        editor.deleteWordButton->click();
        drawList(view);
        deletes.push_back(ms(t));
    }
    if (windows.model->wordList().count() != words) {
        std::fprintf(stderr, "%s: adding and deleting changed the count\n", c.label);
        ++failed;
    }

    // Ten thousand words at once into the open list, and the save, five times over: one save's
    // time swings with the writes still being flushed before it, as the plain writes' do.
    std::vector<double> manyTimes;
    {
        // The model's own list, which only the editor's session changes otherwise.
        quellmar::WordList& list = *windows.model->findChild<quellmar::WordList*>();
        const CategoryStore store(quellmar::GameFolders::besideProgram(program).katDir);
        for (int round = 0; round < 5; ++round) {
            const qsizetype before = list.count();
            const QStringList many = manyWords(list);
            timer.restart();
            const qsizetype added = list.addMany(many);
            store.saveWords(QStringLiteral("polish.kat"), list);
            manyTimes.push_back(ms(timer));
            if (added != many.size() || list.count() != before + added) {
                std::fprintf(stderr, "%s: adding many words gave %lld words\n", c.label,
                             (long long)list.count());
                ++failed;
            }
        }
    }
    const double manyMs = median(manyTimes);
    editor.close();
    settle();

    // The yardstick: the same words as QStrings, sorted with QCollator::compare.
    double sortMs = 0;
    {
        QStringList strings;
        strings.reserve(words);
        for (QByteArrayView line : quellmar::splitLines(bytes)) {
            strings.append(c.utf8 ? QString::fromUtf8(line) : quellmar::fromCp1250(line));
        }
        QCollator collator{QLocale(QLocale::Polish, QLocale::Poland)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        timer.restart();
        std::sort(strings.begin(), strings.end(),
                  [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        sortMs = ms(timer);
    }

    const double plainMs = median(plain);
    const double addMs = median(adds);
    const double deleteMs = median(deletes);
    std::printf("%s: %lld words, %.1f MiB\n", c.label, (long long)words, fileMb);
    const auto row = [&](const char* what, double value, const char* unit, double limit,
                         const QByteArray& yardstick) {
        const bool pass = value <= limit;
        failed += pass ? 0 : 1;
        std::printf("  %-38s %10.1f %-3s limit %10.1f (%s)  %s\n", what, value, unit, limit,
                    yardstick.constData(), pass ? "ok" : "OVER");
    };
    row("open the editor, list drawn", openMs, "ms", sortMs * c.openShare,
        QByteArray::number(c.openShare) + " x std::sort with QCollator::compare");
    std::printf("  %-38s %10.1f ms (open: x %.3f)\n", "  std::sort with QCollator::compare", sortMs,
                openMs / sortMs);
    row("memory while open (peak - before)", extraMb, "MiB", 2 * fileMb, "twice the file");
    std::printf("  %-38s %10.1f MiB (whole process, before: %.1f MiB)\n", "  peak resident",
                double(peak) / 1024.0, double(rssBefore) / 1024.0);
    row("add a word, click to list drawn", addMs, "ms", 2 * plainMs, "twice a plain atomic write");
    row("delete a word, click to list drawn", deleteMs, "ms", 2 * plainMs, "twice a plain atomic write");
    row("add 10,000 words at once and save (median)", manyMs, "ms", 2 * plainMs,
        "twice a plain atomic write");
    std::printf("  %-38s %10.1f ms\n", "  plain atomic write (median)", plainMs);
    row("worst scroll step", worstScroll, "ms", 50, "a stall-free frame budget");
    return failed;
}

int measureTyping(int argc, char** argv, const QString& program) {
    quellmar::QuellmarApp app(argc, argv);
    quellmar::AudioSystem audio;
    quellmar::WindowSet windows(quellmar::GameFolders::besideProgram(program),
                                program + QStringLiteral("/Quellmar.reg"), audio);
    windows.mainWindow->show();
    settle();
    QElapsedTimer opening;
    opening.start();
    windows.mainWindow->openCategoryEditor();
    settle();
    const double openMs = ms(opening);
    QLineEdit* edit = windows.categoryEditor->categoryCombo->lineEdit();
    edit->setFocus();
    edit->selectAll();
    double worst = 0;
    int keys = 0;
    for (const QString& name :
         {QStringLiteral("kategoria numer 4999"), QStringLiteral("Kategoria numer 17")}) {
        edit->clear();
        for (QChar c : name) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QElapsedTimer t;
            t.start();
            QApplication::sendEvent(edit, &press);
            settle();
            worst = std::max(worst, ms(t));
            ++keys;
        }
    }
    const bool selected = windows.categoryEditor->currentFile() == QStringLiteral("kategoria_0017.kat");
    const bool pass = selected && worst <= 50;
    std::printf("%d categories: the editor opens in %.1f ms\n", kCategories, openMs);
    std::printf("%d categories: worst of %d keystrokes in the combo box %.2f ms, limit 50 ms (%s)  %s\n",
                kCategories, keys, worst, selected ? "the typed category selected" : "NOT SELECTED",
                pass ? "ok" : "OVER");
    return pass ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    bench::offscreenByDefault();
    qputenv("SDL_AUDIODRIVER", "dummy");
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0) {
        int one = 1;
        const QString program = QFile::decodeName(argv[3]);
        const QByteArray kind = argv[2];
        int failed = 100;
        if (kind == "typing") {
            failed = measureTyping(one, argv, program);
        }
        for (const HugeCase& c : kHugeCases) {
            if (kind == c.kind) {
                failed = measureHuge(one, argv, program, c);
            }
        }
        std::fflush(stdout);
        return std::min(failed, 100);
    }
    const QString dict = argc > 1 ? QString::fromLocal8Bit(argv[1]) : bench::dictionaryPath();
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/quellmar-editor-XXXXXX"));
    if (!root.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    try {
        const bench::Dictionary dictionary = bench::readDictionary(dict);
        QList<QByteArray> lines = dictionary.words();
        makeHugeProgram(root.path() + QStringLiteral("/file"), lines);
        bench::makeProgram(root.path() + QStringLiteral("/utf8"),
                           {{QStringLiteral("polish.kat"), QStringLiteral("Słownik polski"), dictionary.utf8},
                            {CategoryStore::kDefaultFile, CategoryStore::kDefaultName, "DOM\r\n"}});
        // The file as the editor's save leaves it.
        bench::makeProgram(root.path() + QStringLiteral("/own"),
                           {{QStringLiteral("polish.kat"), QStringLiteral("Słownik polski"), {}, QString()},
                            {CategoryStore::kDefaultFile, CategoryStore::kDefaultName, "DOM\r\n"}});
        {
            quellmar::WordList list;
            list.load(root.path() + QStringLiteral("/file/Kat/polish.kat"));
            list.save(root.path() + QStringLiteral("/own/Kat/polish.kat"));
        }
        bench::makeProgram(root.path() + QStringLiteral("/many"),
                           bench::smallCategories(lines, kCategories, kWordsPerCategory));
        std::mt19937 random(11);
        std::shuffle(lines.begin(), lines.end(), random);
        makeHugeProgram(root.path() + QStringLiteral("/shuffled"), lines);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot prepare the data: %s\n", e.what());
        return 1;
    }
    int failed = 0;
    for (const HugeCase& c : kHugeCases) {
        const QString kind = QString::fromLatin1(c.kind);
        failed += bench::inChild(argv[0], kind, root.path() + u'/' + kind);
    }
    failed += bench::inChild(argv[0], QStringLiteral("typing"), root.path() + QStringLiteral("/many"));
    std::printf("%s\n", failed == 0 ? "all targets met" : "some targets missed");
    return failed == 0 ? 0 : 1;
}
