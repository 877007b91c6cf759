/*
 * Shows the wins and losses of each category, with its lost words beneath, and lets the player
 * clear them. The constructor only lays out empty controls; showRecord fills them from the model.
 * It runs when the window is shown, when the model reports a change while the window is visible,
 * and after clearing. Each run rebuilds the whole table, so no row has to be kept in step with the
 * record.
 */
#include "windows/RecordWindow.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include "game/PlayerRecord.h"
#include "model/RecordModel.h"
#include "windows/ErrorReport.h"
#include "windows/FlatButton.h"
#include "windows/Notices.h"
#include "windows/Palette.h"
#include "windows/Placement.h"

namespace quellmar {
namespace {

// Tests the finished state first, so the last text is reached only by counts from 1 up to one
// below the threshold. Were the threshold 3, a count of 2 would read "odgadnięte 2 z 3".
QString practiceState(const LostWord& w) {
    if (w.rightSince >= PlayerRecord::kRightToLeave) {
        return QStringLiteral("opanowane");
    }
    if (w.rightSince == 0) {
        return QStringLiteral("do powtórki");
    }
    return QStringLiteral("odgadnięte %1 z %2").arg(w.rightSince).arg(PlayerRecord::kRightToLeave);
}

}  // namespace

RecordWindow::RecordWindow(RecordModel& record, QWidget& owner)
    : ToolWindow(owner, QStringLiteral("recordWindow"), QStringLiteral("Wyniki"), QSize(420, 300), true,
                 std::nullopt),
      m_record(record) {
    summary = place(makeLabel(this, QStringLiteral("summary"), QString(), fonts::sans(13, true), colors::navy,
                              Qt::AlignLeft | Qt::AlignVCenter, false),
                    8, 8, 404, 20);
    recordTable = place(new QTreeWidget(this), 8, 32, 404, 218);
    recordTable->setObjectName(QStringLiteral("recordTable"));
    recordTable->setAccessibleName(QStringLiteral("Wyniki w kategoriach i słowa przegrane"));
    recordTable->setColumnCount(4);
    recordTable->setHeaderLabels({QStringLiteral("Kategoria / słowo"), QStringLiteral("Wygrane"),
                                  QStringLiteral("Przegrane"), QStringLiteral("Powtórka")});
    recordTable->header()->setAccessibleName(QStringLiteral("Kolumny wyników"));
    recordTable->setRootIsDecorated(true);
    recordTable->setUniformRowHeights(true);
    recordTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt stretches the last column of a tree by default; with that off, the spare width goes to
    // the names in column 0.
    recordTable->header()->setStretchLastSection(false);
    recordTable->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column) {
        recordTable->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    watchKeys(recordTable);

    clearButton = place(new FlatButton(this, QStringLiteral("clearButton"), QStringLiteral("Wyczyść"),
                                       FlatButton::Layout::GlyphLeft),
                        8, 262, 100, 30);
    clearButton->setGlyph(QStringLiteral(":/glyphs/usun_wyraz.png"));
    okButton = place(
        new FlatButton(this, QStringLiteral("okButton"), QStringLiteral("OK"), FlatButton::Layout::GlyphLeft),
        323, 262, 89, 30);
    okButton->setGlyph(QStringLiteral(":/glyphs/ok.png"));
    connect(clearButton, &FlatButton::clicked, this, [this] { guarded([this] { clearRecord(); }); });
    connect(okButton, &FlatButton::clicked, this, &QWidget::close);
    // A hidden window skips the work, because onShown reads the record afresh anyway.
    connect(&m_record, &RecordModel::changed, this, [this] {
        if (isVisible()) {
            guarded([this] { showRecord(); });
        }
    });
}

void RecordWindow::onShown() {
    guarded([this] { showRecord(); });
}

// Has no guard of its own: an error from reading passes to the guarded call that each caller runs
// it in.
void RecordWindow::showRecord() {
    // Deletes the rows but keeps the header labels, so repeated runs do not pile up rows.
    recordTable->clear();
    const QMap<QString, CategoryRecord> record = m_record.read();
    int won = 0;
    int lost = 0;
    // QMap iterates in key order, so the rows follow the keys and not the displayed names.
    for (auto it = record.begin(); it != record.end(); ++it) {
        won += it->won;
        lost += it->lost;
        // Constructing the item with the table as parent appends it and hands over its ownership.
        auto* category =
            new QTreeWidgetItem(recordTable, {m_record.categoryName(it.key()), QString::number(it->won),
                                              QString::number(it->lost), QString()});
        QFont bold = category->font(0);
        bold.setBold(true);
        category->setFont(0, bold);
        // The latest loss first.
        for (auto w = it->lostWords.rbegin(); w != it->lostWords.rend(); ++w) {
            // A word's row has no win count, and shows the date of its loss in the losses column.
            new QTreeWidgetItem(category, {w->word, QString(), w->lost.toString(QStringLiteral("dd.MM.yyyy")),
                                           practiceState(*w)});
        }
        // Expansion is kept by the view, so it can be set only because the item is already in the
        // table.
        category->setExpanded(true);
    }
    // The totals span all categories: 3 won and 1 lost in one, 2 and 4 in another, give 5 and 5.
    summary->setText(record.isEmpty() ? QStringLiteral("Nie ma jeszcze żadnych wyników.")
                                      : QStringLiteral("Wygrane: %1    Przegrane: %2").arg(won).arg(lost));
    clearButton->setEnabled(!record.isEmpty());
}

// Nothing is touched unless the player answers OK.
void RecordWindow::clearRecord() {
    if (askQuestion(this, QStringLiteral("Wyniki"), kClearQuestion)) {
        m_record.clear();
        showRecord();
    }
}

}  // namespace quellmar
