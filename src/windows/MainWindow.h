#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "game/Rules.h"

class QLabel;
class QMenu;

namespace quellmar {

class Announcer;
class BevelPanel;
class GameModel;
class GameNarration;
class GameSession;
struct GuessOutcome;
class HintPanel;
class Picture;
class FlatButton;

// The main window: toolbar, category panel, keyboard, letter strip, end panel and the gallows.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 721;
    static constexpr int kClientHeight = 378;

    // `session` is the game in progress, which this window shows and forwards the player's
    // clicks to.
    MainWindow(GameModel& model, GameSession& session);
    ~MainWindow() override;

    // Disabling blocks every mouse and key input but leaves the window drawn as it is.
    void setInputEnabled(bool enabled);
    bool inputEnabled() const { return m_inputEnabled; }

    // Handlers, bound to the controls.
    void startNewGame();                   // "Nowa gra", "Tak"
    void showAbout();                      // "About"
    void openCategoryEditor();             // "Kategorie"
    void showOptions();                    // "Opcje"
    void quit();                           // "Zakończ", "NIE"/"OK"
    void showHelp();                       // the toolbar's "?" and F1 (WindowSet binds F1)
    void guessLetter(FlatButton* sender);  // the 32 letter buttons
    // A letter typed on the physical keyboard guesses as a click on its button would, while a
    // game is being played; true when the text was taken as a letter.
    bool typeLetter(const QString& text);
    // A tool window has closed: the input comes back.
    void onToolClosed();
    // A click on the category heading or name: the menu of what to play opens below it.
    void openCategoryMenu();
    // "Wyniki…" in that menu: the player's record opens over this window.
    void showRecord();

    // A guess with a keyboard letter, as a click on its button makes it.
    void checkLetter(const QString& letter);

    const GameSession& session() const { return m_session; }
    FlatButton* letterButton(const QString& letter) const;

    // Controls; each one's object name is its member name.
    BevelPanel* picturePanel = nullptr;
    BevelPanel* toolbar = nullptr;
    BevelPanel* categoryPanel = nullptr;
    BevelPanel* keyboard = nullptr;
    BevelPanel* letterStrip = nullptr;
    BevelPanel* endPanel = nullptr;
    BevelPanel* slotCover = nullptr;
    // Below the letters while the category of the word in play holds hints.
    HintPanel* hintPanel = nullptr;
    std::array<BevelPanel*, rules::kMaxWordLength> letterSlots{};  // left to right
    FlatButton* newGameButton = nullptr;
    FlatButton* aboutButton = nullptr;
    FlatButton* categoriesButton = nullptr;
    FlatButton* optionsButton = nullptr;
    FlatButton* quitButton = nullptr;
    FlatButton* helpButton = nullptr;  // a small "?" in the toolbar's right margin
    FlatButton* yesButton = nullptr;
    FlatButton* noButton = nullptr;
    std::array<FlatButton*, rules::kLetterCount> letterButtons{};  // keyboard order
    QLabel* categoryHeading = nullptr;
    QLabel* categoryName = nullptr;
    QWidget* categoryChoice = nullptr;  // over the heading and the name: the keyboard's way to the menu
    QLabel* wordLengthLabel = nullptr;
    QLabel* remainingLabel = nullptr;
    QLabel* missesLabel = nullptr;
    QLabel* endMessage = nullptr;
    QLabel* endWord = nullptr;
    QLabel* endQuestion = nullptr;
    Picture* gallowsPicture = nullptr;
    std::array<Picture*, rules::kMaxMisses> stagePictures{};  // stagePictures[k - 1] appears at the k-th miss
    Picture* winPicture = nullptr;
    QMenu* categoryMenu = nullptr;       // "Wszystkie kategorie" and each category
    Announcer* announcer = nullptr;      // says what changed to a screen reader
    GameNarration* narration = nullptr;  // what it says; F2 asks for the whole state

  Q_SIGNALS:
    // The player asked for a tool window; it opens over this one, which waits meanwhile.
    void helpWanted();
    void aboutWanted();
    void categoryEditorWanted();
    void optionsWanted();
    void recordWanted();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void buildToolbar();
    void addHelpButton();
    void buildCategoryPanel();
    void buildKeyboard();
    void buildLetterStrip();
    void buildEndPanel();
    void buildPictures();
    // What the session tells, shown.
    void resetBoard();
    void showWord(const QString& word);
    void showGuess(const GuessOutcome& outcome);
    // The end panel, the keyboard and the toolbar as the session's state has them.
    void showState();
    // Names the slots and the letter strip for a screen reader after every change of the word.
    void describeWord();
    // The letter case and the form of address as the model's switches have them now.
    void showForms();
    // The notice of a damaged settings file and the stored music, once the window is drawn.
    void startMusicWithTheWindow();

    GameModel& m_model;
    GameSession& m_session;
    bool m_inputEnabled = true;
};

}  // namespace quellmar
