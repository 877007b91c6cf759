#pragma once

#include <QDate>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "game/PlayerRecord.h"

namespace quellmar {

class GameModel;

// The player's record beneath the windows: the games won and lost per category, the words lost,
// and the practice of those words ("Powtórka"), which a new game plays instead of the chosen
// category while the player has chosen it. The administrator's value Record=0 keeps no record
// for anybody: nothing is read or written then, and the practice is never played.
class RecordModel : public QObject {
    Q_OBJECT
  public:
    // `file` holds the record (PlayerRecord); `today` dates the words lost.
    RecordModel(
        GameModel& model, const QString& file,
        std::function<QDate()> today = [] { return QDate::currentDate(); });

    bool isOn() const;
    const QString& filePath() const { return m_record.filePath(); }

    // The notice about a damaged record kept aside at start-up; given once.
    std::optional<QString> takeKeptAsideNotice();

    // What the record holds; empty while it is off. Throws FileError when it cannot be read.
    QMap<QString, CategoryRecord> read() const;
    // The words still to practise, of the categories listed (the folder is scanned).
    QList<PracticeWord> practiceWords() const;

    // The practice is chosen (and stored in the settings) and there is a word to practise. A
    // locked category choice keeps the practice off.
    bool isPracticeChosen() const;
    bool canChoosePractice() const;
    // Throws SettingsError when the choice cannot be stored.
    void choosePractice(bool on);

    // The next practice word while the practice is chosen, of the categories the latest scan
    // listed; none otherwise. When nothing is left
    // to practise, the practice ends and the chosen category plays again.
    std::optional<PracticeWord> drawPractice(const QString& previousWord, std::uint32_t seed,
                                             DrawRandom& random);

    // A game ended with `word` of the category `file`. Throws FileError when it cannot be saved,
    // once until a save succeeds again: the games after it are then lost without a word.
    void addGame(const QString& file, const QString& word, bool won);
    // Forgets every game; throws FileError when the file cannot be removed.
    void clear();

    // The category's name as the menu shows it, for a word file of the record.
    QString categoryName(const QString& file) const;

  Q_SIGNALS:
    void changed();

  private:
    // Those of the categories the latest scan listed.
    QList<PracticeWord> listedPracticeWords() const;

    GameModel& m_model;
    PlayerRecord m_record;
    std::function<QDate()> m_today;
    std::optional<QString> m_keptAside;
    bool m_saveFailed = false;
};

// "Powtórka" with what is left: "Powtórka (1 słowo)", "(3 słowa)", "(5 słów)", or that nothing is.
QString practiceEntryText(qsizetype words);

}  // namespace quellmar
