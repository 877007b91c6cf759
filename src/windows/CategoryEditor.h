#pragma once

#include <optional>

#include "game/WordImport.h"
#include "windows/ToolWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMimeData;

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
    // Word lists brought in at once, each line a word, added to the category shown in one save;
    // a notice then tells what was added and what was skipped.
    void addWordsFromText(const QString& text);
    void addWordsFromFiles(const QStringList& paths);
    // Word lists dropped or pasted on the new-category fields: their words wait for "Dodaj
    // kategorię", and files also give the category its name and description.
    void prepareCategoryFromFiles(const QStringList& paths);
    void prepareCategoryFromText(const QString& text);

    // Controls; each one's object name is its member name.
    BevelPanel* wordPanel = nullptr;
    QLabel* categoryTitle = nullptr;
    WordListView* wordListView = nullptr;
    QWidget* controlsFrame = nullptr;
    QLabel* chooseCategoryLabel = nullptr;
    QComboBox* categoryCombo = nullptr;
    FlatButton* deleteCategoryButton = nullptr;
    QLabel* newWordLabel = nullptr;
    QLineEdit* newWordEdit = nullptr;  // a WordEdit, as is firstWordEdit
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

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void addImported(const ImportedWords& taken);
    void holdForNewCategory(const ImportedWords& taken);
    void forgetHeldWords();
    std::optional<ImportedWords> readFiles(const QStringList& paths);
    // What a drag can bring: local text files, or else text of several lines.
    struct DraggedList {
        QStringList files;
        QString text;
        bool isEmpty() const { return files.isEmpty() && text.isEmpty(); }
    };
    static DraggedList listIn(const QMimeData* data);
    DraggedList droppedList(const QMimeData* data) const;
    // `onNewCategory` when the list landed on the new-category fields.
    void takeDrop(const DraggedList& list, bool onNewCategory);
    bool isOnNewCategoryFields(QPoint at) const;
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
    // Words of a list waiting to make a new category, the first shown in its edit.
    ImportedWords m_heldWords;
    DraggedList m_dragged;  // the list a drag over the window carries
};

}  // namespace quellmar
