#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "categories/CategoryStore.h"
#include "game/Game.h"
#include "game/WordDraw.h"

class QLabel;

namespace quellmar {

class AudioSystem;
class BevelPanel;
class MediaPlayer;
class Picture;
class SpeedButton;
class TAbout;
class Tkategorie;
class TOpcje;

// The main window: toolbar, category panel, keyboard, letter strip, end panel and the gallows.
class TForm1 : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 721;
    static constexpr int kClientHeight = 378;
    // The 32 letters in keyboard order, and the button names that carry them.
    static const std::array<QString, 32>& letters();
    static const std::array<int, 32>& letterButtonNumbers();

    TForm1(const QString& programDir, AudioSystem& audio, Clock clock = systemClock(),
           std::unique_ptr<DrawRandom> random = std::make_unique<MersenneRandom>());
    ~TForm1() override;

    // The tool windows are created after the main window.
    void attach(Tkategorie& kategorie, TAbout& about, TOpcje& opcje);

    // Disabling blocks every mouse and key input but leaves the window drawn as it is.
    void setFormEnabled(bool enabled);
    bool formEnabled() const { return m_formEnabled; }

    // Handlers, bound to the controls and also called directly by the other windows.
    void SpeedButton1Click();                     // "Nowa gra", "Tak"
    void SpeedButton2Click();                     // "About"
    void SpeedButton3Click();                     // "Kategorie"
    void SpeedButton4Click();                     // "Opcje"
    void SpeedButton5Click();                     // "Zakończ", "NIE"/"OK"
    void SpeedButton6Click(SpeedButton* sender);  // the 32 letter buttons
    void Player2Notify();

    void ScanCategories();
    void DrawWord();
    void ShowWord(const QString& word);
    void CheckLetter(const QString& letter);

    const Game& game() const { return m_game; }
    const CategoryStore& store() const { return m_store; }
    SpeedButton* letterButton(const QString& letter) const;

    // Controls, under the names the rest of the program knows them by.
    BevelPanel* Panel1 = nullptr;
    BevelPanel* Panel2 = nullptr;
    BevelPanel* Panel3 = nullptr;
    BevelPanel* Panel4 = nullptr;
    BevelPanel* Panel5 = nullptr;
    BevelPanel* KoniecP = nullptr;
    BevelPanel* zakrywacz = nullptr;
    std::array<BevelPanel*, 17> L{};  // L[0] is L1
    SpeedButton* SpeedButton1 = nullptr;
    SpeedButton* SpeedButton2 = nullptr;
    SpeedButton* SpeedButton3 = nullptr;
    SpeedButton* SpeedButton4 = nullptr;
    SpeedButton* SpeedButton5 = nullptr;
    SpeedButton* SpeedButton38 = nullptr;
    SpeedButton* SpeedButton39 = nullptr;
    std::array<SpeedButton*, 32> letterButtons{};  // keyboard order
    QLabel* Label1 = nullptr;
    QLabel* NazwaKatLab = nullptr;
    QLabel* statystyka1 = nullptr;
    QLabel* statystyka2 = nullptr;
    QLabel* statystyka3 = nullptr;
    QLabel* Lab1 = nullptr;
    QLabel* Lab2 = nullptr;
    QLabel* Lab3 = nullptr;
    Picture* Tlo = nullptr;
    std::array<Picture*, 14> Im{};  // Im[0] is Im1, Im[13] the win picture Im14
    MediaPlayer* Player = nullptr;
    MediaPlayer* Player2 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildToolbar();
    void buildCategoryPanel();
    void buildKeyboard();
    void buildLetterStrip();
    void buildEndPanel();
    void buildPictures();
    void enterNoCategories(int leadingBlanks);
    void winSteps();
    void lossSteps();
    void playEffect(const QString& fileName);

    QString m_programDir;
    CategoryStore m_store;
    Clock m_clock;
    std::unique_ptr<DrawRandom> m_random;
    Game m_game;
    Tkategorie* m_kategorie = nullptr;
    TAbout* m_about = nullptr;
    TOpcje* m_opcje = nullptr;
    QWidget* m_inputBlocker = nullptr;
    bool m_formEnabled = true;
    bool m_placed = false;
};

}  // namespace quellmar
