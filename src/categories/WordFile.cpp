#include "categories/WordFile.h"

#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "errors/Errors.h"
#include "files/AtomicSave.h"
#include "files/SafeRead.h"
#include "files/SystemReasons.h"
#include "text/Cp1250.h"
#include "text/TextLines.h"

namespace quellmar {

namespace {

// A UTF-16 word file, converted, up to its first NUL.
QByteArray utf16Lines(int fd, const QString& path, TextEncoding encoding) {
    QByteArray lines = toLineBytes(readToEnd(fd, path), encoding);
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

WordFileLines::WordFileLines(const QString& path, qsizetype blockSize)
    : m_path(path), m_blockSize(blockSize) {
    FileDescriptor file = openRegular(path);
    m_fd = file.get();
    const bool marked = headEncoding(m_fd, m_path, m_encoding);
    if (marked && isUtf16(m_encoding)) {
        m_held = utf16Lines(m_fd, m_path, m_encoding);
        m_textSize = m_held.size();
        m_count = scanText(m_held).lines;
        m_fd = file.release();
        return;
    }
    m_textStart = marked ? bomSize(m_encoding) : 0;
    // Without a mark the count's own pass tells UTF-8 from Windows-1250: line ends are the same
    // bytes in both, and the check stops once the encoding is settled.
    MarklessEncoding markless;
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
        if (!marked) {
            markless.feed(scan.text);
        }
        if (scan.text.size() < n) {
            break;  // a NUL ends the text
        }
    }
    m_textSize = offset;
    m_count = ends + (m_textSize > m_textStart && !isLineEnd(last) ? 1 : 0);
    if (!marked) {
        m_encoding = markless.encoding();
    }
    m_fd = file.release();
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
        qsizetype toPass = index - block.endsBefore;
        const qsizetype at = skipLines(bytes, block.startsInCrLf ? 1 : 0, toPass);
        if (toPass > 0) {
            changed();
        }
        afterCr = at == size && bytes.back() == '\r';
        start = block.offset + at;
    }
    // One byte more than a line may have shows a longer line; one more for the LF of a CR LF.
    const qsizetype wanted = maxBytes + (afterCr ? 2 : 1);
    const qsizetype expected = static_cast<qsizetype>(std::min<qint64>(wanted, m_textSize - start));
    QByteArray bytes(wanted, Qt::Uninitialized);
    if (readAt(bytes.data(), wanted, start) < expected) {
        changed();
    }
    const qsizetype from = afterCr && expected > 0 && bytes[0] == '\n' ? 1 : 0;
    const Line found = lineFrom(textBeforeNul(QByteArrayView(bytes).first(expected)), from);
    if (found.end - from > maxBytes) {
        return std::nullopt;
    }
    return bytes.sliced(from, found.end - from);
}

void forEachShortLine(const QString& path, qsizetype maxBytes,
                      const std::function<void(const QString&)>& visit, qsizetype blockSize) {
    const FileDescriptor file = openRegular(path);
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
        // a Windows-1250 file ends at its first line with a Polish letter.
        MarklessEncoding markless;
        for (qint64 at = 0; markless.stillOpen();) {
            const qsizetype n = readAtMost(file.get(), buffer.data(), blockSize, at, path);
            const QByteArrayView text = textBeforeNul(QByteArrayView(buffer.constData(), n));
            markless.feed(text);
            at += n;
            if (n < blockSize || text.size() < n) {
                break;
            }
        }
        encoding = markless.encoding();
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
        const QByteArrayView text = textBeforeNul(QByteArrayView(buffer.constData(), n));
        textEnded = text.size() < n || n < blockSize;
        qsizetype at = afterCr && !text.isEmpty() && text.front() == '\n' ? 1 : 0;
        afterCr = false;
        while (at < text.size()) {
            const Line l = lineFrom(text, at);
            append(text.data() + l.begin, text.data() + l.end);
            if (l.end == text.size()) {
                break;  // the line goes on in the next block
            }
            endLine();
            // A CR that ends the block may be the first half of a CR LF.
            afterCr = l.end == text.size() - 1 && text[l.end] == '\r';
            at = l.next;
        }
    }
    if (open) {
        endLine();
    }
}

namespace {

// Whether the text up to the first NUL (`text`, a file of one of the single-byte forms) is all a
// file holds: NULs may pad it, and UTF-16 must be whole characters and whole surrogate pairs, or
// a save from what was read would lose the rest.
bool readsWhole(QByteArrayView file, QByteArrayView text, TextEncoding encoding) {
    if (!isUtf16(encoding)) {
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
    const QByteArrayView text = textBeforeNul(bytes);
    if (!wordFileHeadEncoding(bytes, t.encoding)) {
        // Piece by piece, so that a Windows-1250 file is known by its first line with a Polish
        // letter.
        constexpr qsizetype kPiece = 64 * 1024;
        MarklessEncoding markless;
        for (qsizetype at = 0; at < text.size() && markless.stillOpen(); at += kPiece) {
            markless.feed(text.sliced(at, std::min(kPiece, text.size() - at)));
        }
        t.encoding = markless.encoding();
    }
    t.whole = readsWhole(bytes, text, t.encoding);
    // Text without a mark is used as it is, without a copy.
    if (bomSize(t.encoding) == 0 && !isUtf16(t.encoding)) {
        const qsizetype size = text.size();
        t.lines = std::move(bytes);
        t.lines.truncate(size);
    } else {
        t.lines = toLineBytes(bytes, t.encoding);
        t.lines.truncate(textBeforeNul(t.lines).size());
    }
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
