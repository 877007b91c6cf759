#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelection>
#include <QPointer>

namespace quellmar {

class WordListView;

// What a screen reader sees of a WordListView: a list whose children are the rows in view, each
// a list item named by its word. A row's item exists only while someone asks for it, so a
// category of millions of words costs as much as one of a screenful.
class WordListAccess : public QAccessibleWidget {
  public:
    explicit WordListAccess(WordListView* view);
    ~WordListAccess() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The item of `row`, in view or not: events name it. Null past the last row.
    QAccessibleInterface* row(int row) const;

    // Qt asks this for every object it is to describe; it answers for word list views.
    static QAccessibleInterface* create(const QString& className, QObject* object);

    // What the view tells a screen reader: the word the cursor moved to, the rows selected and
    // no longer selected.
    static void tellCurrent(WordListView* view, const QModelIndex& current);
    static void tellSelection(WordListView* view, const QItemSelection& selected,
                              const QItemSelection& deselected);
    // Also receives each event told, whether or not a screen reader listens: Qt sends events only
    // while one does, which no platform without a desktop bus has.
    using Listener = void (*)(QAccessibleEvent* event);
    static void setListener(Listener listener);

  private:
    WordListView* view() const;
    // Forgets the items of rows out of view, but for the current one, once they are many.
    void dropRowsOutOfView() const;

    mutable QHash<int, QAccessible::Id> m_rows;
};

// One row of a WordListView: the row number stays, the word is read from the model when asked.
class WordRowAccess : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    WordRowAccess(WordListView* view, int row);

    int row() const { return m_row; }

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    bool inView() const;

    QPointer<WordListView> m_view;
    int m_row;
};

}  // namespace quellmar
