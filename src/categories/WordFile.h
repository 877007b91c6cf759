#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quellmar {

// Word files are read and written whole. Reading throws FileError when the file cannot be
// read (missing, a directory, no access); writing replaces the file atomically and throws
// FileError when it cannot, leaving the old file exactly as it was.
QByteArray readWholeFile(const QString& path);
void writeWholeFile(const QString& path, const QByteArray& bytes);

QStringList readWordFile(const QString& path);
// Writes the entries in the order given, each followed by CR LF.
void writeWordFile(const QString& path, const QStringList& entries);

}  // namespace quellmar
