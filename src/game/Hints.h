#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>

namespace quellmar {

// The hints a teacher wrote for the words of one category, kept in a file of their own beside
// the word file so that the word file stays a plain list of words for every reader of it.
//
// The file is UTF-8 with LF line ends: a line "WORD<TAB>hint" for each word with a hint (the
// word as played), and one line "!bez-kosztu-po-błędach<TAB>N" for the misses after which
// asking is free. Lines starting with "#" are notes for a person reading it; every other line
// that does not fit is skipped, so a damaged file loses only its damaged lines.
struct CategoryHints {
    // A child asking for a hint before this many misses pays one miss for it; from then on it is
    // free. Never more than 12, so that asking can never lose a game.
    static constexpr int kDefaultFreeAfter = 3;
    static constexpr int kMaxFreeAfter = 12;

    QHash<QString, QString> byWord;  // the word as played -> its hint
    int freeAfterMisses = kDefaultFreeAfter;

    bool isEmpty() const { return byWord.isEmpty(); }
    // The hint of `word` in any letter case, empty when it has none.
    QString hintOf(const QString& word) const;
    // Sets the hint of `word` (cleaned, see cleanHint); an empty one removes it.
    void setHint(const QString& word, const QString& hint);
    void setFreeAfter(int misses);
    friend bool operator==(const CategoryHints&, const CategoryHints&) = default;
};

namespace hints {

// The longest hint, in characters: a line a child reads at a glance.
inline constexpr qsizetype kMaxHintLength = 120;
// A hint file larger than this is not read (as if there were none): no real category's hints
// come near it, and a huge file never holds the game up.
inline constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

// The hint file of the word file `wordFile` ("zwierzeta.kat" -> "zwierzeta.kat.podpowiedzi"):
// never a name ending in ".kat", so the catalogue scan never takes it for a category.
QString fileNameFor(const QString& wordFile);

// A hint as it is kept: line ends, tabs and other control characters become blanks, runs of
// blanks one blank, no blank at either end, at most kMaxHintLength characters (never half a
// surrogate pair).
QString cleanHint(QStringView hint);

CategoryHints parse(QByteArrayView bytes);
QByteArray serialize(const CategoryHints& hints);

// The hints in the file at `path`: none when it is missing, unreadable, no regular file or
// larger than kMaxFileBytes.
CategoryHints read(const QString& path);
// Writes `hints` atomically to `path`, or removes the file when there are none and the free
// count is the default. Throws FileError when it cannot.
void write(const QString& path, const CategoryHints& hints);

}  // namespace hints
}  // namespace quellmar
