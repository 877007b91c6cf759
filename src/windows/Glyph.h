#pragma once

#include <QPixmap>
#include <QString>

namespace quellmar {

// A PNG glyph from the resources. Read as PNG alone, it needs no probe of its format, which would
// load every image plugin there is (and the SVG library with them).
QPixmap readGlyph(const QString& resource);

}  // namespace quellmar
