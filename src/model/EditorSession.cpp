/*
 * Carries out the category editor's actions on the GameModel and answers with the text to show,
 * keeping each category's hint file in step with its word file. showFirst fills the name list and
 * opens row 0; after that, choose picks a row by its shown name and openChosen loads that row's
 * words, so word operations belong after both. m_hasCategory gates the word operations, while the
 * model holds the open file and its words. Hints are read on demand into a cache tied to the
 * current file; changes to them are made on a copy that saveHints compares, writes and then
 * caches.
 */
#include "model/EditorSession.h"

#include <QFile>
#include <QStringListModel>
#include <new>

#include "categories/CategoryEditing.h"
#include "categories/SortedList.h"
#include "categories/WordList.h"
#include "errors/Errors.h"
#include "game/Rules.h"
#include "model/GameModel.h"
#include "text/PolishOrder.h"
#include "text/PolishText.h"

namespace quellmar {

// QStringLiteral keeps the characters in the program's read-only data, so handing the text out
// after a std::bad_alloc needs no new memory for them.
const QString EditorSession::kNoMemory = QStringLiteral(
    "Za mało pamięci, aby wczytać tę listę wyrazów !!!\r\rKategoria została bez zmian: nie dodano żadnego "
    "wyrazu z listy.");

EditorSession::EditorSession(GameModel& model) : m_model(model), m_names(new QStringListModel(this)) {}

EditorSession::~EditorSession() = default;

QAbstractItemModel* EditorSession::categoryNames() const {
    return m_names;
}

QString EditorSession::shownName(int row) const {
    return m_names->stringList().value(row);
}

int EditorSession::categoryCount() const {
    return int(m_model.categoryList().count());
}

const QString& EditorSession::currentFile() const {
    return m_model.currentFile();
}

bool EditorSession::mayDeleteWords() const {
    return m_model.isOn(GameModel::Switch::WordDeletion);
}

bool EditorSession::mayDeleteCategories() const {
    return m_model.isOn(GameModel::Switch::CategoryDeletion);
}

const QString& EditorSession::questionTitle() {
    return editing::kQuestionTitle;
}

const QString& EditorSession::deleteWordQuestion() {
    return editing::kDeleteWordQuestion;
}

const QString& EditorSession::deleteCategoryQuestion() {
    return editing::kDeleteCategoryQuestion;
}

QString EditorSession::emptyCategoryNotice() {
    return editing::noticeText(editing::Notice::EmptyCategory);
}

void EditorSession::openCategory(const QString& fileName) {
    // Makes the next hints() call read the hint file again even when the same category is
    // reopened, as the name alone would still match the cache.
    m_hintsRead = false;
    m_model.openCategory(fileName);
}

namespace {

// Whether `words` still hold an entry played as `played`: equal entries but for letter case
// stand in one run of the sorted list.
bool holdsWord(const WordList& words, const QString& played) {
    // A binary search for the first entry not less than `played`. With a, b, B, c in the list and
    // B as `played`, the range 0..4 narrows to 0..2, then 0..1, then 1..1, so the scan below
    // starts at b, the first of the run.
    const PolishOrder order;
    qsizetype low = 0;
    qsizetype high = words.count();
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        if (order.less(words.at(mid), played)) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    for (qsizetype i = low; i < words.count() && order.compare(words.at(i), played) == 0; ++i) {
        // Standing in the run is not enough: the entry's played form must equal `played` exactly,
        // the form under which deleteWord looks up the hint.
        if (rules::wordAsPlayed(words.at(i)) == played) {
            return true;
        }
    }
    return false;
}

}  // namespace

QString EditorSession::hintPath(const QString& fileName) const {
    return m_model.store().katDir() + u'/' + hints::fileNameFor(fileName);
}

QString EditorSession::hintsNotSavedNotice(const QString& why) {
    return QStringLiteral("Nie udało się zapisać podpowiedzi !!!\r\r") + why;
}

const CategoryHints& EditorSession::hints() const {
    // The cache is good only for the file it was read for: another current file or a cleared
    // m_hintsRead causes a new read. With no file open the hints are the defaults, and no path is
    // built from an empty name.
    if (!m_hintsRead || m_hintsFile != currentFile()) {
        m_hintsFile = currentFile();
        m_hints = m_hintsFile.isEmpty() ? CategoryHints() : hints::read(hintPath(m_hintsFile));
        m_hintsRead = true;
    }
    return m_hints;
}

std::optional<QString> EditorSession::saveHints(const CategoryHints& changed) {
    // Unchanged hints cost no write. This works because callers edit a copy: a change made in
    // m_hints itself would compare equal and never reach the file.
    if (changed == hints()) {
        return std::nullopt;
    }
    try {
        hints::write(hintPath(currentFile()), changed);
    } catch (const FileError& e) {
        return hintsNotSavedNotice(e.text());
    }
    // The cache follows only after the write went through, so after a failed one hintOf and the
    // others still answer with the earlier hints.
    m_hints = changed;
    return std::nullopt;
}

QString EditorSession::hintOf(qsizetype row) const {
    if (!m_hasCategory || row < 0 || row >= m_model.wordList().count()) {
        return {};
    }
    return hints().hintOf(m_model.wordList().at(row));
}

std::optional<QString> EditorSession::setHint(qsizetype row, const QString& hint) {
    if (!m_hasCategory || row < 0 || row >= m_model.wordList().count()) {
        return std::nullopt;
    }
    CategoryHints changed = hints();
    changed.setHint(m_model.wordList().at(row), hint);
    return saveHints(changed);
}

qsizetype EditorSession::hintCount() const {
    return m_hasCategory ? hints().byWord.size() : 0;
}

int EditorSession::freeHintAfter() const {
    return m_hasCategory ? hints().freeAfterMisses : CategoryHints::kDefaultFreeAfter;
}

std::optional<QString> EditorSession::setFreeHintAfter(int misses) {
    if (!m_hasCategory) {
        return std::nullopt;
    }
    CategoryHints changed = hints();
    changed.setFreeAfter(misses);
    return saveHints(changed);
}

EditorSession::Overview EditorSession::showFirst() {
    const SortedList& categories = m_model.categoryList();
    if (categories.isEmpty()) {
        // Nothing to browse: only a new category can be made.
        m_model.closeCategory();
        m_hasCategory = false;
        m_chosen = -1;
        m_names->setStringList({});
        return {};
    }
    // One reading of the index for the title and all entries: there may be thousands.
    const QStringList files = categories.items();
    const QList<std::optional<QString>> names = m_model.store().index().values(files);
    // Opened before the flags and names change: a word file that fails to load leaves the
    // session's own row and names as they were.
    openCategory(files.first());
    m_hasCategory = true;
    m_chosen = 0;
    QStringList entries;
    entries.reserve(files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        entries.append(names[i].value_or(files[i]));
    }
    m_names->setStringList(entries);
    // The two fall back differently when the first category has no description: the title becomes
    // kUnknownName, the entry the file name, such as ZOO.kat.
    return {names.first().value_or(CategoryStore::kUnknownName), entries.first()};
}

int EditorSession::choose(const QString& text) {
    const QStringList entries = m_names->stringList();
    int match = -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (equalsIgnoringCase(entries[i], text)) {
            match = i;
            break;
        }
    }
    // The names date from the last showFirst, while the category list may have been scanned since
    // and be shorter; a row past its end counts as no match.
    if (match < 0 || match >= m_model.categoryList().count()) {
        m_model.clearWords();
        m_hasCategory = false;
        m_chosen = -1;
        return -1;
    }
    m_hasCategory = true;
    // Only the row is noted here; the model keeps the earlier file and words until openChosen
    // loads the new ones.
    m_chosen = match;
    return match;
}

