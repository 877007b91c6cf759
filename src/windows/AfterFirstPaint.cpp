#include "windows/AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace quellmar {
namespace {

// Runs a task once, on the turn of the event loop after the watched window's first paint: the
// rest of that frame is drawn and shown first.
class FirstPaintWatch : public QObject {
  public:
    FirstPaintWatch(QWidget& window, std::function<void()> task) : QObject(&window), m_task(std::move(task)) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_task) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                const std::function<void()> task = std::move(m_task);
                m_task = nullptr;
                task();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> m_task;
};

}  // namespace

void afterFirstPaint(QWidget& window, std::function<void()> task) {
    new FirstPaintWatch(window, std::move(task));
}

}  // namespace quellmar
