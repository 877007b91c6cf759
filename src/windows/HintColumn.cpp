/*
 * Adds hint editing to the editor window without a second window. The toggle button calls setOpen,
 * which resizes the editor, then has build make the controls or deletes them. Edits go to the
 * session through saveHint and saveFreeAfter, and both end in refresh, which reads the session
 * back into the controls; changes in the list's selection or model lead to refresh as well. A null
 * column pointer means closed, and refresh and saveHint return at once on it. While refresh runs,
 * m_refreshing keeps the values it sets from being saved as if typed.
 */
#include "windows/HintColumn.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSpinBox>
#include <algorithm>

#include "game/Hints.h"
#include "model/EditorSession.h"
#include "windows/BevelPanel.h"
#include "windows/ErrorReport.h"
#include "windows/FlatButton.h"
#include "windows/Notices.h"
#include "windows/Palette.h"
#include "windows/Placement.h"
#include "windows/ToolWindow.h"
#include "windows/WordListView.h"

namespace quellmar {
namespace {

const QString kOpen = QStringLiteral("Podpowiedzi »");
const QString kClose = QStringLiteral("« Podpowiedzi");
// Ends in a space because refresh appends the number straight to it.
const QString kHintCount = QStringLiteral("Wyrazów z podpowiedzią: ");
const QString kNoWord = QStringLiteral("(wybierz wyraz z listy)");

QLabel* textLabel(QWidget* parent, const QString& name, const QString& text, int left, int top, int width,
                  int height) {
    QLabel* label =
        makeLabel(parent, name, text, fonts::base(), colors::windowText, Qt::AlignLeft | Qt::AlignTop, false);
    // 13 pixels is the height of a single line here, so taller labels wrap: the texts of 28 and 42
    // pixels do, the captions of 13 don't.
    label->setWordWrap(height > 13);
    return place(label, left, top, width, height);
}

// A raised frame, as around the editor's right-hand column.
class RaisedColumn : public QWidget {
  public:
    explicit RaisedColumn(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("hintColumn")); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        drawEdge(p, rect(), true);
    }
};

}  // namespace

// The editor must have its final size, and the button panel its final width, before this runs:
// both are recorded here as the closed sizes, and every later opening and closing is computed from
// them. The list needs its model by now too, since the connections go to the model and selection
// model it has at this moment. Being a child of the editor, this object is deleted with it.
HintColumn::HintColumn(ToolWindow& editor, EditorSession& session, WordListView& words, QWidget& buttonPanel,
                       std::function<void(QWidget*)> watchKeys)
    : QObject(&editor),
      m_editor(editor),
      m_session(session),
      m_words(words),
      m_buttonPanel(buttonPanel),
      m_watchKeys(std::move(watchKeys)),
      m_closedSize(editor.size()),
      m_closedPanelWidth(buttonPanel.width()) {
    setObjectName(QStringLiteral("hintColumnControl"));
    toggleButton = place(new FlatButton(&buttonPanel, QStringLiteral("hintColumnButton"), kOpen,
                                        FlatButton::Layout::GlyphLeft),
                         8, 11, 105, 30);
    toggleButton->setToolTip(QStringLiteral("Podpowiedzi do wyrazów tej kategorii"));
    connect(toggleButton, &FlatButton::clicked, this, [this] { setOpen(!m_open); });
    connect(m_words.selectionModel(), &QItemSelectionModel::selectionChanged, this, &HintColumn::refresh);
    connect(m_words.model(), &QAbstractItemModel::modelReset, this, &HintColumn::refresh);
    connect(m_words.model(), &QAbstractItemModel::rowsInserted, this, &HintColumn::refresh);
    connect(m_words.model(), &QAbstractItemModel::rowsRemoved, this, &HintColumn::refresh);
}

