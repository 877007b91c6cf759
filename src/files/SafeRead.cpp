#include "files/SafeRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "files/LargeMemory.h"
#include "files/SystemReasons.h"

namespace quellmar {
namespace {

FileError notRegularToRead(const QString& path, mode_t mode) {
    return readError(
        path, S_ISDIR(mode) ? QStringLiteral("to jest katalog") : QStringLiteral("to nie jest zwykły plik"));
}

}  // namespace

FileDescriptor::~FileDescriptor() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

// The type is judged after following links, first by name, so that a device is not even opened,
// then on the open descriptor, which is what is read. The open never waits: O_NONBLOCK makes a
// FIFO that slipped in between open at once, to be refused.
FileDescriptor openRegular(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        throw notRegularToRead(path, st.st_mode);
    }
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw readError(path, errno);
    }
    FileDescriptor file(fd);
    if (::fstat(fd, &st) != 0) {
        throw readError(path, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        throw notRegularToRead(path, st.st_mode);
    }
    return file;
}

qsizetype readAtMost(int fd, char* into, qsizetype size, qint64 offset, const QString& path) {
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into + done, static_cast<size_t>(size - done), offset + done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw readError(path, errno);
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    return done;
}

QByteArray readToEnd(int fd, const QString& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throw readError(path, errno);
    }
    // One byte over the size seen, so that a file read whole ends with a read of nothing; a file
    // that grows meanwhile is read on to its new end.
    QByteArray bytes = uninitializedLarge(static_cast<qsizetype>(st.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const qsizetype n = readAtMost(fd, bytes.data() + filled, bytes.size() - filled, filled, path);
        filled += n;
        if (filled < bytes.size()) {
            break;
        }
    }
    bytes.truncate(filled);
    return bytes;
}

QByteArray readWholeFile(const QString& path) {
    const FileDescriptor file = openRegular(path);
    return readToEnd(file.get(), path);
}

}  // namespace quellmar
