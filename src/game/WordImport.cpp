/*
 * Turns pasted text or a file into upper-case words ready for a category, counting each rejected
 * line under one reason. Text and files differ in how they are read and decoded; the lines of both
 * then pass through takeLine, which fills one ImportedWords. Results from several sources can be
 * merged with append, and resultText puts the totals into words.
 */
#include "game/WordImport.h"

#include <QFileInfo>

#include "categories/WordFile.h"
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
    // Trimmed after the mark is gone: U+FEFF is not white space and would shield the blanks behind
    // it.
    line = line.trimmed();
    if (line.isEmpty()) {
        ++taken.empty;
        return;
    }
    for (QChar c : line) {
        if (!rules::isWordLetter(c)) {
            // The first broken rule settles the reason: a line of 20 characters with a digit among
            // them counts here and not as too long, so skipped() counts no line twice.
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

// Calls `visit` with each line of `text`, found by the game's one line rule on its UTF-8 bytes,
// where CR and LF are single bytes as in every file the game reads.
template <typename Visit>
void forEachLine(QStringView text, Visit visit) {
    const QByteArray bytes = text.toUtf8();
    const QByteArrayView all(bytes);
    for (qsizetype at = 0; at < all.size();) {
        const Line line = lineFrom(all, at);
        // The slice stops at end, which leaves the line ending out; moving on to next then steps
        // over it.
        visit(QString::fromUtf8(all.sliced(at, line.end - at)));
        at = line.next;
    }
}

QString count(const QString& what, qsizetype n) {
    return what + QStringLiteral(": ") + QString::number(n);
}

}  // namespace

bool holdsSeveralLines(QStringView text) {
    // A second line starts where the first one's end is not the end of the text.
    const QByteArray bytes = text.toUtf8();
    // For "a", LF, "b" next is 2 of 3 bytes, so a second line follows; for "a", LF it is 2 of 2,
    // so none does.
    return lineFrom(bytes, 0).next < bytes.size();
}

ImportedWords fromText(QStringView text) {
    ImportedWords taken;
    forEachLine(text, [&taken](const QString& line) { takeLine(line, taken); });
    return taken;
}

ImportedWords fromFile(const QString& path) {
    const QFileInfo info(path);
    // Tested before any of the file is read. A path that is no regular file passes here and is
    // left to readWordFileText.
    if (info.isFile() && info.size() > kMaxFileBytes) {
        throw readError(path, QStringLiteral("plik jest za duży, aby był listą wyrazów (ponad %1 MB)")
                                  .arg(kMaxFileBytes / (1024 * 1024)));
    }
    const WordFileText file = readWordFileText(path);
    ImportedWords taken;
    const QByteArrayView all(file.lines);
    for (qsizetype at = 0; at < all.size();) {
        const Line line = lineFrom(all, at);
        takeLine(decodeLine(all.sliced(at, line.end - at), file.encoding), taken);
        at = line.next;
    }
    return taken;
}

QString categoryNameOf(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place starts no extension: ".txt" stays whole, while "a.b.txt" gives "a.b".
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
        // Reasons with a zero count are left out. As skipped() is not zero here, at least one
        // remains to follow the dash.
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
