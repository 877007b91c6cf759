#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>
#include <optional>

class QDateTime;

namespace quellmar {

class DrawRandom;

// A word the player lost, and how it has gone since.
struct LostWord {
    QString word;
    QDate lost;          // the day of the latest loss
    int rightSince = 0;  // right guesses since that loss
};

// One category's games, by its word file's name.
struct CategoryRecord {
    int won = 0;
    int lost = 0;
    QList<LostWord> lostWords;  // oldest loss first; each word once
};

// A word to practise and the word file it was lost in.
struct PracticeWord {
    QString file;
    QString word;
    bool operator==(const PracticeWord&) const = default;
};

// The player's own record: per category the games won and lost, and the words lost with the day,
// kept in one small UTF-8 text file of its own (format below) that nothing sends anywhere.
//
// Every change reads the file afresh and replaces it atomically under a lock on its folder, as
// the settings key does, so two running copies of the game keep each other's games. A file that
// is not a record (its first line is not the header, or a line no reader takes) is renamed beside
// itself with the date ("Wyniki.txt.2027-01-03", with the time when that name is taken too) and
// the record starts empty; it is never deleted.
//
// The format, one entry a line, fields separated by a tab, a line ending in LF:
//   Quellmar-Wyniki 1
//   K <tab> FILE <tab> WON <tab> LOST            a category's games (FILE: the word file's name)
//   S <tab> FILE <tab> WORD <tab> DATE <tab> N   a word lost in FILE on DATE (yyyy-MM-dd), guessed
//                                                right N times since
// A tab, a line break or a backslash in FILE is written \t, \n, \\. Empty lines and lines starting
// with "#" are skipped.
class PlayerRecord {
  public:
    // Right guesses after which a lost word leaves the practice.
    static constexpr int kRightToLeave = 2;
    static inline const QString kFileName = QStringLiteral("Wyniki.txt");
    static inline const QString kHeader = QStringLiteral("Quellmar-Wyniki 1");

    explicit PlayerRecord(QString filePath);
    const QString& filePath() const { return m_filePath; }

    // At start-up: a file that is no record is kept aside (see above). Returns its new name, or
    // none when nothing was moved.
    std::optional<QString> keepAsideIfDamaged(const QDateTime& now) const;

    // What the file holds; empty when it is missing or no record. Throws FileError when it
    // cannot be read.
    QMap<QString, CategoryRecord> read() const;

    // A game ended in the category `file`: a loss counts and puts the word (back) into the
    // practice; a win counts, and a right guess of a lost word brings it nearer to leaving.
    // Throws FileError when the record cannot be saved.
    void addGame(const QString& file, const QString& word, bool won, const QDate& day) const;
    // Forgets everything: the file is removed.
    void clear() const;

    // The words still to practise: lost and guessed right fewer than kRightToLeave times since.
    static QList<PracticeWord> practiceWords(const QMap<QString, CategoryRecord>& record);

    // The text of the file for `record`, and back; parse gives none for a text that is no record.
    static QByteArray format(const QMap<QString, CategoryRecord>& record);
    static std::optional<QMap<QString, CategoryRecord>> parse(const QByteArray& bytes);

  private:
    QString m_filePath;
};

// The practice's draw: one of `words` that the keyboard can finish, at random, never the word
// just played while there is another; the word just played when it is the only one; none when
// nothing is left. `seed` seeds `random` first, as the word draw does with its clock.
std::optional<PracticeWord> drawPracticeWord(const QList<PracticeWord>& words, const QString& previousWord,
                                             std::uint32_t seed, DrawRandom& random);

}  // namespace quellmar
