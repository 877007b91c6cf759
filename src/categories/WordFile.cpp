#include "categories/WordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>

#include "categories/TextLines.h"
#include "text/Cp1250.h"
#include "text/Errors.h"

namespace quellmar {

QByteArray readWholeFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
        throw FileError(QStringLiteral("Nie można odczytać pliku \"%1\": to jest katalog")
                            .arg(QDir::toNativeSeparators(path)));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString why =
            info.exists() ? QStringLiteral("brak dostępu") : QStringLiteral("plik nie istnieje");
        throw FileError(
            QStringLiteral("Nie można odczytać pliku \"%1\": %2").arg(QDir::toNativeSeparators(path), why));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw FileError(QStringLiteral("Nie można odczytać pliku \"%1\": %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    return bytes;
}

namespace {

// Why a system call failed, in the words the error report shows.
QString reason(int error) {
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
        default:
            return QStringLiteral("błąd systemu %1 (%2)").arg(error).arg(qt_error_string(error));
    }
}

FileError writeError(const QString& path, const QString& why) {
    return FileError(
        QStringLiteral("Nie można zapisać pliku \"%1\": %2").arg(QDir::toNativeSeparators(path), why));
}

QString notRegularReason(mode_t mode) {
    return S_ISDIR(mode) ? QStringLiteral("w tym miejscu jest katalog")
                         : QStringLiteral("to nie jest zwykły plik");
}

// The file a save replaces: through a link, the file it points to, so the link stays a link.
QString saveTarget(const QString& path) {
    const QFileInfo info(path);
    if (info.exists()) {
        return info.canonicalFilePath();
    }
    return info.isSymLink() ? info.symLinkTarget() : path;
}

// Writes all of `bytes`, going on after a short write or an interrupted call; false with errno
// set when the system refuses (a full disk, the file-size limit, an I/O error).
bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(std::min<qsizetype>(left, qsizetype{1} << 30)));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool syncFile(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

}  // namespace

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    const QString target = saveTarget(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool replacing = ::stat(targetName.constData(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode)) {
        throw writeError(path, notRegularReason(old.st_mode));
    }

    // The new content goes to a file of its own in the same folder, created exclusively, and
    // replaces the old file by a rename only once every byte is on the disk. The name is hidden
    // and never ends in .kat, so the scan cannot take it for a category.
    const QString folder = QFileInfo(target).absolutePath();
    QByteArray tempName;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        tempName = QFile::encodeName(
            folder + QStringLiteral("/.quellmar-%1.tmp")
                         .arg(qulonglong{QRandomGenerator::global()->generate()}, 8, 16, QLatin1Char('0')));
        fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EINTR && (errno != EEXIST || attempt >= 100)) {
            throw writeError(path, reason(errno));
        }
    }
    const auto fail = [&](int error) {
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(tempName.constData());
        return writeError(path, reason(error));
    };
    if (replacing) {
        // Failing to copy the old permissions (some file systems have none) loses no words.
        (void)::fchmod(fd, old.st_mode & 07777);
    }
    if (!writeAll(fd, bytes) || !syncFile(fd)) {
        throw fail(errno);
    }
    // Linux releases the descriptor even when close reports EINTR; the bytes are synced already.
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 && errno != EINTR) {
        throw fail(errno);
    }
    if (::rename(tempName.constData(), targetName.constData()) != 0) {
        throw fail(errno);
    }
    // Makes the rename itself durable. The new file is in place whatever this returns, so a
    // failure here is no reason to report the save as failed.
    const int dirFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)syncFile(dirFd);
        ::close(dirFd);
    }
}

FileBytes::FileBytes(const QString& path) : m_file(path) {
    const QFileInfo info(path);
    if (info.isFile() && info.size() > 0 && m_file.open(QIODevice::ReadOnly)) {
        m_map = m_file.map(0, m_file.size());
        if (m_map) {
            m_view = QByteArrayView(reinterpret_cast<const char*>(m_map), m_file.size());
            return;
        }
    }
    m_data = readWholeFile(path);
    m_view = m_data;
}

FileBytes::~FileBytes() {
    if (m_map) {
        m_file.unmap(m_map);
    }
}

QStringList readWordFile(const QString& path) {
    const FileBytes bytes(path);
    const QList<QByteArrayView> lines = splitLines(textBeforeNul(bytes.view()));
    QStringList entries;
    entries.reserve(lines.size());
    for (QByteArrayView line : lines) {
        entries.append(fromCp1250(line));
    }
    return entries;
}

void writeWordFile(const QString& path, const QStringList& entries) {
    QByteArray bytes;
    qsizetype total = 0;
    for (const QString& e : entries) {
        total += e.size() + 2;
    }
    bytes.reserve(total);
    for (const QString& e : entries) {
        bytes += toCp1250OrThrow(e);
        bytes += "\r\n";
    }
    writeWholeFile(path, bytes);
}

}  // namespace quellmar
