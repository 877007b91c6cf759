#pragma once

#include <functional>
#include <optional>

#include "game/WordImport.h"
#include "model/EditorSession.h"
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
class HintColumn;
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
    HintColumn* hintColumn = nullptr;  // opened from the button panel

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildWordPanel();
    void buildCategoryChooser();
    void buildWordControls();
    void buildNewCategoryFields();
    void buildCountsAndButtons();
    // The edits' filters and names, the keys the window watches, where lists may be dropped.
    void setUpKeysAndDrops();
    void connectControls();
    void addImported(ImportedWords taken);
    void holdForNewCategory(ImportedWords taken);
    void forgetHeldWords();
    // `forCategoryShown` when the words go to the category shown: what it holds already is
    // counted aside too.
    std::optional<ImportedWords> readFiles(const QStringList& paths, bool forCategoryShown);
    std::optional<ImportedWords> readText(const QString& text, bool forCategoryShown);
    // Runs `read` on a thread of its own and sorts its words there, while the window goes on
    // answering; a progress window with "Anuluj" shows when it takes over half a second. Empty
    // when it was cancelled or failed, which a notice then tells; `total` is what
    // ImportProgress counts to.
    std::optional<ImportedWords> readAside(qint64 total,
                                           const std::function<ImportedWords(ImportProgress&)>& read,
                                           bool forCategoryShown);
    // What a drag can bring: local text files, or else text of several lines.
    struct DraggedList {
        QStringList files;
        QString text;
        bool isEmpty() const { return files.isEmpty() && text.isEmpty(); }
    };
    // The list a drag carries, asked of its source once a drag: its formats tell whether it
    // offers files or text without fetching them, and the data is fetched once.
    static DraggedList listIn(const QMimeData* data);
    // Whether the drag may bring a list, told by its formats alone.
    static bool offersList(const QMimeData* data);
    DraggedList droppedList(const QMimeData* data);
    // `onNewCategory` when the list landed on the new-category fields.
    void takeDrop(const DraggedList& list, bool onNewCategory);
    bool isOnNewCategoryFields(QPoint at) const;
    void setTitle(const QString& name);
    void setComboText(const QString& text);
    void showWordCount();

    GameModel& m_model;
    EditorSession m_session;  // what the window shows and forwards to
    bool m_selecting = false;
    DraggedList m_dragged;        // the list a drag over the window carries
    bool m_draggedTaken = false;  // m_dragged was fetched from the drag over the window
    bool m_importing = false;     // a list is being read: another one waits for nothing
};

}  // namespace quellmar
