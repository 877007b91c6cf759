#include "windows/CategoryEditor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QTimer>
#include <exception>
#include <new>
#include <thread>

#include "categories/CategoryEditing.h"
#include "categories/SortedList.h"
#include "categories/WordList.h"
#include "model/GameModel.h"
#include "text/Errors.h"
#include "windows/BevelPanel.h"
#include "windows/ErrorReport.h"
#include "windows/FlatButton.h"
#include "windows/Notices.h"
#include "windows/Palette.h"
#include "windows/Placement.h"
#include "windows/WordEdit.h"
#include "windows/WordKeyFilter.h"
#include "windows/WordListView.h"

namespace quellmar {
namespace {

const QString kTitlePrefix = QStringLiteral("Kategoria: ");
const QString kCategoryCount = QStringLiteral("Wszystkich kategorii: ");
const QString kWordCount = QStringLiteral("Wyrazów w tej kategorii: ");
const QString kFirstWord = QStringLiteral("Zawartość kategorii (min. 1 wyraz):");
const QString kHeldWords = QStringLiteral("Wyrazów z listy do dodania: ");
const QString kNoMemory = QStringLiteral(
    "Za mało pamięci, aby wczytać tę listę wyrazów !!!\r\rKategoria została bez zmian: nie dodano żadnego "
    "wyrazu z listy.");

// The local files a drag carries.
QStringList localFiles(const QMimeData* data) {
    QStringList paths;
    if (data->hasUrls()) {
        for (const QUrl& url : data->urls()) {
            if (url.isLocalFile()) {
                paths.append(url.toLocalFile());
            }
        }
    }
    return paths;
}

// A raised frame around the right-hand column.
class RaisedFrame : public QWidget {
  public:
    RaisedFrame(QWidget* parent, const QString& name) : QWidget(parent) { setObjectName(name); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        drawEdge(p, rect(), true);
    }
};

QLabel* makeTextLabel(QWidget* parent, const QString& name, const QString& text, int left, int top) {
    QLabel* label =
        makeLabel(parent, name, text, fonts::base(), colors::windowText, Qt::AlignLeft | Qt::AlignTop, false);
    label->move(left, top);
    label->resize(label->sizeHint().width(), 13);
    return label;
}

template <typename Edit = QLineEdit>
Edit* makeEdit(QWidget* parent, const QString& name, const QString& hint, int left, int top, int width) {
    auto* edit = place(new Edit(parent), left, top, width, 21);
    edit->setObjectName(name);
    edit->setToolTip(hint);
    return edit;
}

FlatButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint,
                       QRect at, const QString& glyph, bool disabledGlyph) {
    auto* button = place(new FlatButton(parent, name, caption, FlatButton::Layout::GlyphLeft), at.x(), at.y(),
                         at.width(), at.height());
    button->setToolTip(hint);
    button->setGlyph(QStringLiteral(":/glyphs/%1.png").arg(glyph),
                     disabledGlyph ? QStringLiteral(":/glyphs/%1_disabled.png").arg(glyph) : QString());
    return button;
}

}  // namespace

