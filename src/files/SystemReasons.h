#pragma once

#include <QString>

#include "errors/Errors.h"

namespace quellmar {

// Why a system call failed (its errno), in the words the error report shows.
QString systemReason(int error);

// "Nie można odczytać pliku "<path>": <why>", the path in the system's own separators.
FileError readError(const QString& path, const QString& why);
// The same for a failed call; a missing file is "plik nie istnieje", not a missing folder.
FileError readError(const QString& path, int error);
// "Nie można zapisać pliku "<path>": <why>".
FileError writeError(const QString& path, const QString& why);

}  // namespace quellmar
