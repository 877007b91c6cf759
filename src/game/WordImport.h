#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace quellmar {

// Words brought into a category in one step, from pasted text or a dropped text file. Each line
// is one word, read by the rules of a typed word: only word letters, turned into upper case, at
// most 17 of them. Blanks around a line do not count; a line that breaks a rule is skipped and
// counted by why.
struct ImportedWords {
    QStringList words;         // in the order of the text
    qsizetype tooLong = 0;     // more letters than a word may have
    qsizetype notLetters = 0;  // a character that is no word letter, a blank inside included
    qsizetype empty = 0;       // nothing but blanks

    qsizetype skipped() const { return tooLong + notLetters + empty; }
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
// The words of the lines of a text file, in any encoding a word file may have (Windows-1250,
// UTF-8 with or without a mark, UTF-16). Throws FileError with the reason in Polish.
ImportedWords fromFile(const QString& path);

// What a category made from a file is called: the file's name without its last extension.
QString categoryNameOf(const QString& path);

// The notice after words were brought in: how many were added, how many lines were skipped
// and why. Two sentences separated by two carriage returns, like every editor notice.
QString resultText(const ImportedWords& taken, qsizetype added);

}  // namespace wordimport
}  // namespace quellmar
