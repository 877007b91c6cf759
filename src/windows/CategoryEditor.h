#pragma once

#include "windows/ToolWindow.h"

class QListView;
class QLabel;

namespace quellmar {

class BevelPanel;
class SortedList;
class FlatButton;

// The category editor. It owns the two sorted lists the game reads: the category list (never
// shown) and the word list.
class CategoryEditor : public ToolWindow {
    Q_OBJECT
  public:
    explicit CategoryEditor(MainWindow& mainWindow);

    SortedList& categoryList() { return *m_categories; }
    SortedList& wordList() { return *m_words; }

    BevelPanel* wordPanel = nullptr;
    BevelPanel* buttonPanel = nullptr;
    QLabel* categoryTitle = nullptr;
    QListView* wordListView = nullptr;
    QListView* categoryListView = nullptr;
    FlatButton* okButton = nullptr;

  private:
    SortedList* m_categories;
    SortedList* m_words;
};

}  // namespace quellmar
