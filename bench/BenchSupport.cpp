/*
 * Builds the input the benchmarks run on and takes their measurements. A UTF-8 word list is read
 * into memory in two encodings, cut into categories and written out as a program folder. A
 * benchmark then starts itself again through a child process that opens such a folder, so its
 * memory figures from /proc/self begin in a fresh process. Failures while preparing data throw
 * std::runtime_error, while a failed measurement shows in a return value or a warning.
 */
#include "BenchSupport.h"

#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "categories/CategoryStore.h"
#include "text/Cp1250.h"

namespace quellmar::bench {

void offscreenByDefault() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

QString dictionaryPath() {
    return qEnvironmentVariable("QUELLMAR_BENCH_DICT", QStringLiteral("/usr/share/dict/polish"));
}

QList<QByteArray> Dictionary::words() const {
    // "A\nB\n" splits into "A", "B" and an empty piece. An empty text still gives one empty piece,
    // so removing the last one is valid even when no line was kept.
    QList<QByteArray> out = cp1250.split('\n');
    out.removeLast();  // the piece after the last LF
    return out;
}

Dictionary readDictionary(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error("cannot read " + path.toStdString());
    }
    const QByteArray text = file.readAll();
    iconv_t cd = iconv_open("WINDOWS-1250", "UTF-8");
    if (cd == iconv_t(-1)) {
        throw std::runtime_error("iconv cannot convert UTF-8 to WINDOWS-1250");
    }
    Dictionary d;
    d.cp1250.reserve(text.size());
    d.utf8.reserve(text.size());
    std::vector<char> out;
    const char* p = text.constData();
    const char* const end = p + text.size();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        const char* const next = nl ? nl + 1 : end;
        const char* lineEnd = nl ? nl : end;
        // A lone CR shrinks to length 0 here and is dropped without counting as skipped.
        if (lineEnd > p && lineEnd[-1] == '\r') {
            --lineEnd;
        }
        const std::size_t length = std::size_t(lineEnd - p);
        if (length > 0) {
            // Windows-1250 needs one byte per character and UTF-8 at least one, so the result
            // can't outgrow the input line.
            out.resize(length + 1);
            char* in = const_cast<char*>(p);
            std::size_t inLeft = length;
            char* o = out.data();
            std::size_t outLeft = out.size();
            // Puts the converter back in its initial state, so a line that failed halfway can't
            // affect the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &in, &inLeft, &o, &outLeft) == std::size_t(-1)) {
                ++d.skipped;
            } else {
                d.cp1250.append(out.data(), o - out.data()).append('\n');
                d.utf8.append(p, qsizetype(length)).append('\n');
                ++d.lines;
            }
        }
        p = next;
    }
    iconv_close(cd);
    return d;
}

QByteArray withCrLf(QByteArrayView lfText) {
    QByteArray out;
    out.reserve(lfText.size() + lfText.size() / 8);
    qsizetype from = 0;
    // Expects bare LF ends: "A\nB" becomes "A\r\nB", while an LF that already follows a CR would
    // get a second one.
    for (qsizetype nl = lfText.indexOf('\n'); nl >= 0; nl = lfText.indexOf('\n', from)) {
        out.append(lfText.sliced(from, nl - from)).append("\r\n");
        from = nl + 1;
    }
    out.append(lfText.sliced(from));
    return out;
}

QByteArray crlfText(const QList<QByteArray>& lines) {
    qsizetype size = 0;
    for (const QByteArray& l : lines) {
        size += l.size() + 2;
    }
    QByteArray out;
    out.reserve(size);
    for (const QByteArray& l : lines) {
        out.append(l).append("\r\n");
    }
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

void makeProgram(const QString& root, const std::vector<Category>& categories) {
    const QString kat = root + QStringLiteral("/Kat/");
    if (!QDir().mkpath(kat) || !QDir().mkpath(root + QStringLiteral("/Data"))) {
        throw std::runtime_error("cannot make the folders of " + root.toStdString());
    }
    QStringList index{QStringLiteral("[KATEGORIE]")};
    for (const Category& c : categories) {
        const QString path = kat + c.file;
        // The file named by sameAs must come earlier in the list, because it has to exist before
        // it can be linked or copied. The entry's own words are then ignored.
        if (c.sameAs.isEmpty()) {
            writeFile(path, c.words);
        } else if (::link(QFile::encodeName(kat + c.sameAs).constData(),
                          QFile::encodeName(path).constData()) != 0 &&
                   !QFile::copy(kat + c.sameAs, path)) {
            throw std::runtime_error("cannot place " + path.toStdString());
        }
        index.append(c.file + u'=' + c.name);
    }
    writeFile(kat + QStringLiteral("kat.ini"),
              toCp1250OrThrow(index.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

std::vector<Category> smallCategories(const QList<QByteArray>& words, int count, int wordsEach) {
    std::vector<Category> categories;
    categories.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        Category c;
        c.file = i == 0 ? CategoryStore::kDefaultFile
                        : QStringLiteral("kategoria_%1.kat").arg(i, 4, 10, QLatin1Char('0'));
        c.name = QStringLiteral("Kategoria numer %1").arg(i);
        for (int w = 0; w < wordsEach; ++w) {
            // Steps 37 words at a time and wraps round the list, which must not be empty. With 20
            // words each, category 2 takes its word 3 from position 43 * 37 = 1591, which is 591
            // in a list of 1000.
            c.words += words.at((qsizetype(i) * wordsEach + w) * 37 % words.size()) + "\r\n";
        }
        categories.push_back(std::move(c));
    }
    return categories;
}

double ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Needs at least one value. Five runs give the third smallest; an even count gives the upper
    // of the middle two.
    return values[values.size() / 2];
}

long statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            // The field name must include its colon: "VmRSS:    1234 kB" leaves "1234 kB" after
            // trimming, and the first part gives 1234.
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLong();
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

int inChild(const char* self, const QString& kind, const QString& program) {
    // The child writes to the same stdout, so text still buffered here must go out first to keep
    // the output in order.
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray k = kind.toLocal8Bit();
        const QByteArray p = QFile::encodeName(program);
        execl(self, self, "--measure", k.constData(), p.constData(), static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit ends the copy without running the parent's exit
        // handlers or flushing its buffers.
        _exit(100);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace quellmar::bench
