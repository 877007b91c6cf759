// The category editor on a huge category, each figure beside its yardstick in the same run:
// opening the editor on the Polish word list against a plain std::sort of the same words with
// QCollator::compare; the memory the open editor takes against the file's size; adding and
// deleting a word against a plain atomic write of the file; the worst scroll step of the word
// list; the worst keystroke while typing a category name among 5,000 categories. The word list
// is measured twice, in its own order and shuffled, each in a process of its own so that one
// measurement's heap does not hide the next one's memory.
// Usage: bench_editor [path of a UTF-8 word list, /usr/share/dict/polish by default]
// Exits with 0 when every figure is within its limit.
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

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

#include "app/QuellmarApp.h"
#include "categories/WordList.h"
#include "sound/AudioSystem.h"
#include "text/Cp1250.h"
#include "text/TextLines.h"
#include "windows/CategoryEditor.h"
#include "windows/MainWindow.h"
#include "windows/WindowSet.h"
#include "windows/WordListView.h"

namespace {

constexpr int kCategories = 5000;
constexpr int kWriteRuns = 5;

// The word list in Windows-1250 with CR LF, a line dropped whole when it has a character the
// code page lacks.
QList<QByteArray> convertDictionary(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    const QByteArray utf8 = file.readAll();
    iconv_t cd = iconv_open("WINDOWS-1250", "UTF-8");
    if (cd == iconv_t(-1)) {
        throw std::runtime_error("iconv cannot convert UTF-8 to WINDOWS-1250");
    }
    QList<QByteArray> lines;
    std::vector<char> out;
    for (QByteArrayView line : quellmar::splitLines(utf8)) {
        out.resize(size_t(line.size()) + 1);
        char* in = const_cast<char*>(line.data());
        size_t inLeft = size_t(line.size());
        char* o = out.data();
        size_t outLeft = out.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1) && !line.isEmpty()) {
            lines.append(QByteArray(out.data(), o - out.data()));
        }
    }
    iconv_close(cd);
    return lines;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

