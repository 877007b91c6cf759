/*
 * Presents a WordListView to assistive tools as a list of row items and sends the events that
 * report its cursor and selection. Queries by child index, by point or for the focus all end in
 * row(), which hands back a known item or builds one, registers it with Qt and keeps its id in
 * m_rows. The event senders take their items from the same row(), so an event and a later query
 * name the same object. Child indexes count from the top row in view, while items carry model row
 * numbers. Items hold no text, only the view and their row, and ask the model afresh on each call.
 */
#include "windows/WordListAccess.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <algorithm>

#include "windows/WordListView.h"

namespace quellmar {

namespace {

WordListAccess::Listener g_listener = nullptr;

bool anyoneListens() {
    // Asked before any item is looked up, so moving through a list that nobody follows builds no
    // interfaces.
    return g_listener || QAccessible::isActive();
}

void tell(QAccessibleEvent& event) {
    // The event lives on the sender's stack, so a listener must copy what it needs and not keep
    // the pointer.
    if (g_listener) {
        g_listener(&event);
    }
    QAccessible::updateAccessibility(&event);
}

// Null when another factory answered for the view first.
WordListAccess* accessOf(WordListView* view) {
    return dynamic_cast<WordListAccess*>(QAccessible::queryAccessibleInterface(view));
}

}  // namespace

void WordListAccess::setListener(Listener listener) {
    g_listener = listener;
}

void WordListAccess::tellCurrent(WordListView* view, const QModelIndex& current) {
    // The query comes second on purpose: asking Qt for the interface creates it if the view has
    // none yet.
    WordListAccess* list = anyoneListens() ? accessOf(view) : nullptr;
    if (!list || !current.isValid() || !view->hasFocus()) {
        return;
    }
    if (QAccessibleInterface* item = list->row(current.row())) {
        QAccessibleEvent event(item, QAccessible::Focus);
        tell(event);
    }
}

void WordListAccess::tellSelection(WordListView* view, const QItemSelection& selected,
                                   const QItemSelection& deselected) {
    WordListAccess* list = anyoneListens() ? accessOf(view) : nullptr;
    if (!list) {
        return;
    }
    // One selection holds one word here; a range is told by its ends, never row by row.
    const auto tellRanges = [list](const QItemSelection& ranges, QAccessible::Event type) {
        for (const QItemSelectionRange& range : ranges) {
            for (const int row : {range.top(), range.bottom()}) {
                // A deselected row may already be gone from the model; row() then gives null and
                // no event is sent for it.
                if (QAccessibleInterface* item = list->row(row)) {
                    QAccessibleEvent event(item, type);
                    tell(event);
                }
                // With rows 4 to 4 both ends are the same row, and without this stop its event
                // would go out twice. Rows 4 to 900 give two events, for 4 and 900.
                if (range.top() == range.bottom()) {
                    break;
                }
            }
        }
    };
    tellRanges(deselected, QAccessible::SelectionRemove);
    tellRanges(selected, QAccessible::SelectionAdd);
    QAccessibleEvent within(view, QAccessible::SelectionWithin);
    tell(within);
}

WordListAccess::WordListAccess(WordListView* view) : QAccessibleWidget(view, QAccessible::List) {}

WordListAccess::~WordListAccess() {
    // The row items belong to Qt's registry, not to this object, so they have to be deleted
    // through their ids or they would outlive the list.
    for (const QAccessible::Id id : std::as_const(m_rows)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

QAccessibleInterface* WordListAccess::create(const QString& className, QObject* object) {
    if (className == QLatin1String(WordListView::staticMetaObject.className())) {
        if (auto* view = qobject_cast<WordListView*>(object)) {
            return new WordListAccess(view);
        }
    }
    // The viewport is drawn on, never read: the list's own interface tells what it shows.
    if (className == QLatin1String("QWidget") && object->parent() &&
        qobject_cast<WordListView*>(object->parent()) &&
        static_cast<QWidget*>(object) == static_cast<WordListView*>(object->parent())->viewport()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Client);
    }
    // Null tells Qt to go on to its other factories.
    return nullptr;
}

WordListView* WordListAccess::view() const {
    return static_cast<WordListView*>(widget());
}

int WordListAccess::childCount() const {
    return view()->shownRows();
}

QAccessibleInterface* WordListAccess::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    // With row 40 at the top, child 2 is row 42; the same child index names another row after a
    // scroll.
    return row(view()->firstShownRow() + index);
}

int WordListAccess::indexOfChild(const QAccessibleInterface* child) const {
    // The role and the parent are tested before the cast below, which is valid only for this
    // list's own row items.
    if (!child || child->role() != QAccessible::ListItem || child->parent() != this) {
        return -1;
    }
    const int index = static_cast<const WordRowAccess*>(child)->row() - view()->firstShownRow();
    // An item made for an event can lie out of view; it is then no child by index, though its
    // parent is still this list.
    return index >= 0 && index < childCount() ? index : -1;
}

QAccessibleInterface* WordListAccess::childAt(int x, int y) const {
    const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(at);
    // indexAt() looks neither at x nor at the lower edge, so a point beside or below the viewport
    // could still name a row; the rectangle test rules that out.
    return index.isValid() && view()->viewport()->rect().contains(at) ? row(index.row()) : nullptr;
}

QAccessibleInterface* WordListAccess::focusChild() const {
    const QModelIndex current = view()->currentIndex();
    return view()->hasFocus() && current.isValid() ? row(current.row()) : nullptr;
}

QAccessibleInterface* WordListAccess::row(int row) const {
    if (!view()->model() || row < 0 || row >= view()->model()->rowCount(view()->rootIndex())) {
        return nullptr;
    }
    // The same row keeps yielding the same object while its id is held, so a client can compare
    // the pointers it gets.
    if (const auto found = m_rows.constFind(row); found != m_rows.cend()) {
        return QAccessible::accessibleInterface(*found);
    }
    // Dropping comes before the insert, so the item about to be returned cannot be swept away by
    // its own call.
    dropRowsOutOfView();
    auto* item = new WordRowAccess(view(), row);
    m_rows.insert(row, QAccessible::registerAccessibleInterface(item));
    return item;
}

void WordListAccess::dropRowsOutOfView() const {
    const int first = view()->firstShownRow();
    const int shown = view()->shownRows();
    // With 20 rows shown up to 48 items are kept, and the sweep runs only beyond that, so
    // scrolling back and forth does not rebuild items at each step.
    if (m_rows.size() <= 2 * shown + 8) {
        return;
    }
    // Without a current row this is -1, which matches no key.
    const int current = view()->currentIndex().row();
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if ((it.key() < first || it.key() >= first + shown) && it.key() != current) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
}

WordRowAccess::WordRowAccess(WordListView* view, int row) : m_view(view), m_row(row) {}

bool WordRowAccess::isValid() const {
    // Asked again on each call, as the view may be deleted (m_view is then null) or the model may
    // shrink: the item of row 9 turns invalid once only 9 rows are left.
    return m_view && m_view->model() && m_row < m_view->model()->rowCount(m_view->rootIndex());
}

QWindow* WordRowAccess::window() const {
    return m_view ? m_view->window()->windowHandle() : nullptr;
}

QAccessibleInterface* WordRowAccess::parent() const {
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QString WordRowAccess::text(QAccessible::Text t) const {
    if (t != QAccessible::Name || !isValid()) {
        return {};
    }
    return m_view->model()->index(m_row, 0, m_view->rootIndex()).data(Qt::DisplayRole).toString();
}

bool WordRowAccess::inView() const {
    // Uses m_view unchecked, so callers test isValid() first.
    return m_row >= m_view->firstShownRow() && m_row < m_view->firstShownRow() + m_view->shownRows();
}

QRect WordRowAccess::rect() const {
    if (!isValid() || !inView()) {
        return {};
    }
    const QRect r = m_view->visualRect(m_view->model()->index(m_row, 0, m_view->rootIndex()));
    // visualRect() answers in viewport coordinates, while accessibility wants screen coordinates;
    // only the corner needs mapping.
    return QRect(m_view->viewport()->mapToGlobal(r.topLeft()), r.size());
}

QAccessible::State WordRowAccess::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const QModelIndex index = m_view->model()->index(m_row, 0, m_view->rootIndex());
    state.selectable = true;
    state.focusable = true;
    state.disabled = !m_view->isEnabled();
    state.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(index);
    state.focused = m_view->hasFocus() && m_view->currentIndex() == index;
    if (!inView() || !m_view->isVisible()) {
        state.invisible = true;
        state.offscreen = true;
    }
    return state;
}

void* WordRowAccess::interface_cast(QAccessible::InterfaceType type) {
    // The cast matters: the action interface is the second base and lies at another address than
    // the object, so a bare `this` turned into void* would be read wrongly.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList WordRowAccess::actionNames() const {
    return {pressAction(), setFocusAction()};
}

void WordRowAccess::doAction(const QString& actionName) {
    if (!isValid() || !m_view->isEnabled()) {
        return;
    }
    const QModelIndex index = m_view->model()->index(m_row, 0, m_view->rootIndex());
    if (actionName == setFocusAction()) {
        m_view->setFocus(Qt::OtherFocusReason);
        // NoUpdate moves the cursor and leaves the selection alone, which is what sets this action
        // apart from a press.
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    } else if (actionName == pressAction()) {
        // As a click on the row: it becomes the one word selected.
        m_view->setCurrentIndex(index);
    }
    m_view->scrollTo(index);
}

}  // namespace quellmar
