#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quellmar {

// Windows-1250 is the encoding of every file the game reads or writes. All 256 bytes
// round-trip: the five bytes the code page leaves undefined map to U+0081, U+0083,
// U+0088, U+0090 and U+0098.
QString fromCp1250(QByteArrayView bytes);

// Returns false (and leaves `out` unspecified) when a character has no Windows-1250 byte.
bool toCp1250(const QString& text, QByteArray& out);

// Throws EncodingError naming the first character that cannot be stored.
QByteArray toCp1250OrThrow(const QString& text);

bool isCp1250Char(QChar c);

}  // namespace quellmar
