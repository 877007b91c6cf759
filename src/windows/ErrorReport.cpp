/*
 * Builds and shows the modal error box, once the text has been given its closing full stop.
 */
#include "windows/ErrorReport.h"

#include "windows/OwnedMessageBox.h"

namespace quellmar {

QString errorReportText(const QString& text) {
    // The empty check comes first because back() needs a character to look at.
    if (!text.isEmpty() && text.back() > QChar(u'.')) {
        return text + u'.';
    }
    return text;
}

void showErrorReport(QWidget* owner, const QString& text) {
    OwnedMessageBox box(owner, QMessageBox::Critical, kAppTitle, errorReportText(text), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorReport"));
    box.exec();
}

}  // namespace quellmar
