#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>

#include "categories/WordBatch.h"

namespace quellmar {

// Words brought into a category in one step, from pasted text or a dropped text file. Each line
// is one word, read by the rules of a typed word: only word letters, turned into upper case, at
// most 17 of them. Blanks around a line do not count; a line that breaks a rule is skipped and
// counted by why.
struct ImportedWords {
    WordBatch words;           // in the order of the text
    qsizetype tooLong = 0;     // more letters than a word may have
    qsizetype notLetters = 0;  // a character that is no word letter, a blank inside included
    qsizetype empty = 0;       // nothing but blanks

    qsizetype skipped() const { return tooLong + notLetters + empty; }
    void append(const ImportedWords& more);
};

// How far a reading has come, and whether it should stop, shared with another thread.
struct ImportProgress {
    std::atomic<qint64> done{0};  // bytes read, of a file or of text
    std::atomic<qint64> base{0};  // bytes of the files read before it, for the reader's caller
    std::atomic<bool> cancelled{false};
};
// Thrown by a reading whose ImportProgress was cancelled.
struct ImportCancelled {};

namespace wordimport {

// Largest file taken as a word list: more than any list a teacher keeps, and still read at once.
inline constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;

// Whether `text` holds more than one line: CR LF, LF or CR end a line, and an end at the very
// end of the text starts no line of its own.
bool holdsSeveralLines(QStringView text);

// A pasted or dragged text larger than a file may be (`limit` bytes as UTF-8): the notice that
// says so, empty when it is not.
QString textSizeProblem(QStringView text, qint64 limit = kMaxFileBytes);

// The words of the lines of `text`. `progress`, if given, counts its UTF-16 units, and a
// cancel throws ImportCancelled.
ImportedWords fromText(QStringView text, ImportProgress* progress = nullptr);
// The words of the lines of a text file, in any encoding a word file may have (Windows-1250,
// UTF-8 with or without a mark, UTF-16), every line of it, a NUL being a character of its line.
// The file is read a block at a time. Throws FileError with the reason in Polish; `progress`,
// if given, counts its bytes, and a cancel throws ImportCancelled.
ImportedWords fromFile(const QString& path, ImportProgress* progress = nullptr);

// What a category made from a file is called: the file's name without its last extension.
QString categoryNameOf(const QString& path);

// The notice after words were brought in: how many were added, how many lines were skipped
// and why. Two sentences separated by two carriage returns, like every editor notice.
QString resultText(const ImportedWords& taken, qsizetype added);

}  // namespace wordimport
}  // namespace quellmar