CategoryEditor::CategoryEditor(GameModel& model, QWidget& owner)
    : ToolWindow(owner, QStringLiteral("categoryEditor"), QStringLiteral("Edytor kategorii"), QSize(508, 449),
                 true, QPoint(384, 174)),
      m_model(model) {
    wordPanel = place(new BevelPanel(this, QStringLiteral("wordPanel")), 0, 0, 289, 397);
    categoryTitle =
        makeTextLabel(wordPanel, QStringLiteral("categoryTitle"), QStringLiteral("Kategoria:"), 8, 8);
    // Rows of one height: the view never visits all of a huge category's words.
    wordListView = place(new WordListView(wordPanel, 13), 8, 24, 273, 361);
    wordListView->setObjectName(QStringLiteral("wordListView"));
    wordListView->setModel(&m_model.wordList());
    wordListView->setSelectionMode(QAbstractItemView::SingleSelection);
    wordListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wordListView->setFrameShape(QFrame::NoFrame);
    wordListView->setToolTip(QStringLiteral("Zawartość wybranej kategorii"));
    wordListView->setAccessibleName(QStringLiteral("Wyrazy wybranej kategorii"));

    controlsFrame = place(new RaisedFrame(this, QStringLiteral("controlsFrame")), 296, 0, 209, 397);
    chooseCategoryLabel = makeTextLabel(this, QStringLiteral("chooseCategoryLabel"),
                                        QStringLiteral("Wybierz kategorię:"), 304, 8);
    categoryCombo = place(new QComboBox(this), 304, 24, 185, 21);
    categoryCombo->setObjectName(QStringLiteral("categoryCombo"));
    categoryCombo->setToolTip(QStringLiteral("Wybrana kategoria"));
    categoryCombo->setAccessibleName(QStringLiteral("Wybierz kategorię"));
    categoryCombo->setEditable(true);
    categoryCombo->setInsertPolicy(QComboBox::NoInsert);
    // Typed text stays as typed: it selects a category only when it names one whole.
    categoryCombo->setCompleter(nullptr);
    categoryCombo->setMaxVisibleItems(8);
    deleteCategoryButton = makeButton(this, QStringLiteral("deleteCategoryButton"),
                                      QStringLiteral("Usuń kategorię"), QStringLiteral("Usuń kategorię"),
                                      {344, 48, 145, 25}, QStringLiteral("usun_kategorie"), false);

    newWordLabel = makeTextLabel(this, QStringLiteral("newWordLabel"),
                                 QStringLiteral("Dodaj do kategorii nowy wyraz:"), 304, 80);
    newWordEdit = makeEdit<WordEdit>(this, QStringLiteral("newWordEdit"),
                                     QStringLiteral("Podaj nowy wyraz jaki mam dodać do wybranej kategorii"),
                                     304, 96, 185);
    deleteWordButton = makeButton(this, QStringLiteral("deleteWordButton"), QStringLiteral("Usuń wyraz"),
                                  QStringLiteral("Usuń z wybranej kategorii wyraz"), {304, 120, 89, 25},
                                  QStringLiteral("usun_wyraz"), true);
    addWordButton = makeButton(this, QStringLiteral("addWordButton"), QStringLiteral("Dodaj wyraz"),
                               QStringLiteral("Dodaj do wybranej kategorii nowy wyraz"), {400, 120, 89, 25},
                               QStringLiteral("dodaj_wyraz"), true);

    newCategoryRule =
        place(new Bevel(this, QStringLiteral("newCategoryRule"), Bevel::Shape::HorizontalLine, true), 304,
              152, 193, 1);
    newCategoryLabel = makeTextLabel(this, QStringLiteral("newCategoryLabel"),
                                     QStringLiteral("Utwórz nową kategorię:"), 312, 160);
    categoryNameLabel = makeTextLabel(this, QStringLiteral("categoryNameLabel"),
                                      QStringLiteral("Nazwa kategorii:"), 312, 184);
    categoryNameEdit = makeEdit(this, QStringLiteral("categoryNameEdit"),
                                QStringLiteral("Podaj nazwę kategorii"), 312, 200, 177);
    descriptionLabel =
        makeTextLabel(this, QStringLiteral("descriptionLabel"), QStringLiteral("Opis kategorii:"), 312, 232);
    descriptionEdit = makeEdit(this, QStringLiteral("descriptionEdit"),
                               QStringLiteral("Podaj opis kategorii"), 312, 248, 177);
    firstWordLabel = makeTextLabel(this, QStringLiteral("firstWordLabel"), kFirstWord, 312, 280);
    firstWordEdit = makeEdit<WordEdit>(this, QStringLiteral("firstWordEdit"),
                                       QStringLiteral("Podaj zawartość kategorii"), 312, 296, 177);
    addCategoryButton = makeButton(this, QStringLiteral("addCategoryButton"),
                                   QStringLiteral("Dodaj kategorię"), QStringLiteral("Dodaj nową kategorię"),
                                   {344, 322, 145, 25}, QStringLiteral("dodaj_kategorie"), true);
    addCategoryButton->setEnabled(false);

    countsRule = place(new Bevel(this, QStringLiteral("countsRule"), Bevel::Shape::HorizontalLine, true), 304,
                       355, 193, 1);
    categoryCountLabel = makeTextLabel(this, QStringLiteral("categoryCountLabel"), kCategoryCount, 304, 360);
    wordCountLabel = makeTextLabel(this, QStringLiteral("wordCountLabel"), kWordCount, 304, 376);

    buttonPanel = place(new BevelPanel(this, QStringLiteral("buttonPanel")), 0, 402, 505, 47);
    okButton = place(new FlatButton(buttonPanel, QStringLiteral("okButton"), QStringLiteral("OK"),
                                    FlatButton::Layout::GlyphLeft),
                     408, 11, 89, 30);
    okButton->setGlyph(QStringLiteral(":/glyphs/ok.png"));

    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{newWordEdit, firstWordEdit}) {
        edit->setValidator(new WordKeyFilter(edit));
    }
    // A screen reader names each edit by the label above it.
    using Labelled = std::pair<QLineEdit*, QLabel*>;
    for (const auto& [edit, label] :
         {Labelled{newWordEdit, newWordLabel}, Labelled{categoryNameEdit, categoryNameLabel},
          Labelled{descriptionEdit, descriptionLabel}, Labelled{firstWordEdit, firstWordLabel}}) {
        edit->setAccessibleName(label->text().chopped(1));
    }
    for (QWidget* control : std::initializer_list<QWidget*>{
             wordListView, categoryCombo, newWordEdit, categoryNameEdit, descriptionEdit, firstWordEdit}) {
        watchKeys(control);
    }
    // Word lists come in by drag and drop anywhere on the window; the edits pass on the drops of
    // files, which they would otherwise take as text.
    setAcceptDrops(true);
    for (QWidget* edit : std::initializer_list<QWidget*>{newWordEdit, categoryNameEdit, descriptionEdit,
                                                         firstWordEdit, categoryCombo->lineEdit()}) {
        edit->installEventFilter(this);
    }
    setTabOrder(wordListView, categoryCombo);
    setTabOrder(categoryCombo, newWordEdit);
    setTabOrder(newWordEdit, categoryNameEdit);
    setTabOrder(categoryNameEdit, descriptionEdit);
    setTabOrder(descriptionEdit, firstWordEdit);

    connect(okButton, &FlatButton::clicked, this, &QWidget::close);
    // Typing runs the selection; so does choosing an entry. Text the program sets does not.
    connect(categoryCombo->lineEdit(), &QLineEdit::textEdited, this,
            [this] { guarded([this] { selectCategory(); }); });
    connect(categoryCombo, &QComboBox::activated, this, [this] { guarded([this] { selectCategory(); }); });
    connect(newWordEdit, &QLineEdit::textChanged, this, &CategoryEditor::updateAddWordButton);
    connect(wordListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CategoryEditor::updateDeleteWordButton);
    for (QLineEdit* edit :
         std::initializer_list<QLineEdit*>{categoryNameEdit, descriptionEdit, firstWordEdit}) {
        connect(edit, &QLineEdit::textChanged, this, &CategoryEditor::updateAddCategoryButton);
    }
    connect(addWordButton, &FlatButton::clicked, this, [this] { guarded([this] { addWord(); }); });
    // Enter in the new-word edit adds the word, as a click on "Dodaj wyraz" would.
    connect(newWordEdit, &QLineEdit::returnPressed, this, [this] {
        if (addWordButton->isEnabled()) {
            guarded([this] { addWord(); });
        }
    });
    // A list is taken once the paste or the drop has ended: its notice waits for nothing.
    connect(
        static_cast<WordEdit*>(newWordEdit), &WordEdit::linesPasted, this,
        [this](const QString& text) { guarded([this, &text] { addWordsFromText(text); }); },
        Qt::QueuedConnection);
    connect(
        static_cast<WordEdit*>(firstWordEdit), &WordEdit::linesPasted, this,
        [this](const QString& text) { guarded([this, &text] { prepareCategoryFromText(text); }); },
        Qt::QueuedConnection);
    // A word typed over the first one of a list made it a category of that one word.
    connect(firstWordEdit, &QLineEdit::textEdited, this, &CategoryEditor::forgetHeldWords);
    connect(deleteWordButton, &FlatButton::clicked, this, [this] { guarded([this] { deleteWord(); }); });
    connect(addCategoryButton, &FlatButton::clicked, this, [this] { guarded([this] { createCategory(); }); });
    connect(deleteCategoryButton, &FlatButton::clicked, this,
            [this] { guarded([this] { deleteCategory(); }); });
}

