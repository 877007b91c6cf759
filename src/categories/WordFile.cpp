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
#include <iterator>
#include <utility>

#include "categories/TextLines.h"
#include "text/Cp1250.h"
#include "text/Errors.h"

namespace quellmar {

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

FileError readError(const QString& path, const QString& why) {
    return FileError(
        QStringLiteral("Nie można odczytać pliku \"%1\": %2").arg(QDir::toNativeSeparators(path), why));
}

FileError readError(const QString& path, int error) {
    return readError(path, error == ENOENT ? QStringLiteral("plik nie istnieje") : reason(error));
}

FileError notRegularToRead(const QString& path, mode_t mode) {
    return readError(
        path, S_ISDIR(mode) ? QStringLiteral("to jest katalog") : QStringLiteral("to nie jest zwykły plik"));
}

// An open descriptor, closed when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

  private:
    int m_fd;
};

// Opens a regular file for reading. The type is judged after following links, first by name, so
// that a device is not even opened, then on the open descriptor, which is what is read. The open
// never waits: O_NONBLOCK makes a FIFO that slipped in between open at once, to be refused.
int openRegular(const QString& path) {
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
    Descriptor file(fd);
    if (::fstat(fd, &st) != 0) {
        throw readError(path, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        throw notRegularToRead(path, st.st_mode);
    }
    return file.release();
}

// Reads up to `size` bytes at `offset`, fewer only at the end of the file.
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

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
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
    // A file its owner may not write is read-only, as Windows marks it, even to a program that
    // could replace it through its folder.
    if (replacing && (old.st_mode & S_IWUSR) == 0) {
        throw writeError(path, QStringLiteral("plik jest tylko do odczytu"));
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

namespace {

// Every byte of an open file, from its start.
QByteArray readAll(int fd, const QString& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        throw readError(path, errno);
    }
    // One byte over the size seen, so that a file read whole ends with a read of nothing; a file
    // that grows meanwhile is read on to its new end.
    QByteArray bytes(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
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

// A UTF-16 word file, converted, up to its first NUL.
QByteArray utf16Lines(int fd, const QString& path, TextEncoding encoding) {
    QByteArray lines = toLineBytes(readAll(fd, path), encoding);
    lines.truncate(textBeforeNul(lines).size());
    return lines;
}

// The encoding the first bytes of an open file settle, if they do (see wordFileHeadEncoding).
bool headEncoding(int fd, const QString& path, TextEncoding& encoding) {
    char head[4096];
    const qsizetype n = readAtMost(fd, head, sizeof head, 0, path);
    return wordFileHeadEncoding(QByteArrayView(head, n), encoding);
}

}  // namespace

QByteArray readWholeFile(const QString& path) {
    Descriptor file(openRegular(path));
    return readAll(file.get(), path);
}

WordFileLines::WordFileLines(const QString& path, qsizetype blockSize)
    : m_path(path), m_blockSize(blockSize), m_fd(openRegular(path)) {
    Descriptor file(m_fd);
    const bool marked = headEncoding(m_fd, m_path, m_encoding);
    if (marked && isUtf16(m_encoding)) {
        m_held = utf16Lines(m_fd, m_path, m_encoding);
        m_textSize = m_held.size();
        m_count = scanText(m_held).lines;
        file.release();
        return;
    }
    m_textStart = marked ? bomSize(m_encoding) : 0;
    // Without a mark the count's own pass tells UTF-8 from Windows-1250: line ends are the same
    // bytes in both, and the check stops at the first byte UTF-8 forbids.
    Utf8Check utf8;
    QByteArray buffer(m_blockSize, Qt::Uninitialized);
    qint64 offset = m_textStart;
    qsizetype ends = 0;
    char last = '\0';  // the text's last byte
    for (;;) {
        const qsizetype n = readAtMost(m_fd, buffer.data(), m_blockSize, offset, m_path);
        if (n == 0) {
            break;
        }
        const TextScan scan = scanText(QByteArrayView(buffer.constData(), n));
        if (scan.text.isEmpty()) {
            break;
        }
        // The block's line ends: a CR LF cut by the block border was counted twice, as a lone
        // CR at this block's end and as an LF at the next one's start.
        const bool startsInCrLf = last == '\r' && scan.text.front() == '\n';
        m_blocks.append({offset, ends, startsInCrLf});
        last = scan.text.back();
        ends += scan.lines - (isLineEnd(last) ? 0 : 1) - (startsInCrLf ? 1 : 0);
        offset += scan.text.size();
        if (!marked && utf8.stillPossible()) {
            utf8.feed(scan.text);
        }
        if (scan.text.size() < n) {
            break;  // a NUL ends the text
        }
    }
    m_textSize = offset;
    m_count = ends + (m_textSize > m_textStart && !isLineEnd(last) ? 1 : 0);
    if (!marked) {
        m_encoding = utf8.isUtf8() ? TextEncoding::Utf8 : TextEncoding::Windows1250;
    }
    file.release();
}

WordFileLines::~WordFileLines() {
    ::close(m_fd);
}

qsizetype WordFileLines::readAt(char* into, qsizetype size, qint64 offset) const {
    return readAtMost(m_fd, into, size, offset, m_path);
}

void WordFileLines::changed() const {
    throw readError(m_path, QStringLiteral("plik zmienił się w trakcie odczytu"));
}

std::optional<QByteArray> WordFileLines::line(qsizetype index, qsizetype maxBytes) const {
    Q_ASSERT(index >= 0 && index < m_count);
    if (isUtf16(m_encoding)) {
        const QByteArrayView held = lineAt(m_held, index);
        return held.size() > maxBytes ? std::nullopt : std::optional<QByteArray>(held.toByteArray());
    }
    qint64 start = m_textStart;
    bool afterCr = false;  // the line starts after a CR, so an LF there still belongs to that end
    if (index > 0) {
        // The block in which the index-th line end lies: the last one with fewer ends before it.
        const auto next = std::partition_point(m_blocks.cbegin(), m_blocks.cend(),
                                               [index](const Block& b) { return b.endsBefore < index; });
        const Block& block = *std::prev(next);
        const qsizetype size =
            static_cast<qsizetype>(std::min<qint64>(m_blockSize, m_textSize - block.offset));
        QByteArray bytes(size, Qt::Uninitialized);
        if (readAt(bytes.data(), size, block.offset) < size) {
            changed();
        }
        const char* p = bytes.constData();
        qsizetype toPass = index - block.endsBefore;
        qsizetype i = block.startsInCrLf ? 1 : 0;
        while (toPass > 0 && i < size) {
            const char c = p[i++];
            if (c == '\n') {
                --toPass;
            } else if (c == '\r') {
                --toPass;
                if (i < size && p[i] == '\n') {
                    ++i;
                } else {
                    afterCr = i == size;
                }
            }
        }
        if (toPass > 0) {
            changed();
        }
        start = block.offset + i;
    }
    // One byte more than a line may have shows a longer line; one more for the LF of a CR LF.
    const qsizetype wanted = maxBytes + (afterCr ? 2 : 1);
    const qsizetype expected = static_cast<qsizetype>(std::min<qint64>(wanted, m_textSize - start));
    QByteArray bytes(wanted, Qt::Uninitialized);
    if (readAt(bytes.data(), wanted, start) < expected) {
        changed();
    }
    const qsizetype from = afterCr && expected > 0 && bytes[0] == '\n' ? 1 : 0;
    qsizetype end = from;
    while (end < expected && !isLineEnd(bytes[end]) && bytes[end] != '\0') {
        ++end;
    }
    if (end - from > maxBytes) {
        return std::nullopt;
    }
    return bytes.sliced(from, end - from);
}

void forEachShortLine(const QString& path, qsizetype maxBytes,
                      const std::function<void(const QString&)>& visit, qsizetype blockSize) {
    Descriptor file(openRegular(path));
    TextEncoding encoding = TextEncoding::Windows1250;
    const bool marked = headEncoding(file.get(), path, encoding);
    if (marked && isUtf16(encoding)) {
        const QByteArray held = utf16Lines(file.get(), path, encoding);
        for (QByteArrayView line : splitLines(held)) {
            if (line.size() <= maxBytes) {
                visit(decodeLine(line, encoding));
            }
        }
        return;
    }
    const qint64 textStart = marked ? bomSize(encoding) : 0;
    QByteArray buffer(blockSize, Qt::Uninitialized);
    if (!marked) {
        // The lines are decoded as they come, so the encoding is settled first, in a pass that
        // a Windows-1250 file ends at its first Polish letter.
        Utf8Check utf8;
        for (qint64 at = 0; utf8.stillPossible();) {
            const qsizetype n = readAtMost(file.get(), buffer.data(), blockSize, at, path);
            const QByteArrayView text = textBeforeNul(QByteArrayView(buffer.constData(), n));
            utf8.feed(text);
            at += n;
            if (n < blockSize || text.size() < n) {
                break;
            }
        }
        encoding = utf8.isUtf8() ? TextEncoding::Utf8 : TextEncoding::Windows1250;
    }
    QByteArray line;
    bool open = false;     // bytes of a line not ended yet
    bool tooLong = false;  // that line is past maxBytes: its bytes are dropped
    bool afterCr = false;
    const auto append = [&](const char* from, const char* to) {
        open = open || from != to;
        if (!tooLong && from != to) {
            if (line.size() + (to - from) > maxBytes) {
                tooLong = true;
                line.clear();
            } else {
                line.append(from, to - from);
            }
        }
    };
    const auto endLine = [&] {
        if (!tooLong) {
            visit(decodeLine(line, encoding));
        }
        line.clear();
        open = tooLong = false;
    };
    qint64 offset = textStart;
    bool textEnded = false;
    while (!textEnded) {
        const qsizetype n = readAtMost(file.get(), buffer.data(), blockSize, offset, path);
        offset += n;
        const char* p = buffer.constData();
        const char* const end = p + n;
        if (afterCr && p < end && *p == '\n') {
            ++p;
        }
        afterCr = false;
        while (p < end) {
            const char* q = p;
            while (q < end && !isLineEnd(*q) && *q != '\0') {
                ++q;
            }
            append(p, q);
            if (q == end) {
                break;
            }
            if (*q == '\0') {
                textEnded = true;
                break;
            }
            endLine();
            if (*q == '\r') {
                if (q + 1 == end) {
                    afterCr = true;
                } else if (q[1] == '\n') {
                    ++q;
                }
            }
            p = q + 1;
        }
        textEnded = textEnded || n < blockSize;
    }
    if (open) {
        endLine();
    }
}

namespace {

// Whether the text up to the first NUL is all a file holds: NULs may pad it, and UTF-16 must be
// whole characters and whole surrogate pairs, or a save from what was read would lose the rest.
bool readsWhole(QByteArrayView file, TextEncoding encoding) {
    if (!isUtf16(encoding)) {
        const QByteArrayView text = textBeforeNul(file);
        return std::all_of(file.begin() + text.size(), file.end(), [](char c) { return c == '\0'; });
    }
    const qsizetype skip = std::min(bomSize(encoding), file.size());
    if ((file.size() - skip) % 2 != 0) {
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(file.data() + skip);
    const qsizetype units = (file.size() - skip) / 2;
    const bool little = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16LeNoMark;
    const auto unit = [&](qsizetype i) {
        return char16_t(little ? p[2 * i] | (p[2 * i + 1] << 8) : (p[2 * i] << 8) | p[2 * i + 1]);
    };
    bool ended = false;  // past the first NUL
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t u = unit(i);
        if (ended) {
            if (u != 0) {
                return false;
            }
        } else if (u == 0) {
            ended = true;
        } else if (QChar::isHighSurrogate(u) && i + 1 < units && QChar::isLowSurrogate(unit(i + 1))) {
            ++i;
        } else if (QChar::isSurrogate(u)) {
            return false;
        }
    }
    return true;
}

}  // namespace

WordFileText readWordFileText(const QString& path) {
    QByteArray bytes = readWholeFile(path);
    WordFileText t;
    if (!wordFileHeadEncoding(bytes, t.encoding)) {
        Utf8Check utf8;
        utf8.feed(textBeforeNul(bytes));
        t.encoding = utf8.isUtf8() ? TextEncoding::Utf8 : TextEncoding::Windows1250;
    }
    t.whole = readsWhole(bytes, t.encoding);
    // Text without a mark is used as it is, without a copy.
    t.lines =
        bomSize(t.encoding) == 0 && !isUtf16(t.encoding) ? std::move(bytes) : toLineBytes(bytes, t.encoding);
    t.lines.truncate(textBeforeNul(t.lines).size());
    return t;
}

QStringList readWordFile(const QString& path) {
    const WordFileText text = readWordFileText(path);
    const QList<QByteArrayView> lines = splitLines(text.lines);
    QStringList entries;
    entries.reserve(lines.size());
    for (QByteArrayView line : lines) {
        entries.append(decodeLine(line, text.encoding));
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