// Makes the frame and its controls afresh at each opening. The texts are placeholders until
// setOpen calls refresh straight afterwards.
void HintColumn::build() {
    // Of the 216 pixels the window grows by, 4 stay free left of the frame and 3 right of it: 4 +
    // 209 + 3.
    const int width = kWidth - 7;
    column = place(new RaisedColumn(&m_editor), m_closedSize.width() + 4, 0, width,
                   m_words.parentWidget()->height());
    QWidget* const parent = column;
    hintWordLabel = textLabel(parent, QStringLiteral("hintWordLabel"),
                              QStringLiteral("Podpowiedź do wyrazu:"), 8, 8, 193, 13);
    selectedWordLabel =
        place(makeLabel(parent, QStringLiteral("selectedWordLabel"), kNoWord, fonts::serif(15, true),
                        colors::navy, Qt::AlignLeft | Qt::AlignTop, false),
              8, 24, 193, 18);
    hintEdit = place(new QLineEdit(parent), 8, 44, 193, 21);
    hintEdit->setObjectName(QStringLiteral("hintEdit"));
    hintEdit->setMaxLength(int(hints::kMaxHintLength));
    hintEdit->setPlaceholderText(QStringLiteral("np. zwierzę, które miauczy"));
    hintEdit->setToolTip(QStringLiteral("Podpowiedź, którą dziecko może zobaczyć w czasie gry"));
    hintEdit->setAccessibleName(QStringLiteral("Podpowiedź do wybranego wyrazu"));
    saveHintButton = place(new FlatButton(parent, QStringLiteral("saveHintButton"),
                                          QStringLiteral("Zapisz podpowiedź"), FlatButton::Layout::GlyphLeft),
                           56, 70, 145, 25);
    saveHintButton->setToolTip(QStringLiteral("Zapisz podpowiedź do wybranego wyrazu"));
    saveHintButton->setGlyph(QStringLiteral(":/glyphs/ok.png"));
    place(new Bevel(parent, QStringLiteral("freeAfterRule"), Bevel::Shape::HorizontalLine, true), 0, 104,
          width, 1);
    freeAfterLabel =
        textLabel(parent, QStringLiteral("freeAfterLabel"),
                  QStringLiteral("Podpowiedź nic nie kosztuje po tylu błędach:"), 8, 112, 193, 28);
    freeAfterSpin = place(new QSpinBox(parent), 8, 144, 57, 21);
    freeAfterSpin->setObjectName(QStringLiteral("freeAfterSpin"));
    freeAfterSpin->setRange(0, CategoryHints::kMaxFreeAfter);
    freeAfterSpin->setAccessibleName(freeAfterLabel->text());
    if (auto* edit = freeAfterSpin->findChild<QLineEdit*>()) {
        edit->setAccessibleName(freeAfterLabel->text());
    }
    freeAfterLabel->setBuddy(freeAfterSpin);
    freeAfterNote = textLabel(parent, QStringLiteral("freeAfterNote"),
                              QStringLiteral("Wcześniej podpowiedź kosztuje jeden błąd. 0: zawsze za darmo."),
                              8, 172, 193, 42);
    place(new Bevel(parent, QStringLiteral("hintCountRule"), Bevel::Shape::HorizontalLine, true), 0, 355,
          width, 1);
    hintCountLabel = textLabel(parent, QStringLiteral("hintCountLabel"), kHintCount, 8, 368, 193, 13);

    connect(saveHintButton, &FlatButton::clicked, this, [this] { guarded([this] { saveHint(); }); });
    // Enter, or leaving the edit for another word or control, keeps what was typed.
    connect(hintEdit, &QLineEdit::editingFinished, this, [this] { guarded([this] { saveHint(); }); });
    // valueChanged also fires when refresh sets the number, hence the test: just a change made in
    // the spin box itself is saved.
    connect(freeAfterSpin, &QSpinBox::valueChanged, this, [this](int n) {
        if (!m_refreshing) {
            guarded([this, n] { saveFreeAfter(n); });
        }
    });
    for (QWidget* control : std::initializer_list<QWidget*>{hintEdit, freeAfterSpin}) {
        m_watchKeys(control);
    }
    // A child added to a window already on screen stays hidden until it is shown; showing the
    // frame brings up the controls inside it.
    column->show();
}