bool EditorSession::openChosen() {
    if (m_chosen < 0) {
        return false;
    }
    openCategory(m_model.categoryList().at(m_chosen));
    return m_model.wordList().isEmpty();
}

int EditorSession::rowOf(const QString& fileName) const {
    const qsizetype at = m_model.categoryList().items().indexOf(fileName);
    // An unknown file gives -1, which passes the test and is returned as it is. A category beyond
    // the shown names gives -1 too: index 5 with 5 names has no row to select.
    return at < m_names->rowCount() ? int(at) : -1;
}

bool EditorSession::wordsEmpty() const {
    return m_model.wordList().isEmpty();
}

std::optional<QString> EditorSession::addWord(const QString& word, const QString& hint) {
    if (!m_hasCategory || word.isEmpty()) {
        return std::nullopt;
    }
    try {
        // The word is saved first: when that fails the hint file is left untouched, so no hint is
        // written for a word that was not saved.
        if (!editing::addWord(m_model.store(), m_model.wordsToEdit(), currentFile(), word)) {
            return editing::noticeText(editing::Notice::WordNotSaved);
        }
    } catch (const PartlyReadFileError& e) {
        return e.text();
    }
    // A hint with nothing left once cleaned keeps the one the word already had; passing it on to
    // setHint would remove that.
    if (hints::cleanHint(hint).isEmpty()) {
        return std::nullopt;
    }
    CategoryHints changed = hints();
    changed.setHint(word, hint);
    return saveHints(changed);
}

