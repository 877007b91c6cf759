#include "windows/Notices.h"

#include <QMessageBox>

#include "windows/ErrorReport.h"

namespace quellmar {

void showNotice(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, kAppTitle, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("notice"));
    box.exec();
}

bool askQuestion(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok | QMessageBox::Cancel);
    box.setObjectName(QStringLiteral("question"));
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

}  // namespace quellmar
