#include "categories/TextLines.h"

#include <cstring>

#include "categories/LineScan.h"

namespace quellmar {
namespace {

// Calls `onLine(begin, end)` for every line; stops early when it returns false.
template <typename F>
void forEachLine(QByteArrayView text, F&& onLine) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* q = p;
        while (q < end && *q != '\n' && *q != '\r') {
            ++q;
        }
        if (!onLine(p, q)) {
            return;
        }
        if (q == end) {
            return;
        }
        p = (*q == '\r' && q + 1 < end && q[1] == '\n') ? q + 2 : q + 1;
    }
}

// Word files can hold millions of lines: line ends are found a block of bytes at a time, with
// SSE2 where the build has it, else (or when the build asks for it) with the plain C++ scanner.
using linescan::ChunkScan;
using linescan::kChunk;

ChunkScan scanChunk(const char* p, qsizetype length) {
#if defined(__SSE2__) && !defined(QUELLMAR_PORTABLE_SCAN)
    return linescan::scanChunkSse2(p, length);
#else
    return linescan::scanChunkPortable(p, length);
#endif
}

// Length of the whole chunks that can be scanned with one readable byte after them.
qsizetype chunkedPart(qsizetype size) {
    return size > kChunk ? ((size - 1) / kChunk) * kChunk : 0;
}

bool endsOpen(QByteArrayView text) {
    return !text.isEmpty() && text.back() != '\n' && text.back() != '\r';
}

}  // namespace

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
    forEachLine(text, [&](const char* b, const char* e) {
        lines.append(QByteArrayView(b, e - b));
        return true;
    });
    return lines;
}

TextScan scanText(QByteArrayView bytes) {
    const char* p = bytes.data();
    qsizetype n = bytes.size();
    qsizetype lines = 0;
    qsizetype i = 0;
    const qsizetype chunked = chunkedPart(n);
    for (; i < chunked; i += kChunk) {
        const ChunkScan scan = scanChunk(p + i, kChunk);
        if (scan.nul >= 0) {
            n = i + scan.nul;
            break;
        }
        lines += scan.ends;
    }
    for (; i < n; ++i) {
        if (p[i] == '\0') {
            n = i;
            break;
        }
        if (p[i] == '\n' || (p[i] == '\r' && (i + 1 == n || p[i + 1] != '\n'))) {
            ++lines;
        }
    }
    const QByteArrayView text = bytes.first(n);
    return {text, lines + (endsOpen(text) ? 1 : 0)};
}

QByteArrayView lineAt(QByteArrayView text, qsizetype index) {
    const char* p = text.data();
    const qsizetype n = text.size();
    // Skip whole chunks while they hold fewer line ends than are left to pass. A CR LF split by
    // a chunk border is counted by its LF, in the chunk after.
    qsizetype toPass = index;
    qsizetype i = 0;
    const qsizetype chunked = chunkedPart(n);
    for (; i < chunked; i += kChunk) {
        const qsizetype ends = scanChunk(p + i, kChunk).ends;
        if (ends >= toPass) {
            break;
        }
        toPass -= ends;
    }
    for (; toPass > 0 && i < n; ++i) {
        if (p[i] == '\n') {
            --toPass;
        } else if (p[i] == '\r') {
            --toPass;
            if (i + 1 < n && p[i + 1] == '\n') {
                ++i;
            }
        }
    }
    qsizetype end = i;
    while (end < n && p[end] != '\n' && p[end] != '\r') {
        ++end;
    }
    return QByteArrayView(p + i, end - i);
}

}  // namespace quellmar
