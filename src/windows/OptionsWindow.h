#pragma once

#include "windows/ToolWindow.h"

class QCheckBox;

namespace quellmar {

class FlatButton;

// The options window. Its check boxes are the live switches the game and the editor read.
class OptionsWindow : public ToolWindow {
    Q_OBJECT
  public:
    explicit OptionsWindow(MainWindow& mainWindow);

    QCheckBox* soundBox = nullptr;             // sounds at a win or a loss
    QCheckBox* deleteWordsBox = nullptr;       // deleting words allowed
    QCheckBox* deleteCategoriesBox = nullptr;  // deleting categories allowed
    QCheckBox* musicBox = nullptr;             // background music
    FlatButton* okButton = nullptr;
};

}  // namespace quellmar
