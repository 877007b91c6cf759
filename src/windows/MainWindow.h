#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "game/Game.h"
#include "game/Rules.h"
#include "game/WordDraw.h"

class QLabel;
class QMenu;

namespace quellmar {

class AudioSystem;
class BevelPanel;
class GameModel;
class MediaPlayer;
class Picture;
class FlatButton;

// The main window: toolbar, category panel, keyboard, letter strip, end panel and the gallows.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 721;
    static constexpr int kClientHeight = 378;

    MainWindow(GameModel& model, AudioSystem& audio, Clock clock = systemClock(),
               std::unique_ptr<DrawRandom> random = std::make_unique<MersenneRandom>());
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
    void guessLetter(FlatButton* sender);  // the 32 letter buttons
    // A letter typed on the physical keyboard guesses as a click on its button would, while a
    // game is being played; true when the text was taken as a letter.
    bool typeLetter(const QString& text);
    // A tool window has closed: the input comes back.
    void onToolClosed();
    // A click on the category heading or name: the menu of what to play opens below it.
    void openCategoryMenu();

    void drawWord();
    void showWord(const QString& word);
    // Names the slots and the letter strip for a screen reader after every change of the word.
    void describeWord();
    void checkLetter(const QString& letter);

    const Game& game() const { return m_game; }
    FlatButton* letterButton(const QString& letter) const;

    // Controls; each one's object name is its member name.
    BevelPanel* picturePanel = nullptr;
    BevelPanel* toolbar = nullptr;
    BevelPanel* categoryPanel = nullptr;
    BevelPanel* keyboard = nullptr;
    BevelPanel* letterStrip = nullptr;
    BevelPanel* endPanel = nullptr;
    BevelPanel* slotCover = nullptr;
    std::array<BevelPanel*, rules::kMaxWordLength> letterSlots{};  // left to right
    FlatButton* newGameButton = nullptr;
    FlatButton* aboutButton = nullptr;
    FlatButton* categoriesButton = nullptr;
    FlatButton* optionsButton = nullptr;
    FlatButton* quitButton = nullptr;
    FlatButton* yesButton = nullptr;
    FlatButton* noButton = nullptr;
    std::array<FlatButton*, rules::kLetterCount> letterButtons{};  // keyboard order
    QLabel* categoryHeading = nullptr;
    QLabel* categoryName = nullptr;
    QLabel* wordLengthLabel = nullptr;
    QLabel* remainingLabel = nullptr;
    QLabel* missesLabel = nullptr;
    QLabel* endMessage = nullptr;
    QLabel* endWord = nullptr;
    QLabel* endQuestion = nullptr;
    Picture* gallowsPicture = nullptr;
    std::array<Picture*, rules::kMaxMisses> stagePictures{};  // stagePictures[k - 1] appears at the k-th miss
    Picture* winPicture = nullptr;
    MediaPlayer* effectPlayer = nullptr;
    QMenu* categoryMenu = nullptr;  // "Wszystkie kategorie" and each category

  Q_SIGNALS:
    // The player asked for a tool window; it opens over this one, which waits meanwhile.
    void aboutWanted();
    void categoryEditorWanted();
    void optionsWanted();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void buildToolbar();
    void buildCategoryPanel();
    void buildKeyboard();
    void buildLetterStrip();
    void buildEndPanel();
    void buildPictures();
    void enterNoCategories(int leadingBlanks);
    void showWin();
    void showLoss();
    void playEffect(const QString& fileName);

    GameModel& m_model;
    bool m_musicPending = true;
    Clock m_clock;
    std::unique_ptr<DrawRandom> m_random;
    Game m_game;
    bool m_inputEnabled = true;
};

}  // namespace quellmar
