#include "text/TextLines.h"

#include <cstring>

#include "text/LineScan.h"

namespace quellmar {
namespace {

// Word files can hold millions of lines: line ends are counted a chunk of bytes at a time (see
// LineScan.h), and a line's end is found a block at a time.
using linescan::ChunkScan;
using linescan::kChunk;
using linescan::scanChunk;

// Length of the whole chunks from the start of `size` bytes that can be scanned with one
// readable byte after them.
qsizetype chunkedPart(qsizetype size) {
    return size > kChunk ? ((size - 1) / kChunk) * kChunk : 0;
}

// The line ends from `from` on, a line at a time.
qsizetype endsFrom(QByteArrayView text, qsizetype from) {
    qsizetype ends = 0;
    while (from < text.size()) {
        const Line line = lineFrom(text, from);
        if (line.end == text.size()) {
            break;
        }
        ++ends;
        from = line.next;
    }
    return ends;
}

}  // namespace

Line lineFrom(QByteArrayView text, qsizetype from) {
    const char* const base = text.data();
    const qsizetype n = text.size();
    const qsizetype end = linescan::findLineEnd(base + from, base + n) - base;
    if (end == n) {
        return {from, n, n};
    }
    return {from, end, (base[end] == '\r' && end + 1 < n && base[end + 1] == '\n') ? end + 2 : end + 1};
}

qsizetype skipLines(QByteArrayView text, qsizetype from, qsizetype& count) {
    // Whole chunks while they hold fewer line ends than are left to pass. A CR LF split by a
    // chunk border is counted by its LF, in the chunk after, where a line by line pass takes
    // that LF for the end of an empty line: the same count.
    const qsizetype chunked = from + chunkedPart(text.size() - from);
    for (; from < chunked; from += kChunk) {
        const ChunkScan scan = scanChunk(text.data() + from, kChunk);
        if (scan.nul >= 0 || scan.ends >= count) {
            break;  // a NUL is a byte like any other here, which the chunk count does not know
        }
        count -= scan.ends;
    }
    while (count > 0 && from < text.size()) {
        const Line line = lineFrom(text, from);
        if (line.end == text.size()) {
            return line.end;  // the last line, without an end
        }
        --count;
        from = line.next;
    }
    return from;
}

QByteArrayView textBeforeNul(QByteArrayView bytes) {
    if (bytes.isEmpty()) {
        return bytes;
    }
    const qsizetype chunked = chunkedPart(bytes.size());
    for (qsizetype i = 0; i < chunked; i += kChunk) {
        const ChunkScan scan = scanChunk(bytes.data() + i, kChunk);
        if (scan.nul >= 0) {
            return bytes.first(i + scan.nul);
        }
    }
    const void* nul = std::memchr(bytes.data() + chunked, '\0', static_cast<size_t>(bytes.size() - chunked));
    return nul ? bytes.first(static_cast<const char*>(nul) - bytes.data()) : bytes;
}

QList<QByteArrayView> splitLines(QByteArrayView text) {
    QList<QByteArrayView> lines;
    for (qsizetype at = 0; at < text.size();) {
        const Line line = lineFrom(text, at);
        lines.append(text.sliced(line.begin, line.end - line.begin));
        at = line.next;
    }
    return lines;
}

TextScan scanText(QByteArrayView bytes) {
    // One pass: the chunks that count the line ends also find the NUL.
    qsizetype n = bytes.size();
    qsizetype ends = 0;
    qsizetype i = 0;
    const qsizetype chunked = chunkedPart(n);
    for (; i < chunked; i += kChunk) {
        const ChunkScan scan = scanChunk(bytes.data() + i, kChunk);
        if (scan.nul >= 0) {
            n = i + scan.nul;
            break;
        }
        ends += scan.ends;
    }
    if (n == bytes.size()) {
        n = i + textBeforeNul(bytes.sliced(i)).size();
    }
    const QByteArrayView text = bytes.first(n);
    ends += endsFrom(text, i);
    return {text, ends + (!text.isEmpty() && !isLineEnd(text.back()) ? 1 : 0)};
}

QByteArrayView lineAt(QByteArrayView text, qsizetype index) {
    const Line line = lineFrom(text, skipLines(text, 0, index));
    return text.sliced(line.begin, line.end - line.begin);
}

}  // namespace quellmar
