#pragma once

#include <QtGlobal>

// The byte scanners behind the line functions of TextLines.h, each in two builds: one with SSE2
// where the compiler offers it, one in plain C++ for every other machine. Both give the same
// result on every input; scanChunk and findLineEnd are the ones this build uses (the plain C++
// ones where SSE2 is missing or the build sets QUELLMAR_PORTABLE_SCAN).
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
ChunkScan scanChunk(const char* p, qsizetype length);
ChunkScan scanChunkPortable(const char* p, qsizetype length);
#if defined(__SSE2__)
ChunkScan scanChunkSse2(const char* p, qsizetype length);
#endif

// The first CR or LF in [p, end), or `end` when there is none. Reads no byte outside the range.
const char* findLineEnd(const char* p, const char* end);
const char* findLineEndPortable(const char* p, const char* end);
#if defined(__SSE2__)
const char* findLineEndSse2(const char* p, const char* end);
#endif

}  // namespace quellmar::linescan
