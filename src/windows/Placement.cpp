#include "windows/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "windows/Palette.h"

namespace quellmar {

QPoint centredOnScreen(QSize size) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return {};
    }
    const QRect s = screen->availableGeometry();
    return {s.left() + std::max(0, (s.width() - size.width()) / 2),
            s.top() + std::max(0, (s.height() - size.height()) / 2)};
}

namespace {

class FirstShowCentring : public QObject {
  public:
    explicit FirstShowCentring(QWidget* window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
        m_poll.setInterval(25);
        connect(&m_poll, &QTimer::timeout, this, &FirstShowCentring::recentreWhenFramed);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            m_centredSize = m_window->frameGeometry().size();
            m_window->move(centredOnScreen(m_centredSize));
            // The window manager frames the window a moment later, if at all, and no event says
            // so: look for the frame for a short while.
            m_poll.start();
            QTimer::singleShot(2000, this, &QObject::deleteLater);
        }
        return false;
    }

  private:
    void recentreWhenFramed() {
        const QSize framed = m_window->frameGeometry().size();
        // Not framed yet: the frame is no larger than the window. While the frame is being made
        // its size can read as nothing at all, which would put the window's corner mid-screen.
        if (m_window->isVisible() && framed.width() <= m_window->width() &&
            framed.height() <= m_window->height()) {
            return;
        }
        // Once framed, centre by the frame, unless that is done already; a window hidden again
        // meanwhile is left where the player put it.
        if (m_window->isVisible() && framed != m_centredSize) {
            m_window->move(centredOnScreen(framed));
        }
        m_poll.stop();
        deleteLater();
    }

    QWidget* m_window;
    QSize m_centredSize;
    QTimer m_poll;
};

}  // namespace

void centreWhenFirstShown(QWidget* window) {
    new FirstShowCentring(window);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font,
                  const QColor& color, Qt::Alignment align, bool opaque) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Window, colors::btnFace);
    label->setPalette(pal);
    label->setAlignment(align);
    label->setAutoFillBackground(opaque);
    label->setTextFormat(Qt::PlainText);
    label->setMargin(0);
    label->setIndent(0);
    return label;
}

}  // namespace quellmar
