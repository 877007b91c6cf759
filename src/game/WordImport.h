#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace quellmar {

class WordList;

// Words brought into a category in one step, from pasted text or a dropped text file. Each line
// is one word, read by the rules of a typed word: only the keyboard's letters, composed with
// their marks (rules::composed) and turned into upper case, at most 17 of them. Blanks around a
// line, and byte-order marks before it, do not count; a line that breaks a rule is skipped and
// counted by why. Pasted text and a file's text go through the same rule, line by line.
struct ImportedWords {
    QStringList words;            // in the order of the text
    qsizetype tooLong = 0;        // more letters than a word may have
    qsizetype notLetters = 0;     // a character that is no word letter: a blank inside, a NUL...
    qsizetype notOnKeyboard = 0;  // a word letter the keyboard lacks (Q, V, X)
    qsizetype empty = 0;          // nothing but blanks

    qsizetype skipped() const { return tooLong + notLetters + notOnKeyboard + empty; }
    void append(const ImportedWords& more);
};

namespace wordimport {

// Largest file taken as a word list: more than any list a teacher keeps, and still read at once.
inline constexpr qint64 kMaxFileBytes = 256 * 1024 * 1024;

// Whether `text` holds more than one line: CR LF, LF or CR end a line, and an end at the very
// end of the text starts no line of its own.
bool holdsSeveralLines(QStringView text);

// The words of the lines of `text`.
ImportedWords fromText(QStringView text);
// How a file that another program may still be writing is read: a read during which its size
// or time changed is made again, and so is one of a file changed a moment ago once a pause
// showed it went on changing; after `attempts` reads it is refused. `pause` waits before a
// look again (tests put in one that changes the file instead of waiting).
struct FileReading {
    int attempts = 4;
    std::function<void(int attempt)> pause;  // empty: a short wait
};

// The words of the lines of a text file, in any encoding a word file may have (Windows-1250,
// UTF-8 with or without a mark, UTF-16). The file is read whole: a NUL is a character of its
// line, which is skipped as a pasted one would be. Throws FileError with the reason in Polish,
// also when the file is still being written.
ImportedWords fromFile(const QString& path, const FileReading& reading = {});

// What a category made from a file is called: the file's name without its last extension.
QString categoryNameOf(const QString& path);

// How many of the words would find their equal in `category` when added one by one: a word
// the category holds (in any letter case) or one an earlier line of the list gave. Each word is
// looked up in the sorted list, or the list is read once where that is less work.
qsizetype alreadyInCategory(const WordList& category, const ImportedWords& taken);

// The notice after words were brought in: how many were added, how many of those the category
// held already (`repeated`), how many lines were skipped and why. Two sentences separated by two
// carriage returns, like every editor notice.
QString resultText(const ImportedWords& taken, qsizetype added, qsizetype repeated = 0);

}  // namespace wordimport
}  // namespace quellmar
