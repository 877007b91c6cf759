#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "text/LineScan.h"
#include "text/TextLines.h"

namespace quellmar {

namespace linescan {
void PrintTo(const ChunkScan& scan, std::ostream* os) {
    *os << "{ends " << scan.ends << ", nul " << scan.nul << "}";
}
}  // namespace linescan

namespace {

using linescan::ChunkScan;
using linescan::kBlock;
using linescan::kChunk;

struct Scanner {
    const char* name;
    ChunkScan (*scan)(const char*, qsizetype);
};

// Every scanner this machine builds; x86-64 always has SSE2, so both run there.
const std::vector<Scanner> kScanners = {
    {"portable", &linescan::scanChunkPortable},
#if defined(__SSE2__)
    {"sse2", &linescan::scanChunkSse2},
#endif
};

// The chunk scan's rules a byte at a time.
ChunkScan referenceScan(const char* p, qsizetype length) {
    ChunkScan scan;
    for (qsizetype i = 0; i < length; ++i) {
        if (p[i] == '\0') {
            return {0, i};
        }
        if (p[i] == '\n' || (p[i] == '\r' && p[i + 1] != '\n')) {
            ++scan.ends;
        }
    }
    return scan;
}

// Scans `bytes` less its last byte in whole chunks and one shorter rest, the last byte being
// the one read after the range.
std::vector<ChunkScan> scanInChunks(const std::string& bytes, ChunkScan (*scan)(const char*, qsizetype)) {
    std::vector<ChunkScan> scans;
    const auto length = static_cast<qsizetype>(bytes.size()) - 1;
    for (qsizetype i = 0; i == 0 || i < length; i += kChunk) {
        scans.push_back(scan(bytes.data() + i, std::min(kChunk, length - i)));
    }
    return scans;
}

// `length` bytes of `fill` with the bytes `at` set, then the byte after the range.
std::string range(qsizetype length, char fill, std::vector<std::pair<qsizetype, char>> at, char after) {
    std::string bytes(static_cast<size_t>(length), fill);
    for (const auto& [offset, byte] : at) {
        bytes[static_cast<size_t>(offset)] = byte;
    }
    return bytes + after;
}

std::string repeated(const std::string& pattern, qsizetype length, char after) {
    std::string bytes;
    while (static_cast<qsizetype>(bytes.size()) < length) {
        bytes += pattern;
    }
    bytes.resize(static_cast<size_t>(length));
    return bytes + after;
}

TEST(LineScan, EdgeCasesGiveTheExpectedScanInEveryScanner) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<ChunkScan> expected;
    };
    const std::vector<Case> cases = {
        {"empty range", range(0, 'a', {}, '\n'), {{0, -1}}},
        {"empty range before a NUL", range(0, 'a', {}, '\0'), {{0, -1}}},
        // Every byte lane reaches its limit of 255.
        {"all LF", range(kChunk, '\n', {}, '\n'), {{kChunk, -1}}},
        {"all CR", range(kChunk, '\r', {}, 'a'), {{kChunk, -1}}},
        {"all CR, then LF after the range", range(kChunk, '\r', {}, '\n'), {{kChunk - 1, -1}}},
        {"all CR LF", repeated("\r\n", kChunk, '\r'), {{kChunk / 2, -1}}},
        {"CR LF across the chunk border",
         range(2 * kChunk, 'a', {{kChunk - 1, '\r'}, {kChunk, '\n'}}, 'a'),
         {{0, -1}, {1, -1}}},
        {"lone CR at the end", range(kChunk, 'a', {{kChunk - 1, '\r'}}, 'a'), {{1, -1}}},
        {"lone CR at the end before a NUL", range(kChunk, 'a', {{kChunk - 1, '\r'}}, '\0'), {{1, -1}}},
        {"CR LF across the words and blocks of a range",
         range(2 * kBlock, 'a', {{7, '\r'}, {8, '\n'}, {15, '\r'}, {16, '\n'}, {23, '\r'}, {31, '\r'}}, '\n'),
         {{3, -1}}},
        {"one block of mixed ends", std::string("\r\r\n\na\rb\n\r\n\r\nxyz\r\n"), {{7, -1}}},
        {"NUL in the first byte", range(kChunk, '\n', {{0, '\0'}}, '\n'), {{0, 0}}},
        {"NUL in the last byte", range(kChunk, '\n', {{kChunk - 1, '\0'}}, '\n'), {{0, kChunk - 1}}},
        {"NUL in the first byte of the second chunk",
         range(2 * kChunk, '\n', {{kChunk, '\0'}}, '\n'),
         {{kChunk, -1}, {0, 0}}},
        {"NUL in the last byte of the second chunk",
         range(2 * kChunk, '\r', {{2 * kChunk - 1, '\0'}}, 'a'),
         {{kChunk, -1}, {0, kChunk - 1}}},
        {"NUL only after the range", range(kChunk, 'a', {}, '\0'), {{0, -1}}},
        // Bytes a bit or one away from LF, CR and NUL, and with the top bit set.
        {"near misses", repeated("\x0b\x09\x0c\x0e\x8a\x8d\x80\x01\xff\x7f\x1a\x2d", kChunk, 'a'), {{0, -1}}},
        {"line ends before near misses",
         repeated("\n\x0b\r\x0c\r\n\x0b\x01", kChunk, '\n'),
         {{kChunk / 8 * 3, -1}}},
        {"line ends between high bytes",
         repeated("\x8a\n\xff\r\x8d\r\n\x80", kChunk, '\x8a'),
         {{kChunk / 8 * 3, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto length = static_cast<qsizetype>(c.bytes.size()) - 1;
        EXPECT_EQ(scanInChunks(c.bytes, referenceScan), c.expected);
        for (const Scanner& scanner : kScanners) {
            EXPECT_EQ(scanInChunks(c.bytes, scanner.scan), c.expected) << scanner.name;
        }
        // Whatever the chunk scanner, the text is cut at the NUL and a CR LF split by a border
        // is one line end.
        const std::string text = c.bytes.substr(0, c.bytes.find('\0'));
        const TextScan scan = scanText(QByteArrayView(c.bytes.data(), length));
        EXPECT_EQ(scan.text.size(), std::min(length, static_cast<qsizetype>(text.size())));
        EXPECT_EQ(scan.lines, splitLines(scan.text).size());
    }
}

// Random texts of words and line ends, some with a NUL, many of a size within a few blocks of a
// whole number of chunks, where the chunked part of a scan ends.
std::vector<std::string> randomTexts() {
    std::mt19937 engine(2024);
    const char alphabet[] = {'a', '\r', '\n', '\r', '\n', '\x8a', '\x8d', '\x0b', '\x0c', '\x01'};
    std::vector<std::string> texts;
    for (int round = 0; round < 400; ++round) {
        const auto chunks = static_cast<int>(engine() % 4);
        const int size = std::max(0, chunks * int(kChunk) + int(engine() % 81) - 40);
        std::string text;
        for (int i = 0; i < size; ++i) {
            text += alphabet[engine() % sizeof alphabet];
        }
        if (size > 0 && round % 3 == 0) {
            // Half of the NULs fall within a block of a chunk border.
            const int border = int(engine() % (size / kChunk + 1)) * int(kChunk);
            const int at = round % 2 ? int(engine() % size) : border + int(engine() % 33) - 16;
            if (at >= 0 && at < size) {
                text[size_t(at)] = '\0';
            }
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

TEST(LineScan, ScannersAgreeWithTheReferenceOnRandomTexts) {
    std::mt19937 engine(11);
    for (const std::string& text : randomTexts()) {
        const auto size = static_cast<qsizetype>(text.size());
        // Whole chunks as the line functions scan them, and a shorter range from the same start.
        for (qsizetype i = 0; i < size; i += kChunk) {
            const qsizetype blocks = (size - i - 1) / kBlock;
            for (qsizetype length : {kChunk, std::min(blocks, qsizetype(engine() % 256)) * kBlock}) {
                if (i + length >= size) {
                    continue;
                }
                const ChunkScan expected = referenceScan(text.data() + i, length);
                for (const Scanner& scanner : kScanners) {
                    ASSERT_EQ(scanner.scan(text.data() + i, length), expected)
                        << scanner.name << " at " << i << ", " << length << " bytes of a text of " << size;
                }
            }
        }
    }
}

TEST(TextLines, ScanAndSeekAgreeWithThePlainSplitOnRandomTexts) {
    for (const std::string& bytes : randomTexts()) {
        const QByteArrayView all(bytes.data(), static_cast<qsizetype>(bytes.size()));
        const TextScan scan = scanText(all);
        const QByteArrayView text = textBeforeNul(all);
        ASSERT_EQ(scan.text.data(), all.data());
        ASSERT_EQ(scan.text.size(), text.size());
        ASSERT_EQ(text.size(), static_cast<qsizetype>(bytes.substr(0, bytes.find('\0')).size()));
        const QList<QByteArrayView> lines = splitLines(text);
        ASSERT_EQ(scan.lines, lines.size()) << "text of " << bytes.size() << " bytes";
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // A sample of the lines, and every line that starts at a chunk border or beside one.
            const qsizetype offset = lines[i].data() - text.data();
            if (i % 29 != 0 && (offset + 2) % kChunk >= 4) {
                continue;
            }
            ASSERT_EQ(lineAt(text, i).data(), lines[i].data()) << "line " << i << " of " << lines.size();
            ASSERT_EQ(lineAt(text, i).size(), lines[i].size()) << "line " << i << " of " << lines.size();
        }
    }
}

// The block-wise counting and seeking must agree with the plain line split on every text,
// whatever falls on the sixteen-byte block borders.
TEST(TextLines, CountAndSeekAgreeWithThePlainSplit) {
    std::mt19937 engine(7);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\r', '\n'};
    for (int round = 0; round < 3000; ++round) {
        // Mostly short texts, some across several 4080-byte chunks.
        const int size = round % 10 == 0 ? int(engine() % 12000) : int(engine() % 70);
        QByteArray bytes;
        for (int i = 0; i < size; ++i) {
            bytes.append(alphabet[engine() % sizeof alphabet]);
        }
        const QList<QByteArrayView> lines = splitLines(bytes);
        ASSERT_EQ(scanText(bytes).lines, lines.size()) << bytes.toStdString();
        for (qsizetype i = 0; i < lines.size(); i += (lines.size() > 200 ? 37 : 1)) {
            ASSERT_EQ(lineAt(bytes, i), lines[i])
                << "line " << i << " of " << bytes.toPercentEncoding().toStdString();
            ASSERT_EQ(lineAt(bytes, i).data(), lines[i].data());
        }
    }
}

struct Finder {
    const char* name;
    const char* (*find)(const char*, const char*);
};

const std::vector<Finder> kFinders = {
    {"portable", &linescan::findLineEndPortable},
#if defined(__SSE2__)
    {"sse2", &linescan::findLineEndSse2},
#endif
    {"this build's", &linescan::findLineEnd},
};

const char* referenceFind(const char* p, const char* end) {
    while (p < end && *p != '\n' && *p != '\r') {
        ++p;
    }
    return p;
}

// Each range in memory of exactly its own size, so that a sanitizer sees a read past either end.
TEST(LineScan, FindersStopAtTheFirstLineEndAndReadNothingOutside) {
    std::mt19937 engine(5);
    std::vector<std::string> texts = randomTexts();
    // Long runs without an end, with one CR or LF (or none) anywhere, near block borders above all.
    for (int length : {0, 1, 15, 16, 17, 31, 32, 33, 100, 4080, 4097}) {
        for (int at : {-1, 0, 1, 14, 15, 16, 17, 31, 32, 47, 48, 99, 4079, 4096}) {
            if (at < length) {
                std::string text(size_t(length), 'a');
                if (at >= 0) {
                    text[size_t(at)] = engine() % 2 ? '\r' : '\n';
                }
                texts.push_back(std::move(text));
            }
        }
    }
    texts.push_back(std::string(100, '\x8a') + "\x8d\x0d");
    for (const std::string& text : texts) {
        const auto size = static_cast<qsizetype>(text.size());
        const auto copy = std::make_unique<char[]>(size_t(std::max<qsizetype>(size, 1)));
        std::copy(text.begin(), text.end(), copy.get());
        for (qsizetype from = 0; from <= size; from += (size > 200 ? qsizetype(engine() % 37 + 1) : 1)) {
            for (qsizetype to : {size, std::min(size, from + qsizetype(engine() % 40))}) {
                const char* expected = referenceFind(copy.get() + from, copy.get() + to);
                for (const Finder& finder : kFinders) {
                    ASSERT_EQ(finder.find(copy.get() + from, copy.get() + to), expected)
                        << finder.name << " from " << from << " to " << to << " of " << size;
                }
            }
        }
    }
}

// The line rule a byte at a time, with a NUL as an ordinary byte: begin, end and next of each
// line.
std::vector<Line> referenceLines(const std::string& text) {
    std::vector<Line> lines;
    const auto n = static_cast<qsizetype>(text.size());
    qsizetype begin = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (text[size_t(i)] == '\n' || text[size_t(i)] == '\r') {
            const qsizetype next =
                text[size_t(i)] == '\r' && i + 1 < n && text[size_t(i) + 1] == '\n' ? i + 2 : i + 1;
            lines.push_back({begin, i, next});
            begin = next;
            i = next - 1;
        }
    }
    if (begin < n) {
        lines.push_back({begin, n, n});
    }
    return lines;
}

TEST(TextLines, LinesAndSkipsFollowTheLineRuleOnRandomTexts) {
    std::mt19937 engine(3);
    for (const std::string& bytes : randomTexts()) {
        const QByteArrayView text(bytes.data(), static_cast<qsizetype>(bytes.size()));
        const std::vector<Line> expected = referenceLines(bytes);
        const QList<QByteArrayView> split = splitLines(text);
        ASSERT_EQ(split.size(), qsizetype(expected.size())) << "text of " << bytes.size() << " bytes";
        const qsizetype ends = qsizetype(expected.size()) -
                               (!expected.empty() && expected.back().end == expected.back().next ? 1 : 0);
        for (size_t k = 0; k < expected.size(); ++k) {
            const Line& e = expected[k];
            ASSERT_EQ(split[qsizetype(k)].data(), bytes.data() + e.begin);
            ASSERT_EQ(split[qsizetype(k)].size(), e.end - e.begin);
            const Line line = lineFrom(text, e.begin);
            ASSERT_EQ(line.begin, e.begin);
            ASSERT_EQ(line.end, e.end) << "line " << k;
            ASSERT_EQ(line.next, e.next) << "line " << k;
            if (k % 7 != 0 && (e.begin + 2) % kChunk >= 4) {
                continue;
            }
            // Up to every end after this line's start, one more than there are, and whole
            // chunks' worth.
            for (qsizetype pass : {qsizetype(0), qsizetype(1), qsizetype(engine() % 50), ends - qsizetype(k),
                                   ends - qsizetype(k) + 1, qsizetype(engine() % 2000)}) {
                if (pass < 0) {
                    continue;
                }
                qsizetype left = pass;
                const qsizetype at = skipLines(text, e.begin, left);
                const qsizetype passed = std::min(pass, ends - qsizetype(k));
                ASSERT_EQ(left, pass - passed) << "line " << k << ", " << pass << " to pass";
                const size_t to = k + size_t(passed);
                ASSERT_EQ(at, to < expected.size() && left == 0 ? expected[to].begin : text.size())
                    << "line " << k << ", " << pass << " to pass";
            }
        }
    }
    EXPECT_EQ(lineFrom("", 0).next, 0);
    qsizetype none = 3;
    EXPECT_EQ(skipLines("", 0, none), 0);
    EXPECT_EQ(none, 3);
}

TEST(TextLines, TextStopsAtTheFirstNul) {
    // Sizes around the 4080-byte chunks the scan works in.
    for (int size : {48, 4080, 4081, 9000}) {
        QByteArray bytes(size, 'x');
        for (int i = 0; i < size; i += 3) {
            bytes[i] = '\n';
        }
        for (int at : {0, 5, 15, 16, 4079, 4080, 4081, 8999}) {
            if (at >= size) {
                continue;
            }
            QByteArray withNul = bytes;
            withNul[at] = '\0';
            EXPECT_EQ(textBeforeNul(withNul).size(), at) << size;
            const TextScan scan = scanText(withNul);
            EXPECT_EQ(scan.text.size(), at) << size;
            EXPECT_EQ(scan.lines, splitLines(withNul.first(at)).size()) << size << " " << at;
        }
        EXPECT_EQ(textBeforeNul(bytes).size(), size);
        EXPECT_EQ(scanText(bytes).lines, splitLines(bytes).size());
    }
}

}  // namespace
}  // namespace quellmar
