/*
 * Looks at pasted or dropped text before QLineEdit inserts it, on four routes: key press, context
 * menu, middle button and drop. Each route asks tookLines() first. True means the text has gone
 * out through linesPasted() and the edit must not insert it too; false hands the event to the base
 * class, or calls paste() for the menu.
 */
#include "windows/WordEdit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "game/WordImport.h"

namespace quellmar {

WordEdit::WordEdit(QWidget* parent) : QLineEdit(parent) {}

bool WordEdit::tookLines(const QString& text) {
    if (!wordimport::holdsSeveralLines(text)) {
        return false;
    }
    Q_EMIT linesPasted(text);
    return true;
}

void WordEdit::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Paste && !isReadOnly() &&
        tookLines(QGuiApplication::clipboard()->text(QClipboard::Clipboard))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void WordEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's paste goes the way Ctrl+V goes. It is known by its text, translated or not.
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* action : menu->actions()) {
        // The action's text may carry its shortcut after a tab, so the part before the tab is
        // compared.
        if (action->text().section(u'\t', 0, 0) != pasteText) {
            continue;
        }
        // Without this the stock paste would still run and insert the joined lines besides
        // emitting the signal.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this] {
            if (!tookLines(QGuiApplication::clipboard()->text(QClipboard::Clipboard))) {
                paste();
            }
        });
    }
    menu->popup(event->globalPos());
}

void WordEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection on X11.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly() &&
        tookLines(clipboard->text(QClipboard::Selection))) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void WordEdit::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    // Data that carries URLs stays with QLineEdit even when it also offers text.
    if (!data->hasUrls() && data->hasText() && !isReadOnly() && tookLines(data->text())) {
        event->acceptProposedAction();
        return;
    }
    QLineEdit::dropEvent(event);
}

}  // namespace quellmar
