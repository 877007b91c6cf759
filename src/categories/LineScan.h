#pragma once

#include <QtGlobal>

// The chunk scanners behind the line functions of TextLines.h: one with SSE2 where the compiler
// offers it, one in plain C++ for every other machine. Both give the same result on every input.
namespace quellmar::linescan {

// Line ends are counted in byte lanes that are summed once per chunk, so a chunk holds at most
// 255 blocks: no lane can pass 255.
inline constexpr qsizetype kBlock = 16;
inline constexpr qsizetype kChunk = kBlock * 255;

struct ChunkScan {
    qsizetype ends = 0;  // 0 when the range holds a NUL
    qsizetype nul = -1;  // offset of the first NUL, -1 when there is none
    friend bool operator==(const ChunkScan&, const ChunkScan&) = default;
};

// Line ends in [p, p + length): every LF and every CR not followed by LF, the byte after the
// range included in that look. `length` is a multiple of kBlock, at most kChunk, and the byte
// p[length] must be readable. A CR LF split by the range's end is thus counted by its LF, in
// the range after.
ChunkScan scanChunkPortable(const char* p, qsizetype length);
#if defined(__SSE2__)
ChunkScan scanChunkSse2(const char* p, qsizetype length);
#endif

}  // namespace quellmar::linescan
