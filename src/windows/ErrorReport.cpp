#include "windows/ErrorReport.h"

#include <QMessageBox>

namespace quellmar {

QString errorReportText(const QString& text) {
    if (!text.isEmpty() && text.back() > QChar(u'.')) {
        return text + u'.';
    }
    return text;
}

void showErrorReport(const QString& text) {
    QMessageBox box(QMessageBox::Critical, kAppTitle, errorReportText(text), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorReport"));
    box.exec();
}

}  // namespace quellmar
