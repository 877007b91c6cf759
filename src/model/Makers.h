#pragma once

#include <QString>

namespace quellmar::makers {

// How players reach the makers: shown on the start screen and in the about window.
inline const QString kWebAddress = QStringLiteral("www.brenvale.pl");
inline const QString kWebUrl = QStringLiteral("https://www.brenvale.pl/quellmar/");
inline const QString kEmail = QStringLiteral("quellmar@brenvale.pl");

}  // namespace quellmar::makers
