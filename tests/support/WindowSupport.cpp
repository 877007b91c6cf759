#include "support/WindowSupport.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace quellmar::test {

void whenModalOpens(const std::function<void(QWidget*)>& check) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, check] {
        // Tool windows are modal too; only a dialog (a message box, the file dialog) counts.
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            check(modal);
            modal->close();
        }
    });
    timer->start(10);
}

}  // namespace quellmar::test
