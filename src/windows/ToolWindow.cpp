#include "windows/ToolWindow.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "windows/ErrorReport.h"
#include "windows/Palette.h"
#include "windows/Placement.h"
#include "windows/WaylandRules.h"

namespace quellmar {

ToolWindow::ToolWindow(QWidget& owner, const QString& name, const QString& caption, QSize clientSize,
                       bool closeBox, std::optional<QPoint> position)
    : QWidget(&owner,
              Qt::Tool | Qt::WindowStaysOnTopHint |
                  (closeBox ? Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                            : Qt::FramelessWindowHint)) {
    setObjectName(name);
    setWindowTitle(caption);
    if (closeBox) {
        setFixedSize(clientSize);
    } else {
        setFixedSize(clientSize + QSize(2 * kBorder, 2 * kBorder + kCaptionHeight));
        auto* bar = new CaptionBar(this, caption);
        bar->setGeometry(kBorder, kBorder, clientSize.width(), kCaptionHeight);
        m_client = new QWidget(this);
        m_client->setObjectName(QStringLiteral("client"));
        m_client->setGeometry(kBorder, kBorder + kCaptionHeight, clientSize.width(), clientSize.height());
    }
    setFont(fonts::base());
    setAttribute(Qt::WA_QuitOnClose, false);
    // While the window is open the main window waits: modality blocks its input and keeps
    // activation and the keyboard here, even when the player clicks the waiting window.
    setWindowModality(Qt::WindowModal);
    // Shown again at once, so that the main window never waits with nothing in sight.
    new OwnedWindowRules(*this, [this] {
        hide();
        show();
        activateWindow();
    });
    if (position) {
        move(*position);
    } else {
        centreWhenFirstShown(this);
    }
}

void ToolWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (m_client != this) {
        // The raised border of a small tool window.
        QPainter p(this);
        drawEdge(p, rect(), true);
        drawEdge(p, rect().adjusted(1, 1, -1, -1), true);
    }
}

CaptionBar::CaptionBar(QWidget* window, const QString& title) : QWidget(window) {
    setObjectName(QStringLiteral("captionBar"));
    setWindowTitle(title);
    QFont f = fonts::base();
    f.setBold(true);
    setFont(f);
}

void CaptionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient shade(rect().topLeft(), rect().topRight());
    shade.setColorAt(0, colors::activeCaption);
    shade.setColorAt(1, colors::gradientActiveCaption);
    p.fillRect(rect(), shade);
    p.setPen(colors::btnHighlight);
    p.drawText(rect().adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
}

void CaptionBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The window manager moves the window where it can; otherwise it follows the pointer.
    if (QWindow* handle = window()->windowHandle(); handle && handle->startSystemMove()) {
        return;
    }
    m_grab = event->globalPosition().toPoint() - window()->pos();
}

void CaptionBar::mouseMoveEvent(QMouseEvent* event) {
    if (m_grab) {
        window()->move(event->globalPosition().toPoint() - *m_grab);
    }
}

void CaptionBar::mouseReleaseEvent(QMouseEvent*) {
    m_grab.reset();
}

void ToolWindow::showTool() {
    const bool opening = !isVisible();
    show();
    raise();
    activateWindow();
    // Filled once it is on the screen, so that a message it shows meanwhile stands over it.
    if (opening) {
        guarded([this] { onShown(); });
    }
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

void ToolWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ToolWindow::closeEvent(QCloseEvent* event) {
    Q_EMIT closed();
    event->accept();
}

void ToolWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The keyboard goes back to the main window. Left to the window manager, it can go nowhere:
    // a message box answered while the window closed has just handed it to this window.
    if (QWidget* owner = parentWidget(); !event->spontaneous() && owner->isVisible()) {
        owner->activateWindow();
    }
}

}  // namespace quellmar
