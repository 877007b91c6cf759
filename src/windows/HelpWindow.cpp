#include "windows/HelpWindow.h"

#include <QFile>
#include <QScrollBar>
#include <QShortcut>
#include <QTextCursor>
#include <QTextEdit>

#include "windows/ErrorReport.h"
#include "windows/FlatButton.h"
#include "windows/Palette.h"
#include "windows/Placement.h"

namespace quellmar {

HelpWindow::HelpWindow(QWidget& owner)
    : ToolWindow(owner, QStringLiteral("helpWindow"), QStringLiteral("Pomoc"), QSize(560, 440), true,
                 std::nullopt) {
    page = place(new QTextEdit(client()), 8, 8, 544, 386);
    page->setObjectName(QStringLiteral("page"));
    // A read-only text with a caret the arrow keys move, which a screen reader follows line by
    // line. (A text browser reads as one label, which a screen reader speaks whole.)
    page->setReadOnly(true);
    page->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    page->setTabChangesFocus(true);
    page->setFont(fonts::sans(15, false));
    page->setAccessibleName(QStringLiteral("Pomoc"));
    page->setAccessibleDescription(
        QStringLiteral("Strzałki czytają pomoc wiersz po wierszu. Esc zamyka pomoc."));
    page->setHtml(pageHtml());
    watchKeys(page);
    // At the start of the text the page shows its top, margin and all, as when it opened.
    connect(page, &QTextEdit::cursorPositionChanged, this, [this] {
        if (page->textCursor().atStart()) {
            page->verticalScrollBar()->setValue(0);
        }
    });

    okButton = place(new FlatButton(client(), QStringLiteral("okButton"), QStringLiteral("OK"),
                                    FlatButton::Layout::GlyphLeft),
                     463, 402, 89, 30);
    okButton->setGlyph(QStringLiteral(":/glyphs/ok.png"));
    connect(okButton, &FlatButton::clicked, this, &QWidget::close);
}

QString HelpWindow::pageHtml() {
    QFile file(QStringLiteral(":/help/pomoc.html"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

HelpWindow& HelpWindow::over(QWidget& owner) {
    if (auto* open = owner.findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *open;
    }
    return *new HelpWindow(owner);
}

void HelpWindow::onShown() {
    // Every opening reads from the top.
    page->moveCursor(QTextCursor::Start);
    page->verticalScrollBar()->setValue(0);
    page->setFocus(Qt::OtherFocusReason);
}

void addHelpKey(QWidget& window, std::function<void()> open) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    key->setObjectName(QStringLiteral("helpKey"));
    QObject::connect(key, &QShortcut::activated, &window, [open = std::move(open)] { guarded(open); });
}

void addHelpKey(ToolWindow& window) {
    addHelpKey(window, [&window] { HelpWindow::over(window).showTool(); });
}

}  // namespace quellmar
