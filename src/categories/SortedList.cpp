#include "categories/SortedList.h"

#include <algorithm>
#include <numeric>
#include <vector>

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
    // Sort keys make a bulk sort cheap: one collation pass per entry instead of per comparison.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<size_t>(items.size()));
    for (const QString& s : std::as_const(items)) {
        keys.push_back(m_order.sortKey(s));
    }
    std::vector<qsizetype> order(static_cast<size_t>(items.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        return keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]) < 0;
    });
    QStringList sorted;
    sorted.reserve(items.size());
    for (qsizetype i : order) {
        sorted.append(std::move(items[i]));
    }
    beginResetModel();
    m_items = std::move(sorted);
    endResetModel();
}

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
