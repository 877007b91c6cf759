#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "model/GameSession.h"

namespace quellmar {

class Game;

// What the gallows pictures show, in words, for a screen reader.
namespace drawing {
// The empty gallows that every game starts from.
const QString& gallowsDescription();
// The piece of the figure added at the `stage`-th miss, 1 to rules::kMaxMisses.
const QString& stageDescription(int stage);
// The figure standing free after a win.
const QString& winDescription();
}  // namespace drawing

// The three statistics as the category panel shows them and a screen reader says them.
namespace statistics {
QString wordLength(qsizetype letters);  // "Hasło ma liter: N"
QString remaining(int letters);         // "Pozostało: N"
QString misses(int count);              // "Błędy: N/13"
}  // namespace statistics

// What a screen reader says as the game goes on: for each change a sighted player sees (a new
// game, a hit, a miss, the end) one text in the words the window shows, and the whole state of
// the game whenever the player asks for it.
class GameNarration : public QObject {
    Q_OBJECT
  public:
    explicit GameNarration(const GameSession& session, QObject* parent = nullptr);

    // The category, the word as it stands, the misses and the letters tried; what the end panel
    // says once a game is over or before the first one.
    QString wholeState() const;

    // The word as the letter strip shows it: "Hasło: " and each letter found, a "_" for each one
    // still hidden.
    static QString wordAsShown(const Game& game);

  Q_SIGNALS:
    // One event's whole text, ready to be spoken.
    void told(const QString& text);

  private:
    void onReset();
    void onWordLaidOut(const QString& word);
    void onGuessed(const GuessOutcome& outcome);
    void onStateChanged(GameSession::State state);
    // The end panel's texts, without the blanks that place them.
    QString endPanelText() const;
    QString lettersTried() const;

    const GameSession& m_session;
    QString m_category;     // the last one the draw named
    QStringList m_pending;  // a game's last guess, told with its end
};

}  // namespace quellmar
