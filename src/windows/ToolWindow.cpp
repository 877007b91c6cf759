#include "windows/ToolWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "windows/Controls.h"
#include "windows/ErrorReport.h"
#include "windows/MainWindow.h"

namespace quellmar {

ToolWindow::ToolWindow(MainWindow& mainWindow, const QString& name, const QString& caption, QSize clientSize,
                       bool closeBox, std::optional<QPoint> position)
    : QWidget(&mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                               Qt::WindowTitleHint |
                               (closeBox ? Qt::WindowCloseButtonHint : Qt::WindowType(0))),
      m_mainWindow(mainWindow) {
    setObjectName(name);
    setWindowTitle(caption);
    setFixedSize(clientSize);
    setFont(fonts::base());
    setAttribute(Qt::WA_QuitOnClose, false);
    // While the window is open the main window waits: modality blocks its input and keeps
    // activation and the keyboard here, even when the player clicks the waiting window.
    setWindowModality(Qt::WindowModal);
    if (position) {
        move(*position);
    } else {
        centreWhenFirstShown(this);
    }
}

void ToolWindow::showTool() {
    show();
    raise();
    activateWindow();
}

void ToolWindow::onControlKey(int key) {
    if (key == Qt::Key_Escape) {
        close();
    }
}

void ToolWindow::watchKeys(QWidget* control) {
    control->installEventFilter(this);
}

bool ToolWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched != this) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        guarded([this, key] { onControlKey(key); });
        if (key == Qt::Key_Escape) {
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ToolWindow::giveBackControl() {
    m_mainWindow.setInputEnabled(true);
}

void ToolWindow::closeEvent(QCloseEvent* event) {
    giveBackControl();
    event->accept();
}

void ToolWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        guarded([this] { onShown(); });
    }
}

}  // namespace quellmar
