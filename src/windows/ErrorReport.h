#pragma once

#include <QString>
#include <exception>

#include "errors/Errors.h"

class QWidget;

namespace quellmar {

inline const QString kAppTitle = QStringLiteral("Quellmar 2.0");

// The error report's text gets a full stop unless it already ends in a character that sorts
// at or before one (a full stop, an exclamation mark, a blank).
QString errorReportText(const QString& text);

// Shows the general error report: the text, the application title as caption, an error icon
// and OK. Modal, above `owner`'s window (see OwnedMessageBox); the program goes on afterwards.
void showErrorReport(QWidget* owner, const QString& text);

// Runs a handler; anything that escapes it is shown in the error report, so no exception ever
// unwinds through the toolkit. The report opens over the window that holds the input: the one
// whose control set the handler off, or the tool window a main-window handler waits behind.
template <typename F>
void guarded(F&& handler) {
    try {
        handler();
    } catch (const Error& e) {
        showErrorReport(nullptr, e.text());
    } catch (const std::exception& e) {
        showErrorReport(nullptr, QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace quellmar