EditorSession::Deletion EditorSession::deleteWord(qsizetype row) {
    Deletion done;
    // The stored right holds whatever asks: a disabled button is not the only guard.
    if (m_hasCategory && mayDeleteWords()) {
        // Taken before the deletion, since afterwards `row` stands for another word or none. A row
        // outside the list gives an empty string and still goes on to editing::deleteWord.
        const QString played = row >= 0 && row < m_model.wordList().count()
                                   ? rules::wordAsPlayed(m_model.wordList().at(row))
                                   : QString();
        try {
            if (!editing::deleteWord(m_model.store(), m_model.wordsToEdit(), currentFile(), row)) {
                done.notice = editing::noticeText(editing::Notice::WordNotDeleted);
            } else if (hints().byWord.contains(played) && !holdsWord(m_model.wordList(), played)) {
                // The hint goes with the last entry of its word; a word entered twice keeps it.
                CategoryHints changed = hints();
                changed.byWord.remove(played);
                done.notice = saveHints(changed);
            }
        } catch (const PartlyReadFileError& e) {
            done.notice = e.text();
        }
    }
    done.nowEmpty = m_hasCategory && wordsEmpty();
    return done;
}

std::optional<QString> EditorSession::deleteCategory() {
    if (!m_hasCategory || !mayDeleteCategories()) {
        return std::nullopt;
    }
    const QString file = currentFile();
    if (!editing::deleteCategory(m_model.store(), file)) {
        return editing::noticeText(editing::Notice::CategoryNotDeleted);
    }
    removeHintFile(file);
    return std::nullopt;
}

std::optional<QString> EditorSession::removeEmptyCategory(const QString& fileName) {
    if (!editing::deleteCategory(m_model.store(), fileName)) {
        return editing::noticeText(editing::Notice::CategoryNotDeleted);
    }
    removeHintFile(fileName);
    return std::nullopt;
}

void EditorSession::removeHintFile(const QString& fileName) {
    // A category made again under the name starts without the old one's hints.
    QFile::remove(hintPath(fileName));
    // Without this the cache would still match a category made again under the same file name and
    // show the deleted hints.
    m_hintsRead = false;
}

