/*
 * Lets the user pick a category, add and delete its words, and create or delete whole categories.
 * The window reads its fields, hands them to the session, which makes the change, and shows the
 * notice that comes back; selectCategory or refresh then brings the controls in line with the
 * result. Pasted or dropped word lists are read on a second thread in readAside, while a nested
 * event loop keeps the window alive, and go either to the category shown or to the session, which
 * holds them for a new one. Because notices and that loop run events, flags keep a selection or an
 * import from starting inside another.
 */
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
#include <QSpinBox>
#include <QTimer>
#include <exception>
#include <new>
#include <thread>

#include "categories/CategoryEditing.h"
#include "categories/SortedList.h"
#include "categories/WordList.h"
#include "errors/Errors.h"
#include "model/EditorSession.h"
#include "model/GameModel.h"
#include "windows/BevelPanel.h"
#include "windows/ComboChoice.h"
#include "windows/ErrorReport.h"
#include "windows/FlatButton.h"
#include "windows/HintColumn.h"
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
// Serves as a marker too: forgetHeldWords compares the label with this text to see whether the
// label still shows a count of held words.
const QString kFirstWord = QStringLiteral("Zawartość kategorii (min. 1 wyraz):");
const QString kHeldWords = QStringLiteral("Wyrazów z listy do dodania: ");

// The local files a drag carries.
QStringList localFiles(const QMimeData* data) {
    // Links that are not local files are left out, so the result can be empty even when the drag
    // carries URLs.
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
    // No layout manages these labels: the width is fitted to the text here, and code that changes
    // the text later has to fit it again, as setTitle and showWordCount do, or the end would be
    // cut off.
    label->resize(label->sizeHint().width(), 13);
    return label;
}

// The edit's type is chosen by the caller; plain fields take QLineEdit. connectControls casts the
// two word fields back to WordEdit, which holds just because they are made here with that type.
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
    // The disabled picture is found by name: "usun_wyraz" gives usun_wyraz.png and
    // usun_wyraz_disabled.png. Without one an empty path is passed.
    button->setGlyph(QStringLiteral(":/glyphs/%1.png").arg(glyph),
                     disabledGlyph ? QStringLiteral(":/glyphs/%1_disabled.png").arg(glyph) : QString());
    return button;
}

}  // namespace

CategoryEditor::CategoryEditor(GameModel& model, QWidget& owner)
    : ToolWindow(owner, QStringLiteral("categoryEditor"), QStringLiteral("Edytor kategorii"), QSize(508, 449),
                 true, QPoint(384, 174)),
      m_model(model),
      m_session(model) {
    // The order matters. setUpKeysAndDrops and connectControls use the controls through their
    // pointers, so the build steps come first, and the hint column takes the word list and the
    // button panel by reference, so it follows them.
    buildWordPanel();
    buildCategoryChooser();
    buildWordControls();
    buildNewCategoryFields();
    buildCountsAndButtons();
    setUpKeysAndDrops();
    connectControls();
    hintColumn = new HintColumn(*this, m_session, *wordListView, *buttonPanel,
                                [this](QWidget* control) { watchKeys(control); });
    // The hint column's controls come after the fields and before OK; closed, Tab passes them.
    QWidget* const hintOrder[] = {addCategoryButton,          hintColumn->hintEdit,
                                  hintColumn->saveHintButton, hintColumn->freeAfterSpin,
                                  hintColumn->toggleButton,   okButton};
    // Six controls make five pairs. Each call puts the second control right after the first, so
    // the hint column's controls slip in between addCategoryButton and okButton, which
    // setUpKeysAndDrops had made neighbours.
    for (size_t i = 1; i < std::size(hintOrder); ++i) {
        setTabOrder(hintOrder[i - 1], hintOrder[i]);
    }
}