const QString& CategoryEditor::currentFile() const {
    return m_model.currentFile();
}

bool CategoryEditor::deletingWordsAllowed() const {
    return m_model.isOn(GameModel::Switch::WordDeletion);
}

bool CategoryEditor::deletingCategoriesAllowed() const {
    return m_model.isOn(GameModel::Switch::CategoryDeletion);
}

void CategoryEditor::setTitle(const QString& name) {
    categoryTitle->setText(kTitlePrefix + u'"' + name + u'"');
    categoryTitle->resize(categoryTitle->sizeHint().width(), 13);
}

void CategoryEditor::setComboText(const QString& text) {
    const QSignalBlocker block(categoryCombo->lineEdit());
    categoryCombo->setEditText(text);
}

// After add word and delete word this shows what the save left on disk; a file the list has
// just written is not read and sorted again.
void CategoryEditor::loadWords(const QString& fileName) {
    m_model.openCategory(fileName);
    wordListView->selectionModel()->clear();
}

void CategoryEditor::showWordCount() {
    wordCountLabel->setText(kWordCount + QString::number(m_model.wordList().count()));
    wordCountLabel->resize(wordCountLabel->sizeHint().width(), 13);
}

void CategoryEditor::onShown() {
    const SortedList& categories = m_model.categoryList();
    const KatIndex index = m_model.store().index();
    categoryCountLabel->setText(kCategoryCount + QString::number(categories.count()));
    categoryCountLabel->resize(categoryCountLabel->sizeHint().width(), 13);
    deleteWordButton->setEnabled(false);

    if (categories.isEmpty()) {
        // Nothing to browse: only a new category can be made.
        m_model.closeCategory();
        m_hasCategory = false;
        showWordCount();
        setTitle(QString());
        categoryCombo->clear();
        setComboText(QString());
        deleteCategoryButton->setEnabled(false);
    } else {
        // One reading of the index for the title and all entries: there may be thousands.
        const QStringList files = categories.items();
        const QList<std::optional<QString>> names = index.values(files);
        loadWords(files.first());
        m_hasCategory = true;
        showWordCount();
        setTitle(names.first().value_or(CategoryStore::kUnknownName));

        QStringList entries;
        entries.reserve(files.size());
        for (qsizetype i = 0; i < files.size(); ++i) {
            entries.append(names[i].value_or(files[i]));
        }
        categoryCombo->clear();
        categoryCombo->addItems(entries);
        setComboText(entries.first());
        deleteCategoryButton->setEnabled(deletingCategoriesAllowed());
    }

    newWordEdit->clear();
    categoryNameEdit->clear();
    descriptionEdit->clear();
    firstWordEdit->clear();
    forgetHeldWords();
    updateAddWordButton();
    updateAddCategoryButton();
}

