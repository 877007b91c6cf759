#include "categories/TextLines.h"

#include <emmintrin.h>
#include <cstring>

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

// Word files can hold millions of lines: line ends are found sixteen bytes at a time, and
// counted in byte lanes that are summed once per chunk of blocks.
constexpr qsizetype kBlock = 16;
constexpr qsizetype kChunk = kBlock * 255;  // a byte lane counts at most 255 ends

inline __m128i load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Line ends in [from, from + length): every LF and every CR not followed by LF. The byte after
// the range must be readable. Stops at a NUL: `nul` then holds its offset.
struct ChunkScan {
    qsizetype ends = 0;
    qsizetype nul = -1;
};

ChunkScan scanChunk(const char* p, qsizetype length) {
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i crs = _mm_set1_epi8('\r');
    const __m128i zero = _mm_setzero_si128();
    __m128i lanes = zero;
    __m128i nuls = zero;
    for (qsizetype i = 0; i < length; i += kBlock) {
        const __m128i v = load(p + i);
        const __m128i next = load(p + i + 1);
        const __m128i lf = _mm_cmpeq_epi8(v, lfs);
        const __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(next, lfs), _mm_cmpeq_epi8(v, crs));
        lanes = _mm_sub_epi8(lanes, _mm_or_si128(lf, loneCr));
        nuls = _mm_or_si128(nuls, _mm_cmpeq_epi8(v, zero));
    }
    ChunkScan scan;
    if (_mm_movemask_epi8(nuls) != 0) {
        scan.nul = static_cast<const char*>(std::memchr(p, '\0', static_cast<size_t>(length))) - p;
        return scan;
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    scan.ends = _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    return scan;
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

qsizetype countLines(QByteArrayView text) {
    return scanText(text).lines;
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
