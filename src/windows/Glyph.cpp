/*
 * Decodes a resource as PNG only; a failed read gives a null pixmap.
 */
#include "windows/Glyph.h"

#include <QImageReader>

namespace quellmar {

QPixmap readGlyph(const QString& resource) {
    QImageReader reader(resource, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace quellmar