void CategoryEditor::selectCategory() {
    // A notice or an error report opened by this selection runs events: a second selection from
    // them would act on what this one is still changing.
    if (m_selecting) {
        return;
    }
    const QScopedValueRollback selecting(m_selecting, true);
    const QString text = categoryCombo->currentText();
    qsizetype match = -1;
    for (int i = 0; i < categoryCombo->count(); ++i) {
        if (equalsIgnoringCase(categoryCombo->itemText(i), text)) {
            match = i;
            break;
        }
    }
    deleteWordButton->setEnabled(false);
    if (match < 0 || match >= m_model.categoryList().count()) {
        m_model.clearWords();
        m_hasCategory = false;
        deleteCategoryButton->setEnabled(false);
        addWordButton->setEnabled(false);
        setTitle(QString());
        return;
    }
    if (categoryCombo->currentIndex() != match && categoryCombo->itemText(int(match)) == text) {
        // The combo box takes typed text that spells an entry exactly for a choice of that entry
        // once the focus leaves it, say to the notice this selection opens: it is chosen now.
        QLineEdit* edit = categoryCombo->lineEdit();
        const int cursor = edit->cursorPosition();
        const QSignalBlocker block(categoryCombo);
        categoryCombo->setCurrentIndex(int(match));
        edit->setCursorPosition(cursor);
    }
    const QString file = m_model.categoryList().at(match);
    m_hasCategory = true;
    deleteCategoryButton->setEnabled(deletingCategoriesAllowed());
    setTitle(text);
    loadWords(file);
    showWordCount();
    if (m_model.wordList().isEmpty()) {
        removeEmptyCategory(file);
    }
}

