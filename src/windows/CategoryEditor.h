#pragma once

#include "windows/ToolWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace quellmar {

class Bevel;
class BevelPanel;
class FlatButton;
class GameModel;
class WordListView;

// The category editor over the model's category list and word list. Every change is written to
// Kat at once and then shown from disk.
class CategoryEditor : public ToolWindow {
    Q_OBJECT
  public:
    CategoryEditor(GameModel& model, QWidget& owner);

    // Word file name of the category the word list shows; empty before the first one.
    const QString& currentFile() const;

    // Handlers, bound to the controls and called by the operations.
    void onShown() override;         // fills the window with the first category
    void selectCategory();           // the combo box's text changed or an entry was chosen
    void updateAddWordButton();      // the new word changed
    void updateDeleteWordButton();   // the word selection changed
    void updateAddCategoryButton();  // one of the three new-category edits changed
    void addWord();
    void deleteWord();
    void createCategory();
    void deleteCategory();
    // Removes the category of `fileName`, named when it was found empty: the notice lets other
    // events run, and they may change the current category.
    void removeEmptyCategory(const QString& fileName);
    // Scans Kat again and shows the first category.
    void refresh();
    // Shows the category of `fileName` as if chosen in the combo box, the new-word edit ready.
    void showCategory(const QString& fileName);

    // Controls; each one's object name is its member name.
    BevelPanel* wordPanel = nullptr;
    QLabel* categoryTitle = nullptr;
    WordListView* wordListView = nullptr;
    QWidget* controlsFrame = nullptr;
    QLabel* chooseCategoryLabel = nullptr;
    QComboBox* categoryCombo = nullptr;
    FlatButton* deleteCategoryButton = nullptr;
    QLabel* newWordLabel = nullptr;
    QLineEdit* newWordEdit = nullptr;
    FlatButton* deleteWordButton = nullptr;
    FlatButton* addWordButton = nullptr;
    Bevel* newCategoryRule = nullptr;
    QLabel* newCategoryLabel = nullptr;
    QLabel* categoryNameLabel = nullptr;
    QLineEdit* categoryNameEdit = nullptr;
    QLabel* descriptionLabel = nullptr;
    QLineEdit* descriptionEdit = nullptr;
    QLabel* firstWordLabel = nullptr;
    QLineEdit* firstWordEdit = nullptr;
    FlatButton* addCategoryButton = nullptr;
    Bevel* countsRule = nullptr;
    QLabel* categoryCountLabel = nullptr;
    QLabel* wordCountLabel = nullptr;
    BevelPanel* buttonPanel = nullptr;
    FlatButton* okButton = nullptr;

  private:
    void setTitle(const QString& name);
    void setComboText(const QString& text);
    void loadWords(const QString& fileName);
    void showWordCount();
    bool deletingWordsAllowed() const;
    bool deletingCategoriesAllowed() const;

    GameModel& m_model;
    // Whether the combo box names a category; the word operations act only then.
    bool m_hasCategory = false;
    bool m_selecting = false;
};

}  // namespace quellmar
