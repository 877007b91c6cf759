#pragma once

#include <array>

#include "model/GameModel.h"
#include "windows/ToolWindow.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QRadioButton;

namespace quellmar {

class FileNameEdit;
class FlatButton;

// The options window: its check boxes show the model's live switches, which the model loaded at
// start-up, and change them through the model; every change is stored in the settings key at once.
class OptionsWindow : public ToolWindow {
    Q_OBJECT
  public:
    OptionsWindow(GameModel& model, QWidget& owner);

    QCheckBox* soundBox = nullptr;             // sounds at a win or a loss
    QCheckBox* deleteWordsBox = nullptr;       // deleting words allowed
    QCheckBox* deleteCategoriesBox = nullptr;  // deleting categories allowed
    QCheckBox* musicBox = nullptr;             // background music
    FileNameEdit* musicFileEdit = nullptr;
    QCheckBox* lowerCaseBox = nullptr;   // the letters in lower case
    QLabel* addressLabel = nullptr;      // "Zwracaj się do mnie:"
    QRadioButton* boyButton = nullptr;   // the forms of address: a boy's, as the game always spoke
    QRadioButton* girlButton = nullptr;  // or a girl's
    FlatButton* okButton = nullptr;

    static inline const QString kMissingMusicFile =
        QStringLiteral("Nie mogę otworzyć wybranego pliku ponieważ on nie istnieje");

  protected:
    // Shows what the settings key holds now, which the model takes in: a box changes, and
    // stores, only where the key was changed from outside the game, and the music box, whose
    // stored state counts from here.
    void onShown() override;
    // Esc closes the window; a box's access letter, pressed alone, ticks or clears that box.
    void onControlKey(int key) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // The control of each switch, in the model's order; the girl's button stands for the form
    // of address, the boy's being its other half.
    std::array<QAbstractButton*, 6> boxes() const;
    // Every control an access letter reaches.
    std::array<QAbstractButton*, 7> accessible() const;
    void buildFormControls();
    void storeSwitch(QAbstractButton* box, GameModel::Switch which);
    // Shows a switch's state without storing it again.
    void showSwitchQuietly(GameModel::Switch which, bool on);
    void showSwitch(GameModel::Switch which, bool on);
    void showMusicFile(const QString& file);
    // A newly named file starts at once; a name of no file is refused with a notice.
    void onMusicFileChanged();

    GameModel& m_model;
};

}  // namespace quellmar