void CategoryEditor::updateAddWordButton() {
    // A word goes only into a category the combo box names: never into the last one shown.
    addWordButton->setEnabled(m_hasCategory && !newWordEdit->text().isEmpty());
}

void CategoryEditor::updateDeleteWordButton() {
    if (deletingWordsAllowed() && wordListView->selectionModel()->hasSelection()) {
        deleteWordButton->setEnabled(true);
    }
}

void CategoryEditor::updateAddCategoryButton() {
    addCategoryButton->setEnabled(!categoryNameEdit->text().isEmpty() && !descriptionEdit->text().isEmpty() &&
                                  !firstWordEdit->text().isEmpty());
}

void CategoryEditor::addWord() {
    const QString word = newWordEdit->text();
    if (!m_hasCategory || word.isEmpty()) {
        return;
    }
    try {
        if (!editing::addWord(m_model.store(), m_model.wordList(), currentFile(), word)) {
            showNotice(this, editing::noticeText(editing::Notice::WordNotSaved));
        }
    } catch (const PartlyReadFileError& e) {
        showNotice(this, e.text());
    }
    newWordEdit->clear();
    selectCategory();
}

void CategoryEditor::deleteWord() {
    const QModelIndexList selected = wordListView->selectionModel()->selectedRows();
    if (!m_hasCategory || selected.isEmpty()) {
        return;
    }
    const qsizetype row = selected.first().row();
    if (askQuestion(this, editing::kQuestionTitle, editing::kDeleteWordQuestion)) {
        try {
            if (!editing::deleteWord(m_model.store(), m_model.wordList(), currentFile(), row)) {
                showNotice(this, editing::noticeText(editing::Notice::WordNotDeleted));
            }
        } catch (const PartlyReadFileError& e) {
            showNotice(this, e.text());
        }
    }
    if (m_model.wordList().isEmpty()) {
        removeEmptyCategory(currentFile());
    }
    selectCategory();
}

void CategoryEditor::createCategory() {
    const QString name = categoryNameEdit->text();
    const QString description = descriptionEdit->text();
    const QString firstWord = firstWordEdit->text();
    if (name.isEmpty() || description.isEmpty() || firstWord.isEmpty()) {
        return;
    }
    QStringList shownNames;
    for (int i = 0; i < categoryCombo->count(); ++i) {
        shownNames.append(categoryCombo->itemText(i));
    }
    for (const QString& problem :
         {editing::categoryNameProblem(name), editing::descriptionProblem(description),
          editing::takenDescriptionProblem(shownNames, description)}) {
        if (!problem.isEmpty()) {
            showNotice(this, problem);
            return;
        }
    }
    const QString existing = editing::existingCategoryFile(m_model.store(), name);
    if (!existing.isEmpty()) {
        // Its words stay: adding words to it is what the upper half of the window is for.
        showNotice(this,
                   QStringLiteral("Kategoria „%1” już istnieje (plik %2) !!!\r\rPodaj inną nazwę albo dodaj "
                                  "wyrazy do istniejącej kategorii.")
                       .arg(name, existing));
        return;
    }
    // The words of a list wait behind its first word, shown in the edit.
    ImportedWords held = m_heldWords;
    const bool fromList = !held.words.isEmpty() && firstWord == held.words.first();
    const bool written = fromList ? editing::createCategory(m_model.store(), name, description, held.words)
                                  : editing::createCategory(m_model.store(), name, description, firstWord);
    if (!written) {
        // Nothing was written: the names and a held list stay for another try.
        showNotice(this, editing::noticeText(editing::Notice::CategoryNotCreated));
        return;
    }
    // Once in the file, the words are read from there for the category shown next, and held
    // here they would be twice in memory: the notice needs their counts alone.
    const qsizetype heldCount = held.words.size();
    held.words = {};
    forgetHeldWords();
    addCategoryButton->setEnabled(false);
    refresh();
    // The teacher goes on adding words to the category she has just made.
    showCategory(name + QStringLiteral(".kat"));
    if (fromList) {
        showNotice(this, wordimport::resultText(held, heldCount));
    }
}

