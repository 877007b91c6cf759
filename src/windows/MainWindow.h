#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "categories/CategoryStore.h"
#include "game/Game.h"
#include "game/WordDraw.h"
#include "settings/SettingsKey.h"

class QLabel;

namespace quellmar {

class AudioSystem;
class BevelPanel;
class MediaPlayer;
class Picture;
class FlatButton;
class AboutWindow;
class CategoryEditor;
class OptionsWindow;

// The notice for music loads a crash interrupted: the files, and that the music stays off.
QString interruptedLoadNotice(const QStringList& files);
// The notice shown once at start-up when the settings file was damaged and kept aside.
QString keptAsideSettingsNotice(const QString& settingsFile, const QString& keptAside);

// The main window: toolbar, category panel, keyboard, letter strip, end panel and the gallows.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 721;
    static constexpr int kClientHeight = 378;

    // `settingsFile` holds the player's settings key.
    MainWindow(const QString& programDir, const QString& settingsFile, AudioSystem& audio,
               Clock clock = systemClock(),
               std::unique_ptr<DrawRandom> random = std::make_unique<MersenneRandom>());
    ~MainWindow() override;

    // The tool windows are created after the main window.
    void attach(CategoryEditor& categoryEditor, AboutWindow& aboutWindow, OptionsWindow& optionsWindow);

    // Disabling blocks every mouse and key input but leaves the window drawn as it is.
    void setInputEnabled(bool enabled);
    bool inputEnabled() const { return m_inputEnabled; }

    // Handlers, bound to the controls and also called directly by the other windows.
    void startNewGame();                   // "Nowa gra", "Tak"
    void showAbout();                      // "About"
    void openCategoryEditor();             // "Kategorie"
    void showOptions();                    // "Opcje"
    void quit();                           // "Zakończ", "NIE"/"OK"
    void guessLetter(FlatButton* sender);  // the 32 letter buttons
    void onMusicFinished();

    // Music, with its errors ignored: nobody is told when it cannot play.
    void playMusic(const QString& file);
    void stopMusic();

    void scanCategories();
    void drawWord();
    void showWord(const QString& word);
    void checkLetter(const QString& letter);

    const Game& game() const { return m_game; }
    FlatButton* letterButton(const QString& letter) const;
    const SettingsKey& settingsKey() const { return m_settings; }
    const QString& executablePath() const { return m_executablePath; }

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
    MediaPlayer* musicPlayer = nullptr;

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    // Plays the stored music, when the stored settings ask for it, once the window shows.
    void startMusic();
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

    QString m_programDir;
    QString m_executablePath;
    SettingsKey m_settings;
    std::optional<QString> m_keptAsideSettings;  // where a damaged settings file went at start-up
    bool m_musicPending = true;
    CategoryStore m_store;
    Clock m_clock;
    std::unique_ptr<DrawRandom> m_random;
    Game m_game;
    CategoryEditor* m_categoryEditor = nullptr;
    AboutWindow* m_aboutWindow = nullptr;
    OptionsWindow* m_optionsWindow = nullptr;
    bool m_inputEnabled = true;
};

}  // namespace quellmar