QByteArray crlf(const QStringList& lines) {
    return quellmar::toCp1250OrThrow(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// A program folder whose first category is the word list.
void makeHugeProgram(const QString& root, const QList<QByteArray>& lines) {
    QDir().mkpath(root + QStringLiteral("/Kat"));
    QByteArray bytes;
    for (const QByteArray& l : lines) {
        bytes += l;
        bytes += "\r\n";
    }
    writeFile(root + QStringLiteral("/Kat/polish.kat"), bytes);
    writeFile(root + QStringLiteral("/Kat/uzytkownik.kat"), "DOM\r\n");
    writeFile(root + QStringLiteral("/Kat/kat.ini"),
              crlf({QStringLiteral("[KATEGORIE]"), QStringLiteral("polish.kat=Słownik polski"),
                    QStringLiteral("uzytkownik.kat=Kategoria użytkownika")}));
}

void makeManyCategories(const QString& root, const QList<QByteArray>& lines) {
    QDir().mkpath(root + QStringLiteral("/Kat"));
    QStringList index{QStringLiteral("[KATEGORIE]")};
    for (int i = 0; i < kCategories; ++i) {
        const QString name = i == 0 ? QStringLiteral("uzytkownik.kat")
                                    : QStringLiteral("kategoria_%1.kat").arg(i, 4, 10, QLatin1Char('0'));
        QByteArray words;
        for (int w = 0; w < 20; ++w) {
            words += lines.at((qsizetype(i) * 20 + w) * 37 % lines.size()) + "\r\n";
        }
        writeFile(root + QStringLiteral("/Kat/") + name, words);
        index.append(name + QStringLiteral("=Kategoria numer %1").arg(i));
    }
    writeFile(root + QStringLiteral("/Kat/kat.ini"), crlf(index));
}

long statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(int(std::strlen(field))).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (!refs.open(QIODevice::WriteOnly) || refs.write("5") != 1) {
        std::fprintf(stderr, "cannot reset the peak memory figure\n");
    }
}

double ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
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

// One order of the word list, in a process of its own. Returns the number of failed targets.
int measureHuge(int argc, char** argv, const QString& program, const char* label) {
    quellmar::QuellmarApp app(argc, argv);
    quellmar::AudioSystem audio;
    const QString file = program + QStringLiteral("/Kat/polish.kat");
    const qint64 fileSize = QFileInfo(file).size();
    int failed = 0;

    quellmar::WindowSet windows(program, program + QStringLiteral("/Quellmar.reg"), audio);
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
    settle();
    const double openMs = ms(timer);
    const long peak = statusKb("VmHWM:");
    const qsizetype words = editor.wordList().count();
    if (editor.currentFile() != QStringLiteral("polish.kat") || words < 1000000) {
        std::fprintf(stderr, "%s: the editor did not show the word list (%lld words)\n", label,
                     (long long)words);
        return 1;
    }
    const double extraMb = double(peak - rssBefore) / 1024.0;
    const double fileMb = double(fileSize) / 1e6 * (1e6 / 1048576.0);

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

    // Adding and deleting a word, through the editor, against a plain atomic write.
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
        editor.addWord();
        settle();
        adds.push_back(ms(t));

        const qsizetype row = editor.wordList().count() / 2;
        view->selectionModel()->select(view->model()->index(int(row), 0),
                                       QItemSelectionModel::ClearAndSelect);
        t.restart();
        editor.deleteWord();
        settle();
        deletes.push_back(ms(t));
    }
    if (editor.wordList().count() != words) {
        std::fprintf(stderr, "%s: adding and deleting changed the count\n", label);
        ++failed;
    }
    editor.close();
    settle();

    // The yardstick: the same words as QStrings, sorted with QCollator::compare.
    double sortMs = 0;
    {
        QStringList strings;
        strings.reserve(words);
        for (QByteArrayView line : quellmar::splitLines(bytes)) {
            strings.append(quellmar::fromCp1250(line));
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
    std::printf("%s: %lld words, %.1f MiB\n", label, (long long)words, fileMb);
    const auto row = [&](const char* what, double value, const char* unit, double limit,
                         const char* yardstick) {
        const bool pass = value <= limit;
        failed += pass ? 0 : 1;
        std::printf("  %-34s %10.1f %-3s limit %10.1f (%s)  %s\n", what, value, unit, limit, yardstick,
                    pass ? "ok" : "OVER");
    };
    row("open the editor", openMs, "ms", sortMs / 2, "half of std::sort with QCollator::compare");
    std::printf("  %-34s %10.1f ms\n", "  std::sort with QCollator::compare", sortMs);
    row("memory while open (peak - before)", extraMb, "MiB", 3 * fileMb, "three times the file");
    std::printf("  %-34s %10.1f MiB (whole process, before: %.1f MiB)\n", "  peak resident",
                double(peak) / 1024.0, double(rssBefore) / 1024.0);
    row("add a word (median)", addMs, "ms", 2 * plainMs, "twice a plain atomic write");
    row("delete a word (median)", deleteMs, "ms", 2 * plainMs, "twice a plain atomic write");
    std::printf("  %-34s %10.1f ms\n", "  plain atomic write (median)", plainMs);
    row("worst scroll step", worstScroll, "ms", 50, "a stall-free frame budget");
    return failed;
}

int measureTyping(int argc, char** argv, const QString& program) {
    quellmar::QuellmarApp app(argc, argv);
    quellmar::AudioSystem audio;
    quellmar::WindowSet windows(program, program + QStringLiteral("/Quellmar.reg"), audio);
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

// Runs this program again, as a fresh process, for one measurement.
int inChild(const char* self, const QString& kind, const QString& program) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray k = kind.toLocal8Bit();
        const QByteArray p = QFile::encodeName(program);
        execl(self, self, "--measure", k.constData(), p.constData(), static_cast<char*>(nullptr));
        _exit(100);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qputenv("SDL_AUDIODRIVER", "dummy");
    if (argc == 4 && std::strcmp(argv[1], "--measure") == 0) {
        int one = 1;
        const QString program = QFile::decodeName(argv[3]);
        const QByteArray kind = argv[2];
        const int failed = kind == "typing"
                               ? measureTyping(one, argv, program)
                               : measureHuge(one, argv, program, kind == "own" ? "file order" : "shuffled");
        std::fflush(stdout);
        return std::min(failed, 100);
    }
    const QString dict =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/usr/share/dict/polish");
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/quellmar-editor-XXXXXX"));
    if (!root.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    try {
        QList<QByteArray> lines = convertDictionary(dict);
        makeHugeProgram(root.path() + QStringLiteral("/own"), lines);
        makeManyCategories(root.path() + QStringLiteral("/many"), lines);
        std::mt19937 random(11);
        std::shuffle(lines.begin(), lines.end(), random);
        makeHugeProgram(root.path() + QStringLiteral("/shuffled"), lines);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot prepare the data: %s\n", e.what());
        return 1;
    }
    int failed = 0;
    failed += inChild(argv[0], QStringLiteral("own"), root.path() + QStringLiteral("/own"));
    failed += inChild(argv[0], QStringLiteral("shuffled"), root.path() + QStringLiteral("/shuffled"));
    failed += inChild(argv[0], QStringLiteral("typing"), root.path() + QStringLiteral("/many"));
    std::printf("%s\n", failed == 0 ? "all targets met" : "some targets missed");
    return failed == 0 ? 0 : 1;
}
