#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <functional>

namespace quellmar {

// Replaces the file at `path` with `bytes` atomically (through a link, the file it points to),
// or throws FileError with the reason when it cannot: a full disk, the file-size limit, a
// missing folder, or anything but a regular file in the file's place. The old file then stays
// exactly as it was and no temporary file is left behind.
void writeWholeFile(const QString& path, const QByteArray& bytes);
// The same for content made piece by piece as it is written, so that it is never all in memory
// at once: `nextPiece` gives each piece in turn, and nothing once the content is complete. An
// exception from `nextPiece` leaves the old file as it was and passes on.
void writeWholeFile(const QString& path, const std::function<QByteArrayView()>& nextPiece);

// The temporary file a save writes before the rename, in the folder of the file it replaces:
// ".quellmar-" and eight lower-case hexadecimal digits of `random`, then ".tmp". It is hidden and
// never ends in .kat, so the category scan cannot take it for a category.
QString temporarySaveName(quint32 random);
// Whether `name` is such a name: what a save killed half-way leaves (see StaleSaves.h).
bool isTemporarySaveName(QStringView name);

// Makes the renames and removals in `folder` durable, as far as the file system lets it;
// nothing is reported.
void syncFolder(const QString& folder);

}  // namespace quellmar
