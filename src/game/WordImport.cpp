#include "game/WordImport.h"

#include <QFileInfo>

#include "categories/WordFile.h"
#include "files/SafeRead.h"
#include "files/SystemReasons.h"
#include "game/Rules.h"
#include "text/Errors.h"
#include "text/PolishText.h"
#include "text/TextLines.h"

namespace quellmar {

void ImportedWords::append(const ImportedWords& more) {
    words.append(more.words);
    tooLong += more.tooLong;
    notLetters += more.notLetters;
    empty += more.empty;
}

namespace wordimport {
namespace {

void takeLine(QStringView line, ImportedWords& taken) {
    // A mark left at the start of text copied from a file is no character of the word.
    if (line.startsWith(QChar(0xFEFF))) {
        line = line.sliced(1);
    }
    line = line.trimmed();
    if (line.isEmpty()) {
        ++taken.empty;
        return;
    }
    for (QChar c : line) {
        if (!rules::isWordLetter(c)) {
            ++taken.notLetters;
            return;
        }
    }
    if (line.size() > rules::kMaxWordLength) {
        ++taken.tooLong;
        return;
    }
    taken.words.append(polishUpper(line.toString()));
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

// A UTF-16 file, rare and small, is converted whole.
ImportedWords fromUtf16File(const QString& path, TextEncoding encoding, ImportProgress* progress) {
    const QByteArray file = readWholeFile(path);
    const QByteArray lines = toLineBytes(file, encoding);
    ImportedWords taken;
    const QByteArrayView all(lines);
    for (qsizetype at = 0; at < all.size();) {
        const Line line = lineFrom(all, at);
        takeLine(decodeLine(all.sliced(at, line.end - at), encoding), taken);
        at = line.next;
    }
    report(progress, file.size());
    return taken;
}

QString count(const QString& what, qsizetype n) {
    return what + QStringLiteral(": ") + QString::number(n);
}

}  // namespace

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

ImportedWords fromFile(const QString& path, ImportProgress* progress) {
    const QFileInfo info(path);
    if (info.isFile() && info.size() > kMaxFileBytes) {
        throw readError(path, QStringLiteral("plik jest za duży, aby był listą wyrazów (ponad %1 MB)")
                                  .arg(kMaxFileBytes / (1024 * 1024)));
    }
    // The encoding is settled by the same reading the draw makes, a block at a time.
    const TextEncoding encoding = WordFileLines(path).encoding();
    if (isUtf16(encoding)) {
        return fromUtf16File(path, encoding, progress);
    }
    const FileDescriptor file = openRegular(path);
    ImportedWords taken;
    QByteArray buffer(kBlock, Qt::Uninitialized);
    QByteArray open;  // the bytes of a line that goes on in the next block
    bool afterCr = false;
    qint64 offset = bomSize(encoding);
    for (;;) {
        const qsizetype n = readAtMost(file.get(), buffer.data(), kBlock, offset, path);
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
    return taken;
}

QString categoryNameOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > 0 ? name.first(dot) : name;
}

QString resultText(const ImportedWords& taken, qsizetype added) {
    const QString first =
        added > 0 ? count(QStringLiteral("Dodano do kategorii wyrazów"), added) + QStringLiteral(" !!!")
                  : QStringLiteral("Nie dodano żadnego wyrazu !!!");
    QString second;
    if (taken.skipped() == 0) {
        second = added > 0 ? QStringLiteral("Żaden wiersz nie został pominięty.")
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
        if (taken.empty > 0) {
            why.append(count(QStringLiteral("puste"), taken.empty));
        }
        second = count(QStringLiteral("Pominięto wierszy"), taken.skipped()) + QStringLiteral(" – ") +
                 why.join(QStringLiteral(", ")) + u'.';
    }
    return first + QStringLiteral("\r\r") + second;
}

}  // namespace wordimport
}  // namespace quellmar