void CategoryEditor::showCategory(const QString& fileName) {
    const qsizetype at = m_model.categoryList().items().indexOf(fileName);
    if (at < 0 || at >= categoryCombo->count()) {
        return;
    }
    {
        const QSignalBlocker block(categoryCombo);
        categoryCombo->setCurrentIndex(int(at));
    }
    setComboText(categoryCombo->itemText(int(at)));
    selectCategory();
    newWordEdit->setFocus();
}

void CategoryEditor::addWordsFromText(const QString& text) {
    if (auto taken = readText(text)) {
        addImported(std::move(*taken));
    }
}

void CategoryEditor::addWordsFromFiles(const QStringList& paths) {
    if (auto taken = readFiles(paths)) {
        addImported(std::move(*taken));
    }
}

void CategoryEditor::prepareCategoryFromFiles(const QStringList& paths) {
    auto taken = readFiles(paths);
    if (!taken) {
        return;
    }
    if (!taken->words.isEmpty()) {
        const QString name = wordimport::categoryNameOf(paths.first());
        categoryNameEdit->setText(name);
        descriptionEdit->setText(name);
    }
    holdForNewCategory(std::move(*taken));
}

void CategoryEditor::prepareCategoryFromText(const QString& text) {
    if (auto taken = readText(text)) {
        holdForNewCategory(std::move(*taken));
    }
}

std::optional<ImportedWords> CategoryEditor::readFiles(const QStringList& paths) {
    qint64 total = 0;
    for (const QString& path : paths) {
        total += QFileInfo(path).size();
    }
    return readAside(total, [&paths](ImportProgress& progress) {
        ImportedWords taken;
        for (const QString& path : paths) {
            const qint64 size = QFileInfo(path).size();
            ImportedWords more = wordimport::fromFile(path, &progress);
            if (taken.words.isEmpty() && taken.skipped() == 0) {
                taken = std::move(more);
            } else {
                taken.append(more);
            }
            progress.base += size;
            progress.done = 0;
        }
        return taken;
    });
}

std::optional<ImportedWords> CategoryEditor::readText(const QString& text) {
    if (const QString problem = wordimport::textSizeProblem(text); !problem.isEmpty()) {
        showNotice(this, problem);
        return std::nullopt;
    }
    return readAside(text.size(),
                     [&text](ImportProgress& progress) { return wordimport::fromText(text, &progress); });
}

