/*
 * Lays out, scrolls and paints a list by arithmetic on row numbers. The vertical scroll bar counts
 * rows, not pixels: its value is the number of the top row, and visualRect(), indexAt() and
 * paintEvent() all derive positions from it and the fixed row height. updateGeometries() keeps the
 * bar's range in step with the row count and the viewport's height, so it has to run after either
 * changes. Changes of the current word and the selection go to the base class first and are then
 * told to assistive tools.
 */
#include "windows/WordListView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "text/PolishText.h"
#include "windows/WordListAccess.h"

namespace quellmar {

// The standard drawing of a row, its text in lower case on demand.
class WordListView::CaseDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        const QString text = QStyledItemDelegate::displayText(value, locale);
        return lowerCase ? polishLower(text) : text;
    }
    bool lowerCase = false;
};

// The delegate is a child of the view and goes with it; m_delegate is kept beside
// setItemDelegate() to reach its lowerCase switch. rowHeight is a divisor throughout, so it must
// be above zero.
WordListView::WordListView(QWidget* parent, int rowHeight)
    : QAbstractItemView(parent), m_rowHeight(rowHeight), m_delegate(new CaseDelegate(this)) {
    setItemDelegate(m_delegate);
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(1);
    // A static local is initialized once, so the first view built installs the factory and later
    // ones do not add it again.
    static const bool readable = [] {
        QAccessible::installFactory(&WordListAccess::create);
        return true;
    }();
    Q_UNUSED(readable);
}

void WordListView::setLowerCase(bool on) {
    if (m_delegate->lowerCase != on) {
        m_delegate->lowerCase = on;
        viewport()->update();
    }
}

bool WordListView::showsLowerCase() const {
    return m_delegate->lowerCase;
}

int WordListView::rowCount() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int WordListView::visibleRows() const {
    // Counts whole rows: a viewport 105 high with rows of 20 gives 5. The floor of 1 keeps paging
    // and scrolling moving when not even one row fits.
    return std::max(1, viewport()->height() / m_rowHeight);
}

int WordListView::firstRow() const {
    return verticalScrollBar()->value();
}

int WordListView::shownRows() const {
    // With 100 rows, 8 to a page and row 95 on top, 5 are shown. The lower bound covers a bar that
    // still stands past the end of a list that has shrunk.
    return std::clamp(rowCount() - firstRow(), 0, visibleRows());
}

int WordListView::verticalOffset() const {
    return firstRow() * m_rowHeight;
}

QRect WordListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex()) {
        return {};
    }
    // Rows above the view get a negative y and rows below it lie past the bottom edge; callers
    // that need the visible part clip it themselves.
    return QRect(0, (index.row() - firstRow()) * m_rowHeight, viewport()->width(), m_rowHeight);
}

QModelIndex WordListView::indexAt(const QPoint& point) const {
    // Negative y has to go out here, since integer division rounds toward zero and -5 / 20 would
    // name the top row.
    if (!model() || point.y() < 0) {
        return {};
    }
    // With row 10 on top and rows of 20, y 45 falls in row 12.
    const int row = firstRow() + point.y() / m_rowHeight;
    return row < rowCount() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

void WordListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) {
        return;
    }
    const int row = index.row();
    const int first = firstRow();
    const int shown = visibleRows();
    switch (hint) {
        case PositionAtTop:
            // A scroll bar holds its value within its range, so none of these cases checks bounds:
            // a row of the last page simply stops at the last full page.
            verticalScrollBar()->setValue(row);
            break;
        case PositionAtBottom:
            // Row 25 with 10 rows to a page puts row 16 on top, so 25 is the last whole row.
            verticalScrollBar()->setValue(row - shown + 1);
            break;
        case PositionAtCenter:
            verticalScrollBar()->setValue(row - shown / 2);
            break;
        case EnsureVisible:
            if (row < first) {
                verticalScrollBar()->setValue(row);
            } else if (row >= first + shown) {
                verticalScrollBar()->setValue(row - shown + 1);
            }
            break;
    }
}

QModelIndex WordListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int count = rowCount();
    if (count == 0) {
        return {};
    }
    const QModelIndex current = currentIndex();
    // -1 stands for no current row, so moving down from it lands on row 0 without a case of its
    // own.
    int row = current.isValid() ? current.row() : -1;
    switch (action) {
        case MoveUp:
        case MovePrevious:
            row = row < 0 ? 0 : row - 1;
            break;
        case MoveDown:
        case MoveNext:
            row = row + 1;
            break;
        case MovePageUp:
            row -= visibleRows();
            break;
        case MovePageDown:
            // Without a current row a page down goes to the last row of the first page, row 9 when
            // 10 fit.
            row = row < 0 ? visibleRows() - 1 : row + visibleRows();
            break;
        case MoveHome:
            row = 0;
            break;
        case MoveEnd:
            row = count - 1;
            break;
        case MoveLeft:
        case MoveRight:
            return current;
    }
    // Steps past either end stop there rather than wrap round.
    return model()->index(std::clamp(row, 0, count - 1), 0, rootIndex());
}

void WordListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
    // Only the top left corner counts, so a dragged rectangle still picks a single row;
    // normalized() is for drags that run up or left.
    const QModelIndex index = indexAt(rect.normalized().topLeft());
    if (index.isValid()) {
        selectionModel()->select(index, flags);
    }
}

QRegion WordListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        // The two end rows span the whole range, so a selection of any length costs two lookups,
        // and the clip cuts off what lies outside the viewport.
        const QRect top = visualRect(model()->index(range.top(), 0, rootIndex()));
        const QRect bottom = visualRect(model()->index(range.bottom(), 0, rootIndex()));
        region += top.united(bottom).intersected(viewport()->rect());
    }
    return region;
}

void WordListView::updateGeometries() {
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(visibleRows());
    // With 100 rows and 8 to a page the highest value is 92, which shows rows 92 to 99.
    bar->setRange(0, std::max(0, rowCount() - visibleRows()));
    QAbstractItemView::updateGeometries();
}

void WordListView::scrollContentsBy(int, int) {
    // The distances passed in are differences of bar values, here rows, so everything is repainted
    // instead of shifting pixels by them.
    viewport()->update();
}

void WordListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    viewport()->update();
}

void WordListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    viewport()->update();
}

void WordListView::reset() {
    QAbstractItemView::reset();
    verticalScrollBar()->setValue(0);
    updateGeometries();
    viewport()->update();
}

void WordListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    WordListAccess::tellCurrent(this, current);
}

void WordListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QAbstractItemView::selectionChanged(selected, deselected);
    WordListAccess::tellSelection(this, selected, deselected);
}

void WordListView::paintEvent(QPaintEvent* event) {
    if (!model()) {
        return;
    }
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const int count = rowCount();
    // Only the rows the damaged area touches are drawn: with rows of 20, an area from y 45 to 99
    // covers the second to the fourth row after the top one.
    const int first = firstRow() + event->rect().top() / m_rowHeight;
    const int last = std::min(count - 1, firstRow() + event->rect().bottom() / m_rowHeight);
    const QModelIndex current = currentIndex();
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        option.rect = visualRect(index);
        // Set afresh for each row, as the option is shared and a selected row would otherwise pass
        // its look on to the next.
        option.state = QStyle::State_Enabled;
        if (selectionModel() && selectionModel()->isSelected(index)) {
            option.state |= QStyle::State_Selected;
        }
        if (index == current && hasFocus()) {
            option.state |= QStyle::State_HasFocus;
        }
        if (isActiveWindow()) {
            option.state |= QStyle::State_Active;
        }
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

}  // namespace quellmar
