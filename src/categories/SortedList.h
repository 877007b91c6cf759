#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include "text/PolishOrder.h"
#include "text/PolishText.h"

namespace quellmar {

// A list kept in Polish alphabetical order at all times, without regard to letter case;
// equal entries stay side by side in the order they came. It is the model behind the list
// views, so a list of millions of words costs one vector, not millions of widgets.
class SortedList : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit SortedList(QObject* parent = nullptr);

    qsizetype count() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const QString& at(qsizetype i) const { return m_items.at(i); }
    const QStringList& items() const { return m_items; }

    void clear();
    // Inserts at its sorted place, after any equal entries; returns the position.
    qsizetype add(const QString& item);
    // Replaces the content with `items`, sorted.
    void assign(QStringList items);
    void removeAt(qsizetype i);
    // First entry equal to `text` ignoring letter case, or -1.
    qsizetype indexOf(const QString& text) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    PolishOrder m_order;
    QStringList m_items;
};

}  // namespace quellmar
