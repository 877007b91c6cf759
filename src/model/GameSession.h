#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <memory>

#include "game/Game.h"
#include "game/Hints.h"
#include "game/WordDraw.h"

namespace quellmar {

class GameModel;
class SoundEffects;

// The game in progress beneath the main window: it draws the words, answers the guesses and
// decides when a game is won or lost, what the end panel says and when a sound plays. The main
// window shows its state and forwards the player's clicks; nothing here reads a widget.
class GameSession : public QObject {
    Q_OBJECT
  public:
    enum class State {
        Start,    // before the first game: the panel asks for "Nowa gra"
        Playing,  // a word is laid out and the letters play
        NoWord,   // the draw failed with an error: no word, no letters until the next game
        Won,
        Lost,
        NoCategories,  // no game can be played; see noCategories()
    };
    // Why no game can be played. The panel words them alike but for their indent.
    enum class NoCategories {
        FolderMissing,  // the category folder is gone
        NoneListed,     // the folder holds no word file
        NoWords,        // no category gives a playable word
    };
    // What the end panel says.
    struct EndTexts {
        QString message;
        QString word;
        QString question;
    };

    // `effects` plays the win and loss sounds.
    GameSession(GameModel& model, SoundEffects& effects, Clock clock = systemClock(),
                std::unique_ptr<DrawRandom> random = std::make_unique<MersenneRandom>());
    ~GameSession() override;

    State state() const { return m_state; }
    NoCategories noCategories() const { return m_noCategories; }
    bool isPlaying() const { return m_state == State::Playing; }
    const Game& game() const { return m_game; }
    // The end panel's texts for the state at hand, in the form of address and the letter case the
    // model's switches give.
    EndTexts endTexts() const;

    // "Nowa gra" and "Tak": scans the categories and lays out the next word. A word file that
    // cannot be read throws FileError, leaving the state NoWord.
    void startNewGame();
    // A letter of the keyboard, while a game is played; anything else is ignored, and so is a
    // letter guessed already.
    void guess(const QString& letter);
    bool wasGuessed(const QString& letter) const { return m_guessed.contains(letter); }

    // --- The hint of the word in play, which the teacher wrote in the editor.
    struct HintOffer {
        bool categoryHasHints = false;  // the drawn word's category holds any hint
        bool available = false;         // this word has one and it can be asked for now
        bool shown = false;             // asked for already in this game
        bool free = false;              // asking now costs no miss
        int freeAfter = CategoryHints::kDefaultFreeAfter;
        QString text;  // the hint, once shown
    };
    HintOffer hintOffer() const;
    // The child asks for the hint (F3 or the hint button): it is shown at once, never refused,
    // costing one miss before the category's free count of misses and nothing from then on. The
    // free count is at most 12, so asking never loses a game. False when there was nothing to
    // show (no game in play, no hint, or shown already).
    bool askForHint();

    static inline const QString kWinSound = QStringLiteral("win.wav");
    static inline const QString kLoseSound = QStringLiteral("kill.wav");

  Q_SIGNALS:
    // A new game begins: every guess is forgotten, before its word is drawn.
    void gameReset();
    // The draw names each category it picks.
    void categoryShown(const QString& name);
    void wordLaidOut(const QString& word);
    // A guess, with the letters it revealed or the miss it counted.
    void guessed(const quellmar::GuessOutcome& outcome);
    void stateChanged(quellmar::GameSession::State state);
    // What the hint offer is changed: a new word, a hint shown, a miss that makes it free.
    void hintChanged();
    // The child asked, and the hint is now shown: what a screen reader is to say.
    void hintShown(const QString& hint);
    // The miss a hint cost, which no letter made: shown as a guess's miss is.
    void missCounted(const quellmar::GuessOutcome& outcome);

  private:
    // The hints of the word just laid out, from its category's hint file.
    void takeHints(const QString& word);
    void enter(State state);
    void enterNoCategories(NoCategories why);
    void drawWord();
    void wantSound(const QString& fileName);
    // Lays out the next practice word while the practice is chosen; false when none.
    bool drawPracticeWord();
    void recordGame(bool won);

    GameModel& m_model;
    SoundEffects& m_effects;
    Clock m_clock;
    std::unique_ptr<DrawRandom> m_random;
    Game m_game;
    CategoryHints m_hints;  // of the category of the word at play
    QString m_hint;         // of the word at play
    bool m_hintShown = false;
    State m_state = State::Start;
    QSet<QString> m_guessed;  // the letters of this game's guesses
    NoCategories m_noCategories = NoCategories::FolderMissing;
    QString m_wordFile;  // the word file of the word at play
};

}  // namespace quellmar