EditorSession::Creation EditorSession::createCategory(const QString& name, const QString& description,
                                                      const QString& firstWord) {
    if (name.isEmpty() || description.isEmpty() || firstWord.isEmpty()) {
        return {};
    }
    for (const QString& problem :
         {editing::categoryNameProblem(name), editing::descriptionProblem(description),
          editing::takenDescriptionProblem(m_names->stringList(), description)}) {
        if (!problem.isEmpty()) {
            return {QString(), problem};
        }
    }
    const QString existing = editing::existingCategoryFile(m_model.store(), name);
    if (!existing.isEmpty()) {
        // Its words stay: adding words to it is what the upper half of the window is for.
        return {QString(),
                QStringLiteral("Kategoria „%1” już istnieje (plik %2) !!!\r\rPodaj inną nazwę albo dodaj "
                               "wyrazy do istniejącej kategorii.")
                    .arg(name, existing)};
    }
    // The words of a list wait behind its first word, shown in the edit.
    ImportedWords held = m_held;
    // The list is used only while the edit still shows its first word. A changed first word makes
    // a category of that one word, and the held list is dropped once it is made.
    const bool fromList = !held.words.isEmpty() && firstWord == held.words.first();
    const bool written = fromList ? editing::createCategory(m_model.store(), name, description, held.words)
                                  : editing::createCategory(m_model.store(), name, description, firstWord);
    if (!written) {
        // Nothing was written: the names and a held list stay for another try.
        return {QString(), editing::noticeText(editing::Notice::CategoryNotCreated)};
    }
    // Once in the file, the words are read from there for the category shown next, and held
    // here they would be twice in memory: the notice needs their counts alone.
    const qsizetype heldCount = held.words.size();
    held.words = {};
    forgetHeldWords();
    Creation made{name + QStringLiteral(".kat"), std::nullopt};
    std::optional<QString> hintsNotice;
    // A file of the name left by hand belongs to no category: the new one starts from its own.
    QFile::remove(hintPath(made.created));
    m_hintsRead = false;
    if (fromList && !held.hints.isEmpty()) {
        CategoryHints brought;
        for (auto it = held.hints.cbegin(); it != held.hints.cend(); ++it) {
            brought.setHint(it.key(), it.value());
        }
        try {
            // Written directly, not through saveHints: that one works on the current file, and
            // making a category does not switch to it.
            hints::write(hintPath(made.created), brought);
        } catch (const FileError& e) {
            hintsNotice = hintsNotSavedNotice(e.text());
        }
    }
    if (fromList) {
        made.notice = wordimport::resultText(held, heldCount);
    }
    if (hintsNotice) {
        made.notice = made.notice ? *made.notice + QStringLiteral("\r\r") + *hintsNotice : *hintsNotice;
    }
    return made;
}

EditorSession::Addition EditorSession::addImported(ImportedWords taken) {
    if (!m_hasCategory) {
        return {QStringLiteral("Nie wybrano kategorii !!!\r\rWybierz kategorię, do której mam dodać "
                               "wyrazy, albo upuść listę na pola nowej kategorii."),
                false};
    }
    if (taken.words.isEmpty()) {
        return {wordimport::resultText(taken, 0), false};
    }
    const qsizetype count = taken.words.size();
    // Counted before addWords puts the words into the list, after which each would find itself
    // there. A count made while the list was read is taken over; -1 means there is none, while 0
    // is a real count.
    const qsizetype repeated =
        taken.repeated >= 0 ? taken.repeated : wordimport::alreadyInCategory(m_model.wordList(), taken);
    const QHash<QString, QString> broughtHints = std::move(taken.hints);
    taken.hints = {};
    bool saved = false;
    try {
        saved =
            editing::addWords(m_model.store(), m_model.wordsToEdit(), currentFile(), std::move(taken.words));
    } catch (const PartlyReadFileError& e) {
        // `reselect` is true for failures from here on too, since the words in memory may no
        // longer match the file.
        return {e.text(), true};
    } catch (const std::bad_alloc&) {
        return {kNoMemory, true};
    }
    QString hintsNotice;
    if (saved && !broughtHints.isEmpty()) {
        // A hint the list brings replaces the one the word had; words without one keep theirs.
        CategoryHints changed = hints();
        for (auto it = broughtHints.cbegin(); it != broughtHints.cend(); ++it) {
            changed.setHint(it.key(), it.value());
        }
        if (const std::optional<QString> notice = saveHints(changed)) {
            hintsNotice = QStringLiteral("\r\r") + *notice;
        }
    }
    return {saved ? wordimport::resultText(taken, count, repeated) + hintsNotice
                  : editing::noticeText(editing::Notice::WordNotSaved) +
                        QStringLiteral("\r\rKategoria została bez zmian: nie dodano żadnego z %1 "
                                       "wyrazów z listy.")
                            .arg(count),
            true};
}

std::optional<QString> EditorSession::hold(ImportedWords taken) {
    if (taken.words.isEmpty()) {
        return wordimport::resultText(taken, 0);
    }
    // Takes the place of a list held before, whereas a list without words returns above and leaves
    // the earlier one waiting.
    m_held = std::move(taken);
    return std::nullopt;
}

void EditorSession::forgetHeldWords() {
    m_held = {};
}

}  // namespace quellmar
