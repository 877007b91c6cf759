#pragma once

#include <QAbstractItemView>

namespace quellmar {

// A one-column list of rows of one fixed height. Where a row lies follows from its number
// alone, so a list of millions of words is laid out, scrolled, grown and shrunk without
// visiting every row, which QListView does on each change.
class WordListView : public QAbstractItemView {
    Q_OBJECT
  public:
    WordListView(QWidget* parent, int rowHeight);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    // The rows in view: shownRows() of them from firstShownRow(), fewer near the end.
    int firstShownRow() const { return firstRow(); }
    int shownRows() const;

    // The words are drawn in lower case; the model and what a screen reader reads keep them as
    // stored.
    void setLowerCase(bool on);
    bool showsLowerCase() const;

  protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void reset() override;
    // A screen reader follows the cursor and the selection through the events these send.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

  private:
    class CaseDelegate;

    int rowCount() const;
    int visibleRows() const;
    int firstRow() const;

    int m_rowHeight;
    CaseDelegate* m_delegate;
};

}  // namespace quellmar
