#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <vector>

class QElapsedTimer;

namespace quellmar::bench {

// Windows go to the offscreen platform unless QT_QPA_PLATFORM chooses another; call before the
// application object is made.
void offscreenByDefault();

// The UTF-8 word list the benchmarks fill their categories from: QUELLMAR_BENCH_DICT, or the
// wpolish list.
QString dictionaryPath();

// The word list converted to Windows-1250 by iconv, not by the code under measurement. A line
// holding a character the code page lacks (or bytes that are not UTF-8) is dropped whole rather
// than stored mangled; empty lines are dropped too.
struct Dictionary {
    QByteArray cp1250;  // the kept lines in Windows-1250, each ended by LF
    QByteArray utf8;    // the same lines as read, each ended by LF
    qsizetype lines = 0;
    qsizetype skipped = 0;

    // The Windows-1250 lines without their ends.
    QList<QByteArray> words() const;
};
Dictionary readDictionary(const QString& path);

// The same text with every LF made CR LF, as the game's own editor writes word files.
QByteArray withCrLf(QByteArrayView lfText);
// Each line followed by CR LF.
QByteArray crlfText(const QList<QByteArray>& lines);

void writeFile(const QString& path, const QByteArray& bytes);

// One entry of kat.ini and its word file. With `sameAs` set the file is a hard link to that
// word file of the same folder (a copy where links fail), so a huge file is written once.
struct Category {
    QString file;
    QString name;
    QByteArray words;
    QString sameAs = {};
};

// A program folder at `root`: Kat/ holding the word files and a kat.ini (Windows-1250, CR LF)
// that lists them in the given order, and an empty Data/.
void makeProgram(const QString& root, const std::vector<Category>& categories);

// `count` categories of `wordsEach` words taken across the list, named "Kategoria numer N" in
// files kategoria_NNNN.kat; the first is the default category, so a scan writes nothing.
std::vector<Category> smallCategories(const QList<QByteArray>& words, int count, int wordsEach);

double ms(const QElapsedTimer& timer);
double median(std::vector<double> values);

// A field of /proc/self/status in kB ("VmRSS:", "VmHWM:"), or -1.
long statusKb(const char* field);
// Starts the peak resident figure (VmHWM) afresh from the current size.
void resetPeak();

// Runs the benchmark `self` again, as a fresh process, for one measurement: `self --measure kind
// program`. Its exit status, 100 when it did not end by itself.
int inChild(const char* self, const QString& kind, const QString& program);

}  // namespace quellmar::bench