std::optional<ImportedWords> CategoryEditor::readAside(
    qint64 total, const std::function<ImportedWords(ImportProgress&)>& read) {
    if (m_importing) {
        return std::nullopt;
    }
    const QScopedValueRollback importing(m_importing, true);
    const size_t room = size_t(m_model.wordList().count());
    ImportProgress progress;
    std::optional<ImportedWords> taken;
    std::exception_ptr failure;
    std::atomic<bool> finished{false};
    QProgressDialog dialog(QStringLiteral("Wczytywanie listy wyrazów…"), QStringLiteral("Anuluj"), 0, 1000,
                           this);
    dialog.setWindowTitle(QStringLiteral("Lista wyrazów"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(500);
    dialog.setValue(0);
    connect(&dialog, &QProgressDialog::canceled, &dialog, [&progress] { progress.cancelled = true; });
    QTimer tick;
    connect(&tick, &QTimer::timeout, &dialog, [&] {
        const qint64 done = progress.base + progress.done;
        dialog.setValue(total > 0 ? int(std::min<qint64>(999, done * 1000 / total)) : 0);
    });
    tick.start(100);
    std::thread worker([&] {
        try {
            ImportedWords words = read(progress);
            WordList::sortBatch(words.words, room);
            taken = std::move(words);
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        // Wakes the loop below.
        QMetaObject::invokeMethod(
            &dialog, [] {}, Qt::QueuedConnection);
    });
    // Until the progress window shows and takes the input, clicks on the editor wait.
    while (!finished) {
        QCoreApplication::processEvents(
            (dialog.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents) |
            QEventLoop::WaitForMoreEvents);
    }
    worker.join();
    tick.stop();
    dialog.hide();
    // A cancel while the words were being sorted counts as well: nothing is added.
    if (progress.cancelled) {
        return std::nullopt;
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ImportCancelled&) {
        } catch (const FileError& e) {
            showNotice(this, e.text());
        } catch (const std::bad_alloc&) {
            showNotice(this, kNoMemory);
        }
        return std::nullopt;
    }
    return taken;
}

void CategoryEditor::addImported(ImportedWords taken) {
    if (!m_hasCategory) {
        showNotice(this, QStringLiteral("Nie wybrano kategorii !!!\r\rWybierz kategorię, do której mam dodać "
                                        "wyrazy, albo upuść listę na pola nowej kategorii."));
        return;
    }
    if (taken.words.isEmpty()) {
        showNotice(this, wordimport::resultText(taken, 0));
        return;
    }
    const qsizetype count = taken.words.size();
    const qsizetype repeated = wordimport::alreadyInCategory(m_model.wordList(), taken);
    bool saved = false;
    try {
        saved = editing::addWords(m_model.store(), m_model.wordList(), currentFile(), std::move(taken.words));
    } catch (const PartlyReadFileError& e) {
        selectCategory();
        showNotice(this, e.text());
        return;
    } catch (const std::bad_alloc&) {
        selectCategory();
        showNotice(this, kNoMemory);
        return;
    }
    selectCategory();
    showNotice(this, saved ? wordimport::resultText(taken, count, repeated)
                           : editing::noticeText(editing::Notice::WordNotSaved) +
                                 QStringLiteral("\r\rKategoria została bez zmian: nie dodano żadnego z %1 "
                                                "wyrazów z listy.")
                                     .arg(count));
}

void CategoryEditor::holdForNewCategory(ImportedWords taken) {
    if (taken.words.isEmpty()) {
        showNotice(this, wordimport::resultText(taken, 0));
        return;
    }
    const QString first = taken.words.first();
    const qsizetype count = taken.words.size();
    m_heldWords = std::move(taken);
    firstWordEdit->setText(first);
    firstWordLabel->setText(kHeldWords + QString::number(count));
    firstWordLabel->resize(firstWordLabel->sizeHint().width(), 13);
    updateAddCategoryButton();
}

void CategoryEditor::forgetHeldWords() {
    if (m_heldWords.words.isEmpty() && firstWordLabel->text() == kFirstWord) {
        return;
    }
    m_heldWords = {};
    firstWordLabel->setText(kFirstWord);
    firstWordLabel->resize(firstWordLabel->sizeHint().width(), 13);
}

bool CategoryEditor::isOnNewCategoryFields(QPoint at) const {
    return QRect(controlsFrame->x(), newCategoryRule->y(), controlsFrame->width(),
                 addCategoryButton->geometry().bottom() - newCategoryRule->y() + 1)
        .contains(at);
}

bool CategoryEditor::offersList(const QMimeData* data) {
    // Formats only: asking for them does not fetch the data from the source.
    return data->hasUrls() || data->hasText();
}

CategoryEditor::DraggedList CategoryEditor::listIn(const QMimeData* data) {
    DraggedList list;
    if (data->hasUrls()) {
        list.files = localFiles(data);
        return list;
    }
    if (data->hasText()) {
        const QString text = data->text();
        // A text too big is kept too, so that its drop tells why it is not taken.
        if (wordimport::holdsSeveralLines(text) || !wordimport::textSizeProblem(text).isEmpty()) {
            list.text = text;
        }
    }
    return list;
}

CategoryEditor::DraggedList CategoryEditor::droppedList(const QMimeData* data) {
    // The list was fetched once when the drag came over the window: asking the source again at
    // the drop would keep the window waiting for it. Some programs give the data only at the
    // drop: then it is fetched now, once.
    DraggedList list = m_draggedTaken ? m_dragged : listIn(data);
    m_dragged = {};
    m_draggedTaken = false;
    return list;
}

void CategoryEditor::takeDrop(const DraggedList& list, bool onNewCategory) {
    // Taken once the drop has ended: the program the list came from is not kept waiting.
    QMetaObject::invokeMethod(
        this,
        [this, list, onNewCategory] {
            guarded([&] {
                if (!list.files.isEmpty()) {
                    onNewCategory ? prepareCategoryFromFiles(list.files) : addWordsFromFiles(list.files);
                } else {
                    onNewCategory ? prepareCategoryFromText(list.text) : addWordsFromText(list.text);
                }
            });
        },
        Qt::QueuedConnection);
}

bool CategoryEditor::eventFilter(QObject* watched, QEvent* event) {
    // The edits take dropped text themselves; files dropped on them are lists for the editor.
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!drag->mimeData()->hasUrls()) {
                break;
            }
            // While a list is read, files are refused, and never taken for an edit's text.
            if (m_importing) {
                drag->ignore();
                return true;
            }
            // Each control the drag enters asks once; its moves ask nothing.
            if (event->type() == QEvent::DragEnter || !m_draggedTaken) {
                m_dragged = listIn(drag->mimeData());
                m_draggedTaken = true;
            }
            if (m_dragged.files.isEmpty()) {
                break;
            }
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (!drop->mimeData()->hasUrls() && (!m_draggedTaken || m_dragged.files.isEmpty())) {
                break;
            }
            if (m_importing) {
                drop->ignore();
                return true;
            }
            const DraggedList list = droppedList(drop->mimeData());
            if (list.files.isEmpty()) {
                break;
            }
            const auto* widget = static_cast<QWidget*>(watched);
            takeDrop(list, isOnNewCategoryFields(widget->mapTo(this, QPoint(0, 0))));
            drop->acceptProposedAction();
            return true;
        }
        default:
            break;
    }
    return ToolWindow::eventFilter(watched, event);
}