void HintColumn::setOpen(bool open) {
    m_open = open;
    toggleButton->setText(open ? kClose : kOpen);
    const int extra = open ? kWidth : 0;
    if (open) {
        // A window that would grow past the screen's right edge moves left until it fits, and
        // goes back to its place when the column closes.
        m_closedAt = m_editor.pos();
        if (const QScreen* screen = m_editor.screen()) {
            // The frame's right edge after growing, less the screen's. With a frame ending at 1800
            // on a screen ending at 1919, 1800 + 216 - 1919 = 97, so the window moves 97 pixels
            // left.
            const int over = m_editor.frameGeometry().right() + extra - screen->availableGeometry().right();
            if (over > 0) {
                // The left edge of the screen wins: a window too wide to fit keeps its left side
                // in view and runs over on the right.
                m_editor.move(std::max(screen->availableGeometry().left(), m_editor.x() - over),
                              m_editor.y());
                m_moved = true;
            }
        }
    } else if (m_moved) {
        // Without a move at opening the window stays where it is now, wherever the user has
        // dragged it since.
        m_editor.move(m_closedAt);
        m_moved = false;
    }
    // Both widths start from the recorded closed ones, not the current ones, so repeated calls
    // can't add the extra width twice.
    m_editor.setFixedSize(m_closedSize.width() + extra, m_closedSize.height());
    m_buttonPanel.resize(m_closedPanelWidth + extra, m_buttonPanel.height());
    if (open && column == nullptr) {
        build();
        refresh();
    } else if (!open && column != nullptr) {
        // What was typed is kept, and the edit, once going, saves nothing more.
        guarded([this] { saveHint(); });
        hintEdit->blockSignals(true);
        // The controls are children of the frame and go with it, so each pointer to them is
        // cleared here. This has to come after saveHint, which still reads the edit and refreshes
        // the controls.
        delete column;
        column = nullptr;
        hintWordLabel = selectedWordLabel = freeAfterLabel = freeAfterNote = hintCountLabel = nullptr;
        hintEdit = nullptr;
        saveHintButton = nullptr;
        freeAfterSpin = nullptr;
    }
}

// The first selected index counts; -1 means that nothing is selected, which refresh and saveHint
// both take as no word.
qsizetype HintColumn::selectedRow() const {
    const QModelIndexList selected = m_words.selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void HintColumn::refresh() {
    if (column == nullptr) {
        return;
    }
    // Set before any control changes and put back to its earlier value on every way out. Without
    // it setValue below would write the number back to the session and start another refresh.
    const QScopedValueRollback rollback(m_refreshing, true);
    const qsizetype row = selectedRow();
    // A row alone is not enough: without a category there is no hint to read, so the word, the
    // edit and the save button fall back to their empty state.
    const bool word = m_session.hasCategory() && row >= 0;
    selectedWordLabel->setText(word ? m_words.model()->index(int(row), 0).data().toString() : kNoWord);
    // Replaces whatever the edit holds, so typed text has to be saved before a refresh or it is
    // lost.
    hintEdit->setText(word ? m_session.hintOf(row) : QString());
    hintEdit->setEnabled(word);
    saveHintButton->setEnabled(word);
    freeAfterSpin->setEnabled(m_session.hasCategory());
    freeAfterSpin->setValue(m_session.freeHintAfter());
    hintCountLabel->setText(kHintCount + QString::number(m_session.hintCount()));
}

// Does nothing without a column, a category or a selected word, so a late editingFinished or the
// call at closing does no harm when there is nothing to save to.
void HintColumn::saveHint() {
    const qsizetype row = selectedRow();
    if (column == nullptr || !m_session.hasCategory() || row < 0) {
        return;
    }
    if (const std::optional<QString> notice = m_session.setHint(row, hintEdit->text())) {
        showNotice(&m_editor, *notice);
    }
    // Runs with or without a notice, so the edit and the count show what the session holds now,
    // not what was typed.
    refresh();
}

// The refresh at the end sets the spin box from the session again, so the two agree even if the
// session kept another number.
void HintColumn::saveFreeAfter(int misses) {
    if (const std::optional<QString> notice = m_session.setFreeHintAfter(misses)) {
        showNotice(&m_editor, *notice);
    }
    refresh();
}

}  // namespace quellmar
