#include "game/WordImport.h"

#include <sys/stat.h>
#include <time.h>

#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <cerrno>

#include "categories/WordList.h"
#include "errors/Errors.h"
#include "files/SafeRead.h"
#include "files/SystemReasons.h"
#include "game/Hints.h"
#include "game/KvtmlImport.h"
#include "game/Rules.h"
#include "text/PolishOrder.h"
#include "text/PolishText.h"
#include "text/TextEncoding.h"
#include "text/TextLines.h"

namespace quellmar {

void ImportedWords::append(const ImportedWords& more) {
    words.append(more.words);
    for (auto it = more.hints.cbegin(); it != more.hints.cend(); ++it) {
        hints.insert(it.key(), it.value());
    }
    tooLong += more.tooLong;
    notLetters += more.notLetters;
    notOnKeyboard += more.notOnKeyboard;
    empty += more.empty;
}

namespace wordimport {
namespace {

void takeLine(QStringView text, ImportedWords& taken) {
    qsizetype cut = 0;
    while (cut < text.size() && text[cut] != u'\t' && text[cut] != u';') {
        ++cut;
    }
    takeWord(text.first(cut), cut < text.size() ? text.sliced(cut + 1) : QStringView(), taken);
}

// The end of the line that starts at `from` and where the next one starts, by the game's one
// line rule (text/TextLines.h): CR LF, a lone CR or a lone LF end a line.
Line lineIn(QStringView text, qsizetype from) {
    qsizetype end = from;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') {
        ++end;
    }
    qsizetype next = end;
    if (end < text.size()) {
        next = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
    return {from, end, next};
}

// Reads of this many bytes or characters between two looks at the progress.
constexpr qsizetype kBlock = 1 << 20;

void report(ImportProgress* progress, qint64 done) {
    if (progress == nullptr) {
        return;
    }
    progress->done = done;
    if (progress->cancelled) {
        throw ImportCancelled{};
    }
}

// What tells one state of a file from the next while it is written: its size and time.
struct FileLook {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    friend bool operator==(const FileLook&, const FileLook&) = default;
};

FileLook lookAt(int fd, const QString& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throw readError(path, errno);
    }
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

// Changed so lately that its writer may only be pausing (a copy over the network, a program
// that writes as it goes); a time ahead of the clock counts too.
bool changedLately(const FileLook& look) {
    constexpr qint64 kLately = 2'000'000'000;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec - look.modifiedNs < kLately;
}

void checkSize(const QString& path, qint64 size) {
    if (size > kMaxFileBytes) {
        throw readError(path, QStringLiteral("plik jest za duży, aby był listą wyrazów (ponad %1 MB)")
                                  .arg(kMaxFileBytes / (1024 * 1024)));
    }
}

// The encoding of the open file as a whole: its mark or UTF-16 from its first bytes, else UTF-8
// or Windows-1250 from its text, read a block at a time until the answer is settled.
TextEncoding encodingOf(int fd, const QString& path, QByteArray& buffer) {
    const qsizetype head = readAtMost(fd, buffer.data(), kBlock, 0, path);
    TextEncoding encoding;
    if (wordFileHeadEncoding(QByteArrayView(buffer.constData(), head), encoding)) {
        return encoding;
    }
    MarklessEncoding markless;
    qint64 offset = 0;
    for (qsizetype n = head;;) {
        markless.feed(QByteArrayView(buffer.constData(), n));
        offset += n;
        if (n < kBlock || !markless.stillOpen()) {
            break;
        }
        n = readAtMost(fd, buffer.data(), kBlock, offset, path);
    }
    return markless.encoding();
}

// The words of the open file, a block at a time; `read` counts its bytes.
ImportedWords linesOf(int fd, const QString& path, TextEncoding encoding, ImportProgress* progress,
                      qint64& read) {
    ImportedWords taken;
    if (isUtf16(encoding)) {
        // A UTF-16 file, rare and small, is converted whole.
        const QByteArray file = readToEnd(fd, path);
        read = file.size();
        const QByteArray lines = toLineBytes(file, encoding);
        const QByteArrayView all(lines);
        for (qsizetype at = 0; at < all.size();) {
            const Line line = lineFrom(all, at);
            takeLine(decodeLine(all.sliced(at, line.end - at), encoding), taken);
            at = line.next;
        }
        report(progress, read);
        return taken;
    }
    QByteArray buffer(kBlock, Qt::Uninitialized);
    QByteArray open;  // the bytes of a line that goes on in the next block
    bool afterCr = false;
    qint64 offset = bomSize(encoding);
    for (;;) {
        const qsizetype n = readAtMost(fd, buffer.data(), kBlock, offset, path);
        offset += n;
        const QByteArrayView block(buffer.constData(), n);
        // An LF that starts the block ends the CR LF the block before ended in.
        qsizetype at = afterCr && !block.isEmpty() && block.front() == '\n' ? 1 : 0;
        afterCr = false;
        while (at < block.size()) {
            const Line line = lineFrom(block, at);
            if (line.end == block.size()) {
                open.append(block.sliced(at));
                break;  // the line goes on in the next block
            }
            const QByteArrayView bytes = block.sliced(at, line.end - at);
            if (open.isEmpty()) {
                takeLine(decodeLine(bytes, encoding), taken);
            } else {
                open.append(bytes);
                takeLine(decodeLine(open, encoding), taken);
                open.clear();
            }
            // A CR that ends the block may be the first half of a CR LF.
            afterCr = line.end == block.size() - 1 && block[line.end] == '\r';
            at = line.next;
        }
        report(progress, offset);
        if (n < kBlock) {
            break;
        }
    }
    if (!open.isEmpty()) {
        takeLine(decodeLine(open, encoding), taken);
    }
    read = offset;
    return taken;
}

QString count(const QString& what, qsizetype n) {
    return what + QStringLiteral(": ") + QString::number(n);
}

}  // namespace

void takeWord(QStringView text, QStringView hint, ImportedWords& taken) {
    // A letter copied with its mark kept apart is the letter the keyboard has.
    const QString whole = rules::composed(text.toString());
    QStringView line(whole);
    // Marks left at the start of text copied from files, one per file joined on, are no
    // characters of the word, as blanks around it are not.
    while (!line.isEmpty() && (line.front() == QChar(0xFEFF) || line.front().isSpace())) {
        line = line.sliced(1);
    }
    line = line.trimmed();
    const QString cleanHint = hints::cleanHint(hint);
    if (line.isEmpty()) {
        // A hint with no word before it is a line that gives no word, not an empty one.
        ++(cleanHint.isEmpty() ? taken.empty : taken.notLetters);
        return;
    }
    if (!std::all_of(line.begin(), line.end(), rules::isWordLetter)) {
        ++taken.notLetters;
        return;
    }
    if (!std::all_of(line.begin(), line.end(), rules::isKeyboardLetter)) {
        ++taken.notOnKeyboard;
        return;
    }
    if (line.size() > rules::kMaxWordLength) {
        ++taken.tooLong;
        return;
    }
    const QString word = polishUpper(line.toString());
    if (!cleanHint.isEmpty()) {
        taken.hints.insert(word, cleanHint);
    }
    taken.words.append(word);
}

bool holdsSeveralLines(QStringView text) {
    // A second line starts where the first one's end is not the end of the text.
    return lineIn(text, 0).next < text.size();
}

QString textSizeProblem(QStringView text, qint64 limit) {
    // The size the text would have as a UTF-8 file, counted without making one.
    qint64 bytes = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        bytes += u < 0x80 ? 1 : u < 0x800 || QChar::isSurrogate(u) ? 2 : 3;
    }
    if (bytes <= limit) {
        return {};
    }
    return QStringLiteral(
               "Tekst jest za duży, aby był listą wyrazów (ponad %1 MB) !!!\r\rNie dodano żadnego "
               "wyrazu.")
        .arg(limit / (1024 * 1024));
}

ImportedWords fromText(QStringView text, ImportProgress* progress) {
    ImportedWords taken;
    qsizetype reported = 0;
    for (qsizetype at = 0; at < text.size();) {
        const Line line = lineIn(text, at);
        takeLine(text.sliced(at, line.end - at), taken);
        at = line.next;
        if (at - reported >= kBlock) {
            reported = at;
            report(progress, at);
        }
    }
    report(progress, text.size());
    return taken;
}

ImportedWords fromFile(const QString& path, ImportProgress* progress, const FileReading& reading) {
    if (kvtml::isVocabularyFile(path)) {
        return kvtml::fromFile(path, progress);
    }
    const auto pause = [&](int attempt) {
        if (reading.pause) {
            reading.pause(attempt);
        } else {
            QThread::msleep(250);
        }
    };
    // A file another program still writes is read again until it stays as it is while it is
    // read, and, if it had changed just before, over a pause after that too.
    for (int attempt = 1; attempt <= reading.attempts; ++attempt) {
        const FileDescriptor file = openRegular(path);
        const FileLook before = lookAt(file.get(), path);
        checkSize(path, before.size);
        QByteArray buffer(kBlock, Qt::Uninitialized);
        const TextEncoding encoding = encodingOf(file.get(), path, buffer);
        buffer = QByteArray();
        qint64 read = 0;
        ImportedWords taken = linesOf(file.get(), path, encoding, progress, read);
        checkSize(path, read);
        const FileLook after = lookAt(file.get(), path);
        if (before != after || read != after.size) {
            // Changed while it was read: read again after a while, unless that was the last read.
            if (attempt < reading.attempts) {
                pause(attempt);
            }
            continue;
        }
        if (!changedLately(after)) {
            return taken;
        }
        pause(attempt);
        if (lookAt(file.get(), path) == after) {
            return taken;
        }
    }
    throw readError(path, QStringLiteral("plik wciąż się zmienia, inny program jeszcze go zapisuje; upuść go "
                                         "ponownie, gdy zapis się skończy"));
}

qsizetype alreadyInCategory(const WordList& category, const ImportedWords& taken) {
    if (taken.words.isEmpty()) {
        return 0;
    }
    WordBatch words = taken.words;
    WordList::sortBatch(words);
    // Both in the list's order, where words equal as played (equal but for letter case) stand
    // in one run of entries the order takes for equal: one walk over both counts every word
    // found in the category or given by an earlier line, with nothing held but a run.
    const PolishOrder order;
    const qsizetype n = words.size();
    const qsizetype held = category.count();
    qsizetype repeats = 0;
    qsizetype j = 0;
    for (qsizetype i = 0; i < n;) {
        const QString first = words.inOrder(i);
        qsizetype end = i + 1;
        while (end < n && order.compare(words.inOrder(end), first) == 0) {
            ++end;
        }
        while (j < held && order.less(category.at(j), first)) {
            ++j;
        }
        QSet<QString> seen;
        for (qsizetype k = j; k < held; ++k) {
            const QString entry = category.at(k);
            if (order.compare(entry, first) != 0) {
                break;
            }
            seen.insert(rules::wordAsPlayed(entry));
        }
        for (qsizetype k = i; k < end; ++k) {
            const QString word = words.inOrder(k);
            if (seen.contains(word)) {
                ++repeats;
            } else {
                seen.insert(word);
            }
        }
        i = end;
    }
    return repeats;
}

QString categoryNameOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place starts no extension: ".txt" stays whole, while "a.b.txt" gives "a.b".
    return dot > 0 ? name.first(dot) : name;
}

