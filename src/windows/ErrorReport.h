#pragma once

#include <QString>
#include <exception>

#include "text/Errors.h"

namespace quellmar {

inline const QString kAppTitle = QStringLiteral("Quellmar 2.0");

// The error report's text gets a full stop unless it already ends in a character that sorts
// at or before one (a full stop, an exclamation mark, a blank).
QString errorReportText(const QString& text);

// Shows the general error report: the text, the application title as caption, an error icon
// and OK. Modal; the program goes on afterwards.
void showErrorReport(const QString& text);

// Runs a handler; anything that escapes it is shown in the error report, so no exception ever
// unwinds through the toolkit.
template <typename F>
void guarded(F&& handler) {
    try {
        handler();
    } catch (const Error& e) {
        showErrorReport(e.text());
    } catch (const std::exception& e) {
        showErrorReport(QString::fromLocal8Bit(e.what()));
    }
}

}  // namespace quellmar
