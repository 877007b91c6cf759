#pragma once

#include <QByteArray>
#include <QString>
#include <utility>

namespace quellmar {

// Files are read only when they are regular files, judged after following links and without
// ever waiting on the open: a FIFO, a socket or a device is refused. Every function here throws
// FileError, naming the file and saying why, when it cannot read.

// An open file descriptor, closed when it goes.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Hands the descriptor over to the caller, who closes it.
    int release() { return std::exchange(m_fd, -1); }

  private:
    int m_fd;
};

// Opens a regular file for reading.
FileDescriptor openRegular(const QString& path);
// Reads up to `size` bytes at `offset`, fewer only at the end of the file. `path` names the
// file in the error.
qsizetype readAtMost(int fd, char* into, qsizetype size, qint64 offset, const QString& path);
// Every byte of an open file, from its start; a file that grows meanwhile is read to its new end.
QByteArray readToEnd(int fd, const QString& path);

QByteArray readWholeFile(const QString& path);

}  // namespace quellmar
