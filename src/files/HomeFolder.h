#pragma once

#include <QString>

namespace quellmar {

// The player's home folder: $HOME, or, when HOME is unset or empty (a service, `env -i`), the
// home the password database gives the account this process runs as. "/" when neither names one.
QString homeFolder();

// `base` + `relative` ("/.config"), with one slash between them even when `base` is "/".
QString underFolder(const QString& base, const QString& relative);

}  // namespace quellmar
