/*
 * A list model whose strings stay in m_order's order, so a view can show them without sorting.
 * Adding one entry and loading a whole list go by the same comparison, while lookup goes by
 * equality without regard to case. Changes to m_items stand between Qt's begin and end calls,
 * which keep attached views in step.
 */
#include "categories/SortedList.h"

#include <algorithm>

#include "text/PolishText.h"

namespace quellmar {

SortedList::SortedList(QObject* parent) : QAbstractListModel(parent) {}

void SortedList::clear() {
    if (m_items.isEmpty()) {
        return;
    }
    beginResetModel();
    m_items.clear();
    endResetModel();
}

// upper_bound puts a repeat after its equals: adding B to A, B, B, C returns row 3.
qsizetype SortedList::add(const QString& item) {
    const auto it =
        std::upper_bound(m_items.cbegin(), m_items.cend(), item,
                         [this](const QString& a, const QString& b) { return m_order.less(a, b); });
    const auto pos = static_cast<qsizetype>(it - m_items.cbegin());
    beginInsertRows({}, int(pos), int(pos));
    m_items.insert(pos, item);
    endInsertRows();
    return pos;
}

void SortedList::assign(QStringList items) {
    // The same comparison as add(), so a list loaded at once and one filled entry by entry agree.
    std::stable_sort(items.begin(), items.end(),
                     [this](const QString& a, const QString& b) { return m_order.less(a, b); });
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

// The caller must pass an existing row; it is not checked here.
void SortedList::removeAt(qsizetype i) {
    beginRemoveRows({}, int(i), int(i));
    m_items.removeAt(i);
    endRemoveRows();
}

qsizetype SortedList::indexOf(const QString& text) const {
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (equalsIgnoringCase(m_items[i], text)) {
            return i;
        }
    }
    return -1;
}

int SortedList::rowCount(const QModelIndex& parent) const {
    // Entries of a flat list have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant SortedList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return m_items[index.row()];
}

}  // namespace quellmar
