#pragma once

#include <QByteArray>
#include <QImage>

namespace quellmar {

// Decodes a JPEG held in memory with libjpeg into an RGB32 image; a null image when the
// data is not a JPEG it can read.
QImage decodeJpeg(const QByteArray& data);

}  // namespace quellmar
