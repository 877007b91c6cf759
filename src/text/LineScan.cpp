#include "text/LineScan.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__SSE2__) && !defined(QUELLMAR_PORTABLE_SCAN)
#define QUELLMAR_SCAN_WITH_SSE2 1
#endif

namespace quellmar::linescan {
namespace {

// Only called once a range is known to hold a NUL.
qsizetype firstNul(const char* p, qsizetype length) {
    return static_cast<const char*>(std::memchr(p, '\0', static_cast<size_t>(length))) - p;
}

#if defined(__SSE2__)
__m128i load(const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

}  // namespace

// Sixteen byte lanes side by side, like the SSE2 registers: compilers turn the inner loop into
// one vector step (SSE2, NEON) where the machine has one, and it is still a plain byte loop
// where it has none. Each lane takes at most one end per block.
ChunkScan scanChunkPortable(const char* p, qsizetype length) {
    std::uint8_t lanes[kBlock] = {};
    std::uint8_t nuls[kBlock] = {};
    for (qsizetype i = 0; i < length; i += kBlock) {
        const char* block = p + i;
        for (qsizetype j = 0; j < kBlock; ++j) {
            const char c = block[j];
            // Bitwise, not logical: no branch for the compiler to keep.
            const bool end = (c == '\n') | ((c == '\r') & (block[j + 1] != '\n'));
            lanes[j] = static_cast<std::uint8_t>(lanes[j] + end);
            nuls[j] |= static_cast<std::uint8_t>(c == '\0');
        }
    }
    ChunkScan scan;
    std::uint8_t anyNul = 0;
    for (const std::uint8_t nul : nuls) {
        anyNul |= nul;
    }
    if (anyNul != 0) {
        scan.nul = firstNul(p, length);
        return scan;
    }
    for (const std::uint8_t lane : lanes) {
        scan.ends += lane;
    }
    return scan;
}

#if defined(__SSE2__)
ChunkScan scanChunkSse2(const char* p, qsizetype length) {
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
        scan.nul = firstNul(p, length);
        return scan;
    }
    // Each half of the sum is at most 8 * 255, so its low 32 bits hold it whole.
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    scan.ends = _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
    return scan;
}
#endif

// Block by block with no early exit inside a block, which compilers turn into one vector step,
// then byte by byte through the block that holds the end.
const char* findLineEndPortable(const char* p, const char* end) {
    for (; end - p >= kBlock; p += kBlock) {
        bool found = false;
        for (qsizetype j = 0; j < kBlock; ++j) {
            found |= (p[j] == '\n') | (p[j] == '\r');
        }
        if (found) {
            break;
        }
    }
    while (p < end && *p != '\n' && *p != '\r') {
        ++p;
    }
    return p;
}

#if defined(__SSE2__)
const char* findLineEndSse2(const char* p, const char* end) {
    const __m128i lfs = _mm_set1_epi8('\n');
    const __m128i crs = _mm_set1_epi8('\r');
    for (; end - p >= kBlock; p += kBlock) {
        const __m128i v = load(p);
        const int hits = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lfs), _mm_cmpeq_epi8(v, crs)));
        if (hits != 0) {
            return p + std::countr_zero(static_cast<unsigned>(hits));
        }
    }
    while (p < end && *p != '\n' && *p != '\r') {
        ++p;
    }
    return p;
}
#endif

ChunkScan scanChunk(const char* p, qsizetype length) {
#if defined(QUELLMAR_SCAN_WITH_SSE2)
    return scanChunkSse2(p, length);
#else
    return scanChunkPortable(p, length);
#endif
}

const char* findLineEnd(const char* p, const char* end) {
#if defined(QUELLMAR_SCAN_WITH_SSE2)
    return findLineEndSse2(p, end);
#else
    return findLineEndPortable(p, end);
#endif
}

}  // namespace quellmar::linescan