void CategoryEditor::dragEnterEvent(QDragEnterEvent* event) {
    // A new drag: what it carries is asked of its source once, here.
    m_dragged = {};
    m_draggedTaken = false;
    dragMoveEvent(event);
}

void CategoryEditor::dragMoveEvent(QDragMoveEvent* event) {
    if (m_importing || !offersList(event->mimeData())) {
        return;
    }
    if (!m_draggedTaken) {
        m_dragged = listIn(event->mimeData());
        m_draggedTaken = true;
    }
    if (!m_dragged.isEmpty()) {
        event->acceptProposedAction();
    }
}

void CategoryEditor::dragLeaveEvent(QDragLeaveEvent*) {
    m_dragged = {};
    m_draggedTaken = false;
}

void CategoryEditor::dropEvent(QDropEvent* event) {
    const DraggedList list = droppedList(event->mimeData());
    if (!list.isEmpty()) {
        takeDrop(list, isOnNewCategoryFields(event->position().toPoint()));
        event->acceptProposedAction();
    }
}

void CategoryEditor::deleteCategory() {
    if (!m_hasCategory || !askQuestion(this, editing::kQuestionTitle, editing::kDeleteCategoryQuestion)) {
        return;
    }
    if (!editing::deleteCategory(m_model.store(), currentFile())) {
        showNotice(this, editing::noticeText(editing::Notice::CategoryNotDeleted));
    }
    refresh();
}

void CategoryEditor::removeEmptyCategory(const QString& fileName) {
    showNotice(this, editing::noticeText(editing::Notice::EmptyCategory));
    if (!editing::deleteCategory(m_model.store(), fileName)) {
        showNotice(this, editing::noticeText(editing::Notice::CategoryNotDeleted));
    }
    refresh();
}

void CategoryEditor::refresh() {
    m_model.scanCategories();
    showTool();
    onShown();
}

}  // namespace quellmar
