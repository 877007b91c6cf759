/*
 * Both boxes are OwnedMessageBox objects on the stack, and exec() blocks until the player answers;
 * askQuestion takes anything other than OK as a no, so Cancel and Esc both return false.
 */
#include "windows/Notices.h"

#include "windows/ErrorReport.h"
#include "windows/OwnedMessageBox.h"

namespace quellmar {

void showNotice(QWidget* owner, const QString& text) {
    OwnedMessageBox box(owner, QMessageBox::NoIcon, kAppTitle, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("notice"));
    box.exec();
}

bool askQuestion(QWidget* owner, const QString& title, const QString& text) {
    OwnedMessageBox box(owner, QMessageBox::NoIcon, title, text, QMessageBox::Ok | QMessageBox::Cancel);
    box.setObjectName(QStringLiteral("question"));
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok;
}

}  // namespace quellmar