QString resultText(const ImportedWords& taken, qsizetype added, qsizetype repeated) {
    const QString first =
        added > 0 ? count(QStringLiteral("Dodano do kategorii wyrazów"), added) + QStringLiteral(" !!!")
                  : QStringLiteral("Nie dodano żadnego wyrazu !!!");
    QString second;
    if (added > 0 && repeated > 0) {
        // Added all the same, as a word typed again is: the teacher learns what is now there twice.
        second = count(QStringLiteral("Spośród nich już były w kategorii (dodano je ponownie)"), repeated) +
                 QStringLiteral(". ");
    }
    if (taken.skipped() == 0) {
        second += added > 0 ? QStringLiteral("Żaden wiersz nie został pominięty.")
                            : QStringLiteral("Tekst nie zawiera żadnego wiersza.");
    } else {
        QStringList why;
        if (taken.tooLong > 0) {
            why.append(count(QStringLiteral("za długie (ponad %1 liter)").arg(rules::kMaxWordLength),
                             taken.tooLong));
        }
        if (taken.notLetters > 0) {
            why.append(count(QStringLiteral("ze znakami, które nie są literami"), taken.notLetters));
        }
        if (taken.notOnKeyboard > 0) {
            why.append(
                count(QStringLiteral("z literą Q, V lub X (litery, których nie ma na klawiaturze gry)"),
                      taken.notOnKeyboard));
        }
        if (taken.empty > 0) {
            why.append(count(QStringLiteral("puste"), taken.empty));
        }
        second += count(QStringLiteral("Pominięto wierszy"), taken.skipped()) + QStringLiteral(" – ") +
                  why.join(QStringLiteral(", ")) + u'.';
    }
    return first + QStringLiteral("\r\r") + second;
}

}  // namespace wordimport
}  // namespace quellmar
