/*
 * Turns errno values into Polish phrases and builds the FileError that reports them. The errors
 * are returned, not thrown, so each caller writes its own throw. An errno given to readError goes
 * through systemReason, while the other overload and writeError take a finished reason.
 */
#include "files/SystemReasons.h"

#include <QDir>
#include <cerrno>

namespace quellmar {

QString systemReason(int error) {
    switch (error) {
        case ENOENT:
            return QStringLiteral("katalog nie istnieje");
        case EACCES:
        case EPERM:
            return QStringLiteral("brak dostępu");
        case ENOSPC:
            return QStringLiteral("brak miejsca na dysku");
        case EDQUOT:
            return QStringLiteral("przekroczony przydział miejsca na dysku");
        case EFBIG:
            return QStringLiteral("plik przekracza dopuszczalny rozmiar");
        case EROFS:
            return QStringLiteral("nośnik jest tylko do odczytu");
        case EISDIR:
            return QStringLiteral("w tym miejscu jest katalog");
        case ENOTDIR:
            return QStringLiteral("część ścieżki nie jest katalogiem");
        case ENAMETOOLONG:
            return QStringLiteral("za długa nazwa");
        case EIO:
            return QStringLiteral("błąd wejścia-wyjścia");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("otwartych jest zbyt wiele plików");
        case ENOMEM:
            return QStringLiteral("brak pamięci");
        // An errno with no phrase above still shows its number and the system's own text.
        default:
            return QStringLiteral("błąd systemu %1 (%2)").arg(error).arg(qt_error_string(error));
    }
}

FileError readError(const QString& path, const QString& why) {
    // Both values go into one arg call, so a path that holds %2 is not mistaken for the place of
    // the reason.
    return FileError(
        QStringLiteral("Nie można odczytać pliku \"%1\": %2").arg(QDir::toNativeSeparators(path), why));
}

FileError readError(const QString& path, int error) {
    // ENOENT is caught before systemReason, whose phrase for it speaks of a missing folder.
    return readError(path, error == ENOENT ? QStringLiteral("plik nie istnieje") : systemReason(error));
}

FileError writeError(const QString& path, const QString& why) {
    return FileError(
        QStringLiteral("Nie można zapisać pliku \"%1\": %2").arg(QDir::toNativeSeparators(path), why));
}

}  // namespace quellmar
