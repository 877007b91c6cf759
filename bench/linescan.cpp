// The chunk scanners side by side on a word list the size of the Polish dictionary (4.3 million
// lines), once with LF and once with CR LF line ends, beside std::count of the LFs as the pace
// of a plain pass over the bytes. The text sits in memory: only the scanning is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "text/LineScan.h"

namespace {

using quellmar::linescan::ChunkScan;
using quellmar::linescan::kChunk;

constexpr int kWords = 4'300'000;

// Words of 3 to 20 letters, some of them bytes above 0x7F as Windows-1250 letters are.
std::string makeWords(const char* lineEnd) {
    std::mt19937 engine(1);
    const std::string letters = "aabcdeeefghiijklmnoooprsstuwyzz\xb9\xe6\xea\xb3\xf1\xf3\x9c\x9f\xbf";
    std::string text;
    text.reserve(std::size_t(kWords) * 14);
    for (int w = 0; w < kWords; ++w) {
        const auto length = 3 + engine() % 18;
        for (unsigned i = 0; i < length; ++i) {
            text += letters[engine() % letters.size()];
        }
        text += lineEnd;
    }
    return text;
}

const std::string& words(bool crlf) {
    static const std::string lf = makeWords("\n");
    static const std::string crlfWords = makeWords("\r\n");
    return crlf ? crlfWords : lf;
}

// Line ends in the whole chunks of the text, as the line functions scan them.
template <ChunkScan (*Scan)(const char*, qsizetype)>
void scanChunks(benchmark::State& state) {
    const std::string& text = words(state.range(0) != 0);
    const auto size = static_cast<qsizetype>(text.size());
    const qsizetype chunked = (size - 1) / kChunk * kChunk;
    for (auto _ : state) {
        qsizetype ends = 0;
        for (qsizetype i = 0; i < chunked; i += kChunk) {
            ends += Scan(text.data() + i, kChunk).ends;
        }
        if (ends < kWords - 1000) {
            state.SkipWithError("the scan missed line ends");
            break;
        }
        benchmark::DoNotOptimize(ends);
    }
    state.SetBytesProcessed(state.iterations() * chunked);
}

void countLfs(benchmark::State& state) {
    const std::string& text = words(state.range(0) != 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::count(text.begin(), text.end(), '\n'));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

}  // namespace

BENCHMARK(countLfs)->ArgName("crlf")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(scanChunks<quellmar::linescan::scanChunkPortable>)
    ->ArgName("crlf")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
#if defined(__SSE2__)
BENCHMARK(scanChunks<quellmar::linescan::scanChunkSse2>)
    ->ArgName("crlf")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
#endif

BENCHMARK_MAIN();
