#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "game/Hints.h"
#include "game/WordImport.h"

class QAbstractItemModel;
class QStringListModel;

namespace quellmar {

class GameModel;

// The category editor's workflow beneath its window: which category is at hand, choosing one by
// typed text, adding and deleting words and categories, the words of a list held for a new
// category, and the removal of a category found empty. Each step answers with what the editor
// is to show (a notice, or nothing); nothing here shows anything itself.
class EditorSession : public QObject {
    Q_OBJECT
  public:
    explicit EditorSession(GameModel& model);
    ~EditorSession() override;

    // The shown names of the listed categories, row for row with the category list: what the
    // editor's combo box lists. A category without a description shows its file name.
    QAbstractItemModel* categoryNames() const;
    QString shownName(int row) const;
    int categoryCount() const;

    // Whether a category is at hand: the word operations act only then.
    bool hasCategory() const { return m_hasCategory; }
    // The word file of the category at hand; empty before the first one.
    const QString& currentFile() const;
    bool mayDeleteWords() const;
    bool mayDeleteCategories() const;

    // Lists the categories afresh from what the last scan found and takes the first one at
    // hand, or none when there is none. `title` is the first one's description.
    struct Overview {
        QString title;
        QString firstEntry;  // its shown name; empty when there is no category
    };
    Overview showFirst();

    // The row of the category whose shown name is `text` but for letter case, now at hand; -1
    // and none at hand (its words gone from the list) when no category is called so.
    int choose(const QString& text);
    // Reads the words of the category chosen; true when it holds none, and is then to be
    // removed (removeEmptyCategory) once the editor has said so. Throws FileError when its word
    // file cannot be read.
    bool openChosen();

    // The row of the category whose word file is `fileName`; -1 when none is listed so.
    int rowOf(const QString& fileName) const;
    bool wordsEmpty() const;

    // The question asked before a deletion, and its title.
    static const QString& questionTitle();
    static const QString& deleteWordQuestion();
    static const QString& deleteCategoryQuestion();
    // What the editor says before it removes a category found empty.
    static QString emptyCategoryNotice();

    // Each returns the notice to show, if any.
    std::optional<QString> addWord(const QString& word, const QString& hint = QString());
    // The word in `row` of the category at hand, when deleting words is allowed. `nowEmpty`
    // says the category is left empty, to be removed.
    struct Deletion {
        std::optional<QString> notice;
        bool nowEmpty = false;
    };
    Deletion deleteWord(qsizetype row);
    std::optional<QString> deleteCategory();
    // Deletes a category found empty; the notice when that failed.
    std::optional<QString> removeEmptyCategory(const QString& fileName);

    // A new category from the three fields: `firstWord` is the first word of a held list, or the
    // only word. `created` names its word file once it was made, the list's notice to follow
    // once it is shown; else `notice` says why nothing was made, and the fields and a held list
    // stay for another try.
    struct Creation {
        QString created;
        std::optional<QString> notice;
    };
    Creation createCategory(const QString& name, const QString& description, const QString& firstWord);

    // Words of a list brought in for the category at hand; the notice tells what was added.
    // `reselect` when the category was saved (or tried): it is to be shown again from disk first.
    struct Addition {
        QString notice;
        bool reselect = false;
    };
    Addition addImported(ImportedWords taken);

    // Words of a list waiting to make a new category: the first is shown in its edit. A list
    // that gave no word is not held: the notice says so.
    std::optional<QString> hold(ImportedWords taken);
    void forgetHeldWords();
    bool holdsWords() const { return !m_held.words.isEmpty(); }
    qsizetype heldCount() const { return m_held.words.size(); }
    QString firstHeldWord() const { return m_held.words.first(); }

    static const QString kNoMemory;

    // --- Hints of the category at hand, kept in its hint file (game/Hints.h), which every word
    // operation above keeps in step: a deleted word takes its hint along, a deleted category its
    // file, and words brought in bring theirs.
    // The hint of the word in `row`; empty when it has none.
    QString hintOf(qsizetype row) const;
    // Sets (or, when empty, removes) the hint of the word in `row`: every entry of that word
    // shares it. The notice when the hint file could not be written; the hint is then as before.
    std::optional<QString> setHint(qsizetype row, const QString& hint);
    qsizetype hintCount() const;
    int freeHintAfter() const;
    std::optional<QString> setFreeHintAfter(int misses);
    // The hint file of the category whose word file is `fileName`.
    QString hintPath(const QString& fileName) const;
    static QString hintsNotSavedNotice(const QString& why);

  private:
    void openCategory(const QString& fileName);
    // The hints of the category at hand, read when another category came to hand.
    const CategoryHints& hints() const;
    // Writes `changed` as the hints of the category at hand; the notice when that failed.
    std::optional<QString> saveHints(const CategoryHints& changed);
    // After a category was deleted: its hint file goes too.
    void removeHintFile(const QString& fileName);

    GameModel& m_model;
    QStringListModel* m_names;
    bool m_hasCategory = false;
    int m_chosen = -1;  // the row choose() found
    ImportedWords m_held;
    mutable CategoryHints m_hints;
    mutable QString m_hintsFile;  // the word file m_hints belong to
    mutable bool m_hintsRead = false;
};

}  // namespace quellmar
