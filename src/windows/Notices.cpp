#include "windows/Notices.h"

#include <QMessageBox>

#include "windows/ErrorReport.h"

namespace quellmar {

void showNotice(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, kAppTitle, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("notice"));
    box.exec();
}

}  // namespace quellmar