void CategoryEditor::buildWordPanel() {
    wordPanel = place(new BevelPanel(this, QStringLiteral("wordPanel")), 0, 0, 289, 397);
    categoryTitle =
        makeTextLabel(wordPanel, QStringLiteral("categoryTitle"), QStringLiteral("Kategoria:"), 8, 8);
    // Rows of one height: the view never visits all of a huge category's words.
    wordListView = place(new WordListView(wordPanel, 13), 8, 24, 273, 361);
    wordListView->setObjectName(QStringLiteral("wordListView"));
    // setModel gives the view a new selection model. It has to run before connectControls connects
    // to selectionModel(); setting another model later would leave that connection on the old one.
    wordListView->setModel(m_model.wordListModel());
    wordListView->setSelectionMode(QAbstractItemView::SingleSelection);
    wordListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    wordListView->setFrameShape(QFrame::NoFrame);
    wordListView->setToolTip(QStringLiteral("Zawartość wybranej kategorii"));
    wordListView->setAccessibleName(QStringLiteral("Wyrazy wybranej kategorii"));
    wordListView->setLowerCase(m_model.isOn(GameModel::Switch::LowerCase));
    // The view is the context object, so the connection ends with it, even if the model lives on.
    connect(&m_model, &GameModel::switchChanged, wordListView, [this](GameModel::Switch which, bool on) {
        if (which == GameModel::Switch::LowerCase) {
            wordListView->setLowerCase(on);
        }
    });
}

void CategoryEditor::buildCategoryChooser() {
    // The frame is a sibling of the controls it surrounds, not their parent, so their positions
    // are window coordinates. It is made before them because later siblings are stacked on top.
    // isOnNewCategoryFields takes its left edge and width from it.
    controlsFrame = place(new RaisedFrame(this, QStringLiteral("controlsFrame")), 296, 0, 209, 397);
    chooseCategoryLabel = makeTextLabel(this, QStringLiteral("chooseCategoryLabel"),
                                        QStringLiteral("Wybierz kategorię:"), 304, 8);
    categoryCombo = place(new QComboBox(this), 304, 24, 185, 21);
    categoryCombo->setObjectName(QStringLiteral("categoryCombo"));
    categoryCombo->setToolTip(QStringLiteral("Wybrana kategoria"));
    categoryCombo->setAccessibleName(QStringLiteral("Wybierz kategorię"));
    // This comes before the completer is removed: it creates the line edit that owns one, and
    // without a line edit setCompleter has no effect. setUpKeysAndDrops and connectControls need
    // that line edit as well.
    categoryCombo->setEditable(true);
    categoryCombo->setInsertPolicy(QComboBox::NoInsert);
    // Typed text stays as typed: it selects a category only when it names one whole.
    categoryCombo->setCompleter(nullptr);
    categoryCombo->setMaxVisibleItems(8);
    // A view of the session's names: its rows are the category list's.
    categoryCombo->setModel(m_session.categoryNames());
    chooseCategoryLabel->setBuddy(categoryCombo);
    chooseSelectedRows(*categoryCombo);
    deleteCategoryButton = makeButton(this, QStringLiteral("deleteCategoryButton"),
                                      QStringLiteral("Usuń kategorię"), QStringLiteral("Usuń kategorię"),
                                      {344, 48, 145, 25}, QStringLiteral("usun_kategorie"), false);
}

void CategoryEditor::buildWordControls() {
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
}

void CategoryEditor::buildNewCategoryFields() {
    // More than decoration: its y is the top of the area where a dropped list is meant for a new
    // category, see isOnNewCategoryFields.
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
}

void CategoryEditor::buildCountsAndButtons() {
    countsRule = place(new Bevel(this, QStringLiteral("countsRule"), Bevel::Shape::HorizontalLine, true), 304,
                       355, 193, 1);
    // Both count labels hold just their captions for now; onShown and showWordCount append the
    // numbers.
    categoryCountLabel = makeTextLabel(this, QStringLiteral("categoryCountLabel"), kCategoryCount, 304, 360);
    wordCountLabel = makeTextLabel(this, QStringLiteral("wordCountLabel"), kWordCount, 304, 376);

    buttonPanel = place(new BevelPanel(this, QStringLiteral("buttonPanel")), 0, 402, 505, 47);
    okButton = place(new FlatButton(buttonPanel, QStringLiteral("okButton"), QStringLiteral("OK"),
                                    FlatButton::Layout::GlyphLeft),
                     408, 11, 89, 30);
    okButton->setGlyph(QStringLiteral(":/glyphs/ok.png"));
}

