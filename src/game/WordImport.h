#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <atomic>
#include <functional>

#include "categories/WordBatch.h"

namespace quellmar {

class WordList;

// Words brought into a category in one step, from pasted text or a dropped text file. Each line
// is one word, read by the rules of a typed word: only the keyboard's letters, composed with
// their marks (rules::composed) and turned into upper case, at most 17 of them. Blanks around a
// line, and byte-order marks before it, do not count; a line that breaks a rule is skipped and
// counted by why. Pasted text and a file's text go through the same rule, line by line.
//
// A line may carry a hint after its word: "WORD<TAB>hint" (cells copied from a spreadsheet) or
// "WORD;hint" (a spreadsheet saved as CSV with a Polish locale, whose list separator is ';').
// Both are taken: a word never holds a tab or a semicolon, so the first of them ends the word
// and the rest of the line is its hint.
struct ImportedWords {
    WordBatch words;                // in the order of the text
    QHash<QString, QString> hints;  // a word (as in `words`) -> its hint; the last line's wins
    qsizetype tooLong = 0;          // more letters than a word may have
    qsizetype notLetters = 0;       // a character that is no word letter: a blank inside, a NUL...
    qsizetype notOnKeyboard = 0;    // a word letter the keyboard lacks (Q, V, X)
    qsizetype empty = 0;            // nothing but blanks
    // How many of the words the category they go to held already (alreadyInCategory), once
    // counted while the list was read; -1 before.
    qsizetype repeated = -1;

    qsizetype skipped() const { return tooLong + notLetters + notOnKeyboard + empty; }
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

// How a file that another program may still be writing is read: a read during which its size
// or time changed is made again, and so is one of a file changed a moment ago once a pause
// showed it went on changing; after `attempts` reads it is refused. `pause` waits before a
// look again (tests put in one that changes the file instead of waiting).
struct FileReading {
    int attempts = 4;
    std::function<void(int attempt)> pause;  // empty: a short wait
};

// The words of the lines of a text file, in any encoding a word file may have (Windows-1250,
// UTF-8 with or without a mark, UTF-16), every line of it: a NUL is a character of its line,
// which is skipped as a pasted one would be. The file is read a block at a time. Throws
// FileError with the reason in Polish, also when the file is still being written; `progress`,
// if given, counts its bytes, and a cancel throws ImportCancelled.
ImportedWords fromFile(const QString& path, ImportProgress* progress = nullptr,
                       const FileReading& reading = {});
inline ImportedWords fromFile(const QString& path, const FileReading& reading) {
    return fromFile(path, nullptr, reading);
}

// How many of the words would find their equal in `category` when added one by one: a word
// the category holds (in any letter case) or one an earlier line of the list gave. Each word is
// looked up in the sorted list, or the list is read once where that is less work.
qsizetype alreadyInCategory(const WordList& category, const ImportedWords& taken);

// What a category made from a file is called: the file's name without its last extension.
QString categoryNameOf(const QString& path);

// The notice after words were brought in: how many were added, how many of those the category
// held already (`repeated`), how many lines were skipped and why. Two sentences separated by two
// carriage returns, like every editor notice.
QString resultText(const ImportedWords& taken, qsizetype added, qsizetype repeated = 0);

// Takes one line's word and hint into `taken` by the rules above: what a line of a text gives,
// and what an entry of a vocabulary file gives (game/KvtmlImport.h).
void takeWord(QStringView word, QStringView hint, ImportedWords& taken);

}  // namespace wordimport
}  // namespace quellmar
