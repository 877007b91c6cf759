#include "categories/TextLines.h"

#include <bit>
#include <cstring>
#include <emmintrin.h>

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

// Word files can hold millions of lines: line ends are found sixteen bytes at a time.
constexpr qsizetype kBlock = 16;

inline unsigned bytesEqual(__m128i block, char c) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
}

inline __m128i load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Line ends of one block: every LF and every CR not followed by LF, so CR LF counts once.
// `crBefore` says the byte before the block was a CR; its LF then belongs to that end.
struct BlockEnds {
    int count;
    bool lastIsCr;
};

inline BlockEnds endsIn(const char* p, bool crBefore) {
    const __m128i v = load(p);
    const unsigned lf = bytesEqual(v, '\n');
    const unsigned cr = bytesEqual(v, '\r');
    const int pairs = std::popcount(cr & (lf >> 1)) + ((crBefore && (lf & 1u)) ? 1 : 0);
    return {std::popcount(lf) + std::popcount(cr) - pairs, ((cr >> 15) & 1u) != 0};
}

bool endsOpen(QByteArrayView text) {
    return !text.isEmpty() && text.back() != '\n' && text.back() != '\r';
}

}  // namespace

QByteArrayView textBeforeNul(QByteArrayView bytes) {
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        if (const unsigned zero = bytesEqual(load(p + i), '\0')) {
            return bytes.first(i + std::countr_zero(zero));
        }
    }
    for (; i < n; ++i) {
        if (p[i] == '\0') {
            return bytes.first(i);
        }
    }
    return bytes;
}

QList<QByteArrayView> splitLines(QByteArrayView text) {
    QList<QByteArrayView> lines;
    forEachLine(text, [&](const char* b, const char* e) {
        lines.append(QByteArrayView(b, e - b));
        return true;
    });
    return lines;
}

qsizetype countLines(QByteArrayView text) {
    const char* p = text.data();
    const qsizetype n = text.size();
    qsizetype lines = 0;
    bool crBefore = false;
    qsizetype i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        const BlockEnds ends = endsIn(p + i, crBefore);
        lines += ends.count;
        crBefore = ends.lastIsCr;
    }
    for (; i < n; ++i) {
        if (p[i] == '\r') {
            ++lines;
            crBefore = true;
        } else {
            if (p[i] == '\n' && !crBefore) {
                ++lines;
            }
            crBefore = false;
        }
    }
    return lines + (endsOpen(text) ? 1 : 0);
}

QByteArrayView lineAt(QByteArrayView text, qsizetype index) {
    const char* p = text.data();
    const qsizetype n = text.size();
    // Skip whole blocks while they hold fewer line ends than are left to pass.
    qsizetype toPass = index;
    bool crBefore = false;
    qsizetype i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        const BlockEnds ends = endsIn(p + i, crBefore);
        if (ends.count >= toPass) {
            break;
        }
        toPass -= ends.count;
        crBefore = ends.lastIsCr;
    }
    // The LF of a CR LF split between blocks was counted with its CR.
    if (crBefore && i < n && p[i] == '\n') {
        ++i;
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
