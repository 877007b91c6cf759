#pragma once

#include "windows/ToolWindow.h"

class QListView;
class QLabel;

namespace quellmar {

class BevelPanel;
class SortedList;
class SpeedButton;

// The category editor. It owns the two sorted lists the game reads: the category list
// (lbPliki, never shown) and the word list (lbZawartosc).
class Tkategorie : public ToolWindow {
    Q_OBJECT
  public:
    explicit Tkategorie(TForm1& form1);

    SortedList& lbPliki() { return *m_categories; }
    SortedList& lbZawartosc() { return *m_words; }

    void SpeedButton2Click();

    BevelPanel* Panel1 = nullptr;
    BevelPanel* Panel2 = nullptr;
    QLabel* NazwaLab = nullptr;
    QListView* lbZawartoscView = nullptr;
    QListView* lbPlikiView = nullptr;
    SpeedButton* SpeedButton2 = nullptr;

  protected:
    void controlKeyDown(int key) override { lbZawartoscKeyDown(key); }

  private:
    void lbZawartoscKeyDown(int key);

    SortedList* m_categories;
    SortedList* m_words;
};

}  // namespace quellmar