void CategoryEditor::setUpKeysAndDrops() {
    for (QLineEdit* edit : std::initializer_list<QLineEdit*>{newWordEdit, firstWordEdit}) {
        edit->setValidator(new WordKeyFilter(edit));
    }
    // A screen reader names each edit by the label above it.
    using Labelled = std::pair<QLineEdit*, QLabel*>;
    for (const auto& [edit, label] :
         {Labelled{newWordEdit, newWordLabel}, Labelled{categoryNameEdit, categoryNameLabel},
          Labelled{descriptionEdit, descriptionLabel}, Labelled{firstWordEdit, firstWordLabel}}) {
        // Drops the colon: "Nazwa kategorii:" becomes "Nazwa kategorii". The name is taken once,
        // so it stays the same when firstWordLabel later shows a count of held words.
        edit->setAccessibleName(label->text().chopped(1));
    }
    for (QWidget* control : std::initializer_list<QWidget*>{
             wordListView, categoryCombo, newWordEdit, categoryNameEdit, descriptionEdit, firstWordEdit}) {
        watchKeys(control);
    }
    // Word lists come in by drag and drop anywhere on the window; the edits pass on the drops of
    // files, which they would otherwise take as text.
    setAcceptDrops(true);
    // For the combo box the filter goes on its line edit, since that child is the widget under the
    // pointer which would take the drop as text.
    for (QWidget* edit : std::initializer_list<QWidget*>{newWordEdit, categoryNameEdit, descriptionEdit,
                                                         firstWordEdit, categoryCombo->lineEdit()}) {
        edit->installEventFilter(this);
    }
    // Top to bottom down the controls, each button after the field it acts on.
    QWidget* const order[] = {wordListView,      categoryCombo,    deleteCategoryButton,
                              newWordEdit,       deleteWordButton, addWordButton,
                              categoryNameEdit,  descriptionEdit,  firstWordEdit,
                              addCategoryButton, okButton};
    for (size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void CategoryEditor::connectControls() {
    connect(okButton, &FlatButton::clicked, this, &QWidget::close);
    // Typing runs the selection; so does choosing an entry. Text the program sets does not.
    connect(categoryCombo->lineEdit(), &QLineEdit::textEdited, this,
            [this] { guarded([this] { selectCategory(); }); });
    connect(categoryCombo, &QComboBox::activated, this, [this] { guarded([this] { selectCategory(); }); });
    // textChanged also reports text set or cleared by the program, so the button follows those
    // changes too. The held words hang on textEdited instead, which reports typing alone.
    connect(newWordEdit, &QLineEdit::textChanged, this, &CategoryEditor::updateAddWordButton);
    connect(wordListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CategoryEditor::updateDeleteWordButton);
    for (QLineEdit* edit :
         std::initializer_list<QLineEdit*>{categoryNameEdit, descriptionEdit, firstWordEdit}) {
        connect(edit, &QLineEdit::textChanged, this, &CategoryEditor::updateAddCategoryButton);
    }
    connect(addWordButton, &FlatButton::clicked, this, [this] { guarded([this] { addWord(); }); });
    // Enter in the new-word edit adds the word, as a click on "Dodaj wyraz" would.
    connect(newWordEdit, &QLineEdit::returnPressed, this, [this] { guarded([this] { addWord(); }); });
    // A list is taken once the paste or the drop has ended: its notice waits for nothing.
    connect(
        static_cast<WordEdit*>(newWordEdit), &WordEdit::linesPasted, this,
        [this](const QString& text) { guarded([this, &text] { addWordsFromText(text); }); },
        Qt::QueuedConnection);
    // The cast relies on buildNewCategoryFields having made this edit with makeEdit<WordEdit>.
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
    return m_session.currentFile();
}

// An empty name gives the title Kategoria: "", which is what selectCategory shows while the typed
// text names no category.
void CategoryEditor::setTitle(const QString& name) {
    categoryTitle->setText(kTitlePrefix + u'"' + name + u'"');
    categoryTitle->resize(categoryTitle->sizeHint().width(), 13);
}

void CategoryEditor::setComboText(const QString& text) {
    // Keeps back the line edit's textChanged, so its listeners do not take text set by the program
    // for a change by the user. The combo box's current row is not altered by this.
    const QSignalBlocker block(categoryCombo->lineEdit());
    categoryCombo->setEditText(text);
}

void CategoryEditor::showWordCount() {
    // Counts the model's list as it is now, so callers first let the session load or change the
    // words.
    wordCountLabel->setText(kWordCount + QString::number(m_model.wordList().count()));
    wordCountLabel->resize(wordCountLabel->sizeHint().width(), 13);
    wordListView->setAccessibleDescription(wordCountLabel->text());
}

void CategoryEditor::onShown() {
    categoryCountLabel->setText(kCategoryCount + QString::number(m_session.categoryCount()));
    categoryCountLabel->resize(categoryCountLabel->sizeHint().width(), 13);
    // Switched off by hand, because updateDeleteWordButton can only switch the button on.
    deleteWordButton->setEnabled(false);
    const EditorSession::Overview first = m_session.showFirst();
    wordListView->selectionModel()->clear();
    showWordCount();
    setTitle(first.title);
    setComboText(first.firstEntry);
    deleteCategoryButton->setEnabled(m_session.hasCategory() && m_session.mayDeleteCategories());

    // Clearing an edit that is already empty emits no textChanged, and clearing does not count as
    // typing. Hence the explicit calls below: whether there is a category may have changed
    // although the text has not, and the held words would otherwise stay.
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
    // The rollback resets the flag on each way out, the early return and an exception included; a
    // flag left set would block later selections.
    const QScopedValueRollback selecting(m_selecting, true);
    // The text decides, not the combo box's current row, which may lag behind while the user
    // types.
    const QString text = categoryCombo->currentText();
    const int row = m_session.choose(text);
    deleteWordButton->setEnabled(false);
    // The text names no category. The method stops before openChosen, so it leaves the word list
    // view as it is and switches off the buttons that would act on a category.
    if (row < 0) {
        deleteCategoryButton->setEnabled(false);
        addWordButton->setEnabled(false);
        setTitle(QString());
        return;
    }
    if (categoryCombo->currentIndex() != row && categoryCombo->itemText(row) == text) {
        // The combo box takes typed text that spells an entry exactly for a choice of that entry
        // once the focus leaves it, say to the notice this selection opens: it is chosen now.
        QLineEdit* edit = categoryCombo->lineEdit();
        // Setting the row rewrites the edit's text and moves the cursor to the end. Someone who
        // has just typed the second of five letters in the middle of a name would go on typing in
        // the wrong place, so the position is put back.
        const int cursor = edit->cursorPosition();
        const QSignalBlocker block(categoryCombo);
        categoryCombo->setCurrentIndex(row);
        edit->setCursorPosition(cursor);
    }
    deleteCategoryButton->setEnabled(m_session.mayDeleteCategories());
    setTitle(text);
    const bool empty = m_session.openChosen();
    // The selection belonged to the rows of the category shown before.
    wordListView->selectionModel()->clear();
    showWordCount();
    // Comes last, when the list and title already show the category that the notice is about. The
    // removal ends in refresh, which fills the window anew, so nothing may follow that relies on
    // the chosen row.
    if (empty) {
        removeEmptyCategory(currentFile());
    }
}

void CategoryEditor::updateAddWordButton() {
    // A word goes only into a category the combo box names: never into the last one shown.
    addWordButton->setEnabled(m_session.hasCategory() && !newWordEdit->text().isEmpty());
}

// Switches the button on but not off; onShown and selectCategory switch it off. Since it can stay
// on after a selection is gone, deleteWord checks the selection again.
void CategoryEditor::updateDeleteWordButton() {
    if (m_session.mayDeleteWords() && wordListView->selectionModel()->hasSelection()) {
        deleteWordButton->setEnabled(true);
    }
}

void CategoryEditor::updateAddCategoryButton() {
    addCategoryButton->setEnabled(!categoryNameEdit->text().isEmpty() && !descriptionEdit->text().isEmpty() &&
                                  !firstWordEdit->text().isEmpty());
}

void CategoryEditor::addWord() {
    const QString word = newWordEdit->text();
    // Repeats the button's condition, because Enter in the edit gets here even while the button is
    // disabled.
    if (!m_session.hasCategory() || word.isEmpty()) {
        return;
    }
    if (const std::optional<QString> notice = m_session.addWord(word)) {
        showNotice(this, *notice);
    }
    newWordEdit->clear();
    // Opens the category again, so that the list and the count show the outcome, whether or not a
    // notice came.
    selectCategory();
}

void CategoryEditor::deleteWord() {
    const QModelIndexList selected = wordListView->selectionModel()->selectedRows();
    if (!m_session.hasCategory() || selected.isEmpty() || !m_session.mayDeleteWords()) {
        return;
    }
    // The row is taken before the question is asked: the question runs events, and the selection
    // could change meanwhile. The list allows a single selection, so the first row is the one
    // meant.
    const qsizetype row = selected.first().row();
    if (askQuestion(this, EditorSession::questionTitle(), EditorSession::deleteWordQuestion())) {
        if (const std::optional<QString> notice = m_session.deleteWord(row).notice) {
            showNotice(this, *notice);
        }
    }
    // Looked at after either answer. When the last word is gone, removeEmptyCategory ends with the
    // first category's name in the combo box, and the selectCategory below then opens that one.
    if (m_session.wordsEmpty()) {
        removeEmptyCategory(currentFile());
    }
    selectCategory();
}

void CategoryEditor::createCategory() {
    const EditorSession::Creation made =
        m_session.createCategory(categoryNameEdit->text(), descriptionEdit->text(), firstWordEdit->text());
    // An empty name means that no category was made. Returning here leaves the fields and the held
    // words untouched, so the user can correct the input and try again.
    if (made.created.isEmpty()) {
        if (made.notice) {
            showNotice(this, *made.notice);
        }
        return;
    }
    forgetHeldWords();
    addCategoryButton->setEnabled(false);
    // The rescan has to come before showCategory, which looks the new file up among the category
    // rows. It also clears the input fields, whose texts the session has already been given.
    refresh();
    // The teacher goes on adding words to the category she has just made.
    showCategory(made.created);
    if (made.notice) {
        showNotice(this, *made.notice);
    }
}

void CategoryEditor::showCategory(const QString& fileName) {
    const int at = m_session.rowOf(fileName);
    // Checked against the combo box as well as the session, so that a file without a row there
    // leaves the selection as it was.
    if (at < 0 || at >= categoryCombo->count()) {
        return;
    }
    {
        const QSignalBlocker block(categoryCombo);
        categoryCombo->setCurrentIndex(at);
    }
    // selectCategory goes by the text, so setting the row alone would not be enough to rely on.
    setComboText(categoryCombo->itemText(at));
    selectCategory();
    newWordEdit->setFocus();
}

void CategoryEditor::addWordsFromText(const QString& text) {
    // No result means that the reading was refused, cancelled or failed, and readText or readAside
    // has already shown whatever notice there is. The flag true asks for the words the category
    // shown already has to be looked up too.
    if (auto taken = readText(text, true)) {
        addImported(std::move(*taken));
    }
}

void CategoryEditor::addWordsFromFiles(const QStringList& paths) {
    if (auto taken = readFiles(paths, true)) {
        addImported(std::move(*taken));
    }
}

void CategoryEditor::prepareCategoryFromFiles(const QStringList& paths) {
    auto taken = readFiles(paths, false);
    if (!taken) {
        return;
    }
    // Several files make one category, named after the first. When they hold no words the name and
    // description stay as they are, but the result still goes on to holdForNewCategory, so that
    // the session can answer with a notice. The list of paths must not be empty; takeDrop sees to
    // that.
    if (!taken->words.isEmpty()) {
        const QString name = wordimport::categoryNameOf(paths.first());
        categoryNameEdit->setText(name);
        descriptionEdit->setText(name);
    }
    holdForNewCategory(std::move(*taken));
}

void CategoryEditor::prepareCategoryFromText(const QString& text) {
    if (auto taken = readText(text, false)) {
        holdForNewCategory(std::move(*taken));
    }
}

// Adds up the sizes first, so that the progress bar covers the files together, then reads them one
// after another on the worker thread. The paths can be captured by reference because readAside
// does not return before the worker has ended.
std::optional<ImportedWords> CategoryEditor::readFiles(const QStringList& paths, bool forCategoryShown) {
    qint64 total = 0;
    for (const QString& path : paths) {
        total += QFileInfo(path).size();
    }
    return readAside(
        total,
        [&paths](ImportProgress& progress) {
            ImportedWords taken;
            for (const QString& path : paths) {
                const qint64 size = QFileInfo(path).size();
                ImportedWords more = wordimport::fromFile(path, &progress);
                // While nothing has been gathered, neither words nor skipped ones, the new result
                // is moved in whole instead of being appended.
                if (taken.words.isEmpty() && taken.skipped() == 0) {
                    taken = std::move(more);
                } else {
                    taken.append(more);
                }
                // The finished file moves into the base and the count within a file starts again.
                // With files of 3000 and 1000 bytes, 500 bytes into the second gives 3000 + 500 of
                // 4000, which the bar shows as 875 of 1000.
                progress.base += size;
                progress.done = 0;
            }
            return taken;
        },
        forCategoryShown);
}

std::optional<ImportedWords> CategoryEditor::readText(const QString& text, bool forCategoryShown) {
    // Checked before a thread is started, so an oversized text gets its notice at once.
    if (const QString problem = wordimport::textSizeProblem(text); !problem.isEmpty()) {
        showNotice(this, problem);
        return std::nullopt;
    }
    return readAside(
        text.size(), [&text](ImportProgress& progress) { return wordimport::fromText(text, &progress); },
        forCategoryShown);
}

// Runs `read` on a worker thread and processes events here until it has finished. The worker gets
// the locals below by reference and leaves either `taken` or `failure`; both are looked at after
// the join. Returns nothing when another import is running, on a cancel, or after a failure.
std::optional<ImportedWords> CategoryEditor::readAside(
    qint64 total, const std::function<ImportedWords(ImportProgress&)>& read, bool forCategoryShown) {
    // The event loop below can deliver another paste or drop while a list is being read; that
    // second import is dropped here without a notice.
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
    // The window must not close or reset itself on reaching its maximum; it is hidden below, once
    // the worker has ended.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    // A short read shows no window: it appears when the reading takes, or promises to take, half a
    // second or more.
    dialog.setMinimumDuration(500);
    dialog.setValue(0);
    connect(&dialog, &QProgressDialog::canceled, &dialog, [&progress] { progress.cancelled = true; });
    QTimer tick;
    connect(&tick, &QTimer::timeout, &dialog, [&] {
        const qint64 done = progress.base + progress.done;
        // Thousandths of the total, held at 999 so that the bar does not look complete while the
        // words are still being sorted. With a total of 0, as for empty files, there is nothing to
        // divide by and the bar stays at 0.
        dialog.setValue(total > 0 ? int(std::min<qint64>(999, done * 1000 / total)) : 0);
    });
    tick.start(100);
    // An exception that left the thread's function would end the program, so it is caught, carried
    // over in `failure` and thrown again on the window's thread, where notices can be shown.
    // Sorting and the search for repeated words run here too, to keep the window responsive.
    std::thread worker([&] {
        try {
            ImportedWords words = read(progress);
            WordList::sortBatch(words.words, room);
            // The list shown only changes once this is done: it is read here, not changed.
            if (forCategoryShown) {
                words.repeated = wordimport::alreadyInCategory(m_model.wordList(), words);
            }
            taken = std::move(words);
        } catch (...) {
            failure = std::current_exception();
        }
        // Set after the results and before the wake-up below. The other way round, the loop could
        // wake, still find it false and go back to waiting.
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
    // The worker uses locals of this method, so it must have ended before they go out of scope,
    // and a std::thread destroyed unjoined ends the program. After the join its results can be
    // read without a lock.
    worker.join();
    tick.stop();
    dialog.hide();
    // A cancel while the words were being sorted counts as well: nothing is added.
    if (progress.cancelled) {
        return std::nullopt;
    }
    // Looked at after the cancel, so a cancelled read reports no error. Exceptions of other types
    // than the three caught here pass on to the caller.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ImportCancelled&) {
        } catch (const FileError& e) {
            showNotice(this, e.text());
        } catch (const std::bad_alloc&) {
            showNotice(this, EditorSession::kNoMemory);
        }
        return std::nullopt;
    }
    return taken;
}

void CategoryEditor::addImported(ImportedWords taken) {
    const EditorSession::Addition added = m_session.addImported(std::move(taken));
    // The list is brought up to date before the notice opens, so the user sees the result behind
    // it.
    if (added.reselect) {
        selectCategory();
    }
    showNotice(this, added.notice);
}

void CategoryEditor::holdForNewCategory(ImportedWords taken) {
    // A notice from the session means that the list was not taken; the fields then stay as they
    // were.
    if (const std::optional<QString> notice = m_session.hold(std::move(taken))) {
        showNotice(this, *notice);
        return;
    }
    // setText emits textChanged but not textEdited, so forgetHeldWords is not called and the words
    // just held survive. The field shows the first of them, which also meets the condition of
    // updateAddCategoryButton. For 25 held words the label reads "Wyrazów z listy do dodania: 25".
    firstWordEdit->setText(m_session.firstHeldWord());
    firstWordLabel->setText(kHeldWords + QString::number(m_session.heldCount()));
    firstWordLabel->resize(firstWordLabel->sizeHint().width(), 13);
    updateAddCategoryButton();
}

void CategoryEditor::forgetHeldWords() {
    // Runs at each typed character, so it returns early when no words are held and the label
    // already has its usual text.
    if (!m_session.holdsWords() && firstWordLabel->text() == kFirstWord) {
        return;
    }
    m_session.forgetHeldWords();
    firstWordLabel->setText(kFirstWord);
    firstWordLabel->resize(firstWordLabel->sizeHint().width(), 13);
}

bool CategoryEditor::isOnNewCategoryFields(QPoint at) const {
    // Spans the frame's width from the rule down to the bottom of addCategoryButton. As placed,
    // that is x 296 to 504 and y 152 to 346, both ends included: a drop at (350, 200) is for a new
    // category, one at (350, 100) for the category shown.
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
    // URLs win over text that comes with them. If none of them is a local file the list stays
    // empty, and the text is not tried. Text of a single line is no list either and is left to the
    // edits.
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
    // What was fetched serves one drop; left in place, it could be taken for the contents of the
    // next.
    m_dragged = {};
    m_draggedTaken = false;
    return list;
}

// The list is captured by copy, since the drop's data is gone by the time the call runs. With the
// window as context, the call is discarded if the window is destroyed first.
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
            // QDragEnterEvent derives from QDragMoveEvent, so the one cast serves both cases.
            // Leaving the switch by break lets the edit handle the event as usual; returning true
            // keeps it from the edit.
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
            // Without URLs, and without local files fetched earlier in this drag, the drop is
            // plain text and belongs to the edit.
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
            // The edit's top left corner decides, not the pointer, since an edit lies wholly
            // inside or outside the area. firstWordEdit at (312, 296) is inside, so its files
            // prepare a new category; newWordEdit at (304, 96) is outside, so its files add words
            // to the category shown.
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
    // The first answer follows the same rule as the moves; a QDragEnterEvent can be passed on
    // because it is a QDragMoveEvent.
    dragMoveEvent(event);
}

void CategoryEditor::dragMoveEvent(QDragMoveEvent* event) {
    if (m_importing || !offersList(event->mimeData())) {
        return;
    }
    // Moves arrive in quick succession. The flag is set even when the fetched list is empty, so an
    // unsuitable drag is not asked for its data again at each move.
    if (!m_draggedTaken) {
        m_dragged = listIn(event->mimeData());
        m_draggedTaken = true;
    }
    if (!m_dragged.isEmpty()) {
        event->acceptProposedAction();
    }
}

void CategoryEditor::dragLeaveEvent(QDragLeaveEvent*) {
    // The drag has gone elsewhere or was given up; its list must not answer for a later one.
    m_dragged = {};
    m_draggedTaken = false;
}

void CategoryEditor::dropEvent(QDropEvent* event) {
    const DraggedList list = droppedList(event->mimeData());
    // A drop that holds no list is left unaccepted, so its source is not told that it was taken.
    if (!list.isEmpty()) {
        takeDrop(list, isOnNewCategoryFields(event->position().toPoint()));
        event->acceptProposedAction();
    }
}

void CategoryEditor::deleteCategory() {
    // The question stands last in the condition, so it is asked just when a deletion is possible.
    if (!m_session.hasCategory() || !m_session.mayDeleteCategories() ||
        !askQuestion(this, EditorSession::questionTitle(), EditorSession::deleteCategoryQuestion())) {
        return;
    }
    if (const std::optional<QString> notice = m_session.deleteCategory()) {
        showNotice(this, *notice);
    }
    refresh();
}

void CategoryEditor::removeEmptyCategory(const QString& fileName) {
    // Told first, while the empty category is still on show. The refresh at the end fills the
    // window through onShown, not through selectCategory, so this can run in the middle of a
    // selection without starting another.
    showNotice(this, EditorSession::emptyCategoryNotice());
    if (const std::optional<QString> notice = m_session.removeEmptyCategory(fileName)) {
        showNotice(this, *notice);
    }
    refresh();
}

void CategoryEditor::refresh() {
    // The scan comes first, so that onShown fills the window from the categories as they are now.
    // onShown also empties the input fields and forgets held words, so callers must have read what
    // they need from them before.
    m_model.scanCategories();
    showTool();
    onShown();
}

}  // namespace quellmar
