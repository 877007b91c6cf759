#pragma once

#include "windows/ToolWindow.h"

class QCheckBox;

namespace quellmar {

class SpeedButton;

// The options window. Its check boxes are the live switches the game and the editor read.
class TOpcje : public ToolWindow {
    Q_OBJECT
  public:
    explicit TOpcje(TForm1& form1);

    void SpeedButton2Click();

    QCheckBox* CheckBox1 = nullptr;  // sounds at a win or a loss
    QCheckBox* CheckBox2 = nullptr;  // deleting words allowed
    QCheckBox* CheckBox3 = nullptr;  // deleting categories allowed
    QCheckBox* CheckBox4 = nullptr;  // background music
    SpeedButton* SpeedButton2 = nullptr;

  protected:
    void controlKeyDown(int key) override { CheckBox1KeyDown(key); }

  private:
    void CheckBox1KeyDown(int key);
};

}  // namespace quellmar
