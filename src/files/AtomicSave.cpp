#include "files/AtomicSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>

#include "files/SafeRead.h"
#include "files/SystemReasons.h"

namespace quellmar {
namespace {

constexpr QLatin1String kTemporaryPrefix(".quellmar-");
constexpr QLatin1String kTemporarySuffix(".tmp");
constexpr qsizetype kTemporaryDigits = 8;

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
bool writeAll(int fd, QByteArrayView bytes) {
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

QString temporarySaveName(quint32 random) {
    QString name(kTemporaryPrefix);
    name += QStringLiteral("%1").arg(random, int(kTemporaryDigits), 16, QLatin1Char('0'));
    name += kTemporarySuffix;
    return name;
}

bool isTemporarySaveName(QStringView name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporaryDigits + kTemporarySuffix.size() ||
        !name.startsWith(kTemporaryPrefix) || !name.endsWith(kTemporarySuffix)) {
        return false;
    }
    const QStringView digits = name.sliced(kTemporaryPrefix.size(), kTemporaryDigits);
    return std::all_of(digits.begin(), digits.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    bool given = false;
    writeWholeFile(path, [&]() -> QByteArrayView {
        if (given) {
            return {};
        }
        given = true;
        return bytes;
    });
}

void writeWholeFile(const QString& path, const std::function<QByteArrayView()>& nextPiece) {
    const QString target = saveTarget(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool replacing = ::stat(targetName.constData(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode)) {
        throw writeError(path, notRegularReason(old.st_mode));
    }
    // A file its owner may not write is read-only, as Windows marks it, even to a program that
    // could replace it through its folder.
    if (replacing && (old.st_mode & S_IWUSR) == 0) {
        throw writeError(path, QStringLiteral("plik jest tylko do odczytu"));
    }

    // The new content goes to a file of its own in the same folder, created exclusively, and
    // replaces the old file by a rename only once every byte is on the disk.
    const QString folder = QFileInfo(target).absolutePath();
    QByteArray tempName;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        tempName =
            QFile::encodeName(folder + u'/' + temporarySaveName(QRandomGenerator::global()->generate()));
        fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EINTR && (errno != EEXIST || attempt >= 100)) {
            throw writeError(path, systemReason(errno));
        }
    }
    const auto fail = [&](int error) {
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(tempName.constData());
        return writeError(path, systemReason(error));
    };
    if (replacing) {
        // Failing to copy the old permissions (some file systems have none) loses no words.
        (void)::fchmod(fd, old.st_mode & 07777);
    }
    for (;;) {
        QByteArrayView piece;
        try {
            piece = nextPiece();
        } catch (...) {
            // Whatever stops the pieces leaves the old file as it was, and no temporary one.
            ::close(fd);
            ::unlink(tempName.constData());
            throw;
        }
        if (piece.isEmpty()) {
            break;
        }
        if (!writeAll(fd, piece)) {
            throw fail(errno);
        }
    }
    if (!syncFile(fd)) {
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
    // The new file is in place whatever this does, so a failure here is no reason to report
    // the save as failed.
    syncFolder(folder);
}

void syncFolder(const QString& folder) {
    const FileDescriptor dir(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        (void)syncFile(dir.get());
    }
}

}  // namespace quellmar
