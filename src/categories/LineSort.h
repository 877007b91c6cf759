#pragma once

// How a word list's lines are put and kept in the Polish order: the order of two lines read
// straight from their bytes (Windows-1250 or UTF-8), the pass that finds a file's lines in
// order but for a few, the sort of a file far out of order five letters at a time, and the
// pieces a list in file order is written out in. Only the word list uses it.

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "errors/Errors.h"
#include "files/LargeMemory.h"
#include "text/Cp1250.h"
#include "text/LineScan.h"
#include "text/PolishOrder.h"
#include "text/TextEncoding.h"
#include "text/TextLines.h"

namespace quellmar::linesort {

// The UTF-16 unit of each Windows-1250 byte.
inline const std::array<char16_t, 256>& cp1250Units() {
    static const std::array<char16_t, 256> units = [] {
        std::array<char16_t, 256> table{};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            table[size_t(b)] = fromCp1250(QByteArrayView(&byte, 1)).at(0).unicode();
        }
        return table;
    }();
    return units;
}

// Decodes UTF-8 into `out`, which has room for as many units as the line has bytes, exactly as
// the shown text is decoded (QString::fromUtf8): a byte that does not start a whole, valid
// sequence (overlong forms, surrogates and values past U+10FFFF are none) becomes one U+FFFD,
// and decoding goes on at the byte after it. Returns the number of units written.
inline int32_t decodeUtf8(QByteArrayView line, char16_t* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const auto* const end = p + line.size();
    char16_t* o = out;
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            *o++ = b;
            ++p;
            continue;
        }
        int need = 0;
        unsigned char low = 0x80;  // the range of the byte after the lead
        unsigned char high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        }
        char32_t u = need == 3 ? b & 0x07u : need == 2 ? b & 0x0Fu : b & 0x1Fu;
        int taken = 0;  // continuation bytes of the sequence found
        while (taken < need && end - p > 1 + taken) {
            const unsigned char c = p[1 + taken];
            if (c < (taken == 0 ? low : 0x80) || c > (taken == 0 ? high : 0xBF)) {
                break;
            }
            u = (u << 6) | (c & 0x3Fu);
            ++taken;
        }
        if (need == 0 || taken < need) {
            *o++ = 0xFFFD;
            ++p;
            continue;
        }
        p += need + 1;
        if (u >= 0x10000) {
            *o++ = char16_t(0xD800 + ((u - 0x10000) >> 10));
            *o++ = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
        } else {
            *o++ = char16_t(u);
        }
    }
    return int32_t(o - out);
}

// A line as UTF-16, on the stack when it is short, as nearly every word is.
class Utf16 {
  public:
    Utf16(QByteArrayView line, bool utf8) : m_size(int32_t(line.size())) {
        if (line.size() > qsizetype(m_small.size())) {
            m_large = std::make_unique<char16_t[]>(size_t(line.size()));
        }
        char16_t* out = data();
        if (utf8) {
            m_size = decodeUtf8(line, out);
            return;
        }
        const std::array<char16_t, 256>& units = cp1250Units();
        for (qsizetype i = 0; i < line.size(); ++i) {
            out[i] = units[static_cast<unsigned char>(line[i])];
        }
    }
    char16_t* data() { return m_large ? m_large.get() : m_small.data(); }
    QStringView view() const { return QStringView(m_large ? m_large.get() : m_small.data(), m_size); }

  private:
    std::array<char16_t, 64> m_small;
    std::unique_ptr<char16_t[]> m_large;
    int32_t m_size;
};

inline int compareLines(const PolishOrder& order, QByteArrayView a, QByteArrayView b, bool utf8) {
    const Utf16 ua(a, utf8);
    const Utf16 ub(b, utf8);
    return order.compare(ua.view(), ub.view());
}

// The places in the order (PolishOrder's letter ranks) of the Polish letters outside ASCII, by
// the two bytes of their UTF-8 form: lead byte 0xC3 to 0xC5, then the continuation's low six bits.
inline const std::array<quint8, 3 * 64>& utf8PolishRanks() {
    static const std::array<quint8, 3 * 64> table = [] {
        std::array<quint8, 3 * 64> ranks{};
        const PolishOrder::LetterRanks& cp1250 = PolishOrder::cp1250LetterRanks();
        const std::array<char16_t, 256>& units = cp1250Units();
        for (int b = 0x80; b < 256; ++b) {
            const char16_t u = units[size_t(b)];
            if (cp1250[size_t(b)] != 0 && u >= 0xC0 && u < 0x180) {
                ranks[size_t(u - 0xC0)] = cp1250[size_t(b)];
            }
        }
        return ranks;
    }();
    return table;
}

// Reads the letter at `p` and steps past it; 0, without a step, where the text ends or has a
// character that is not one of the 35 letters.
inline quint8 nextRank(const unsigned char*& p, const unsigned char* end, bool utf8,
                       const PolishOrder::LetterRanks& rank) {
    if (p == end) {
        return 0;
    }
    const unsigned char b = *p;
    if (!utf8 || b < 0x80) {
        const quint8 r = rank[b];
        p += r != 0 ? 1 : 0;
        return r;
    }
    if (b < 0xC3 || b > 0xC5 || end - p < 2 || (p[1] & 0xC0) != 0x80) {
        return 0;
    }
    const quint8 r = utf8PolishRanks()[size_t((b - 0xC3) * 64 + (p[1] & 0x3F))];
    p += r != 0 ? 2 : 0;
    return r;
}

// The list's order on lines of one encoding: the letters' places as far as they decide, the
// collation for the rest, and for the bulk sort the place in the text among equal lines.
class LineOrder {
  public:
    LineOrder(const PolishOrder& order, QByteArrayView text, bool utf8)
        : m_order(order),
          m_text(text),
          m_utf8(utf8),
          m_rank(utf8 ? PolishOrder::asciiLetterRanks() : PolishOrder::cp1250LetterRanks()) {}

    bool utf8() const { return m_utf8; }
    // Every line of the text ends in a line end, the last one too.
    QByteArrayView lineAt(quint32 offset) const {
        const char* const start = m_text.data() + offset;
        const char* const end = m_text.data() + m_text.size();
        const char* const near = start + std::min<qsizetype>(end - start, 24);
        for (const char* p = start; p != near; ++p) {
            if (isLineEnd(*p)) {
                return QByteArrayView(start, p);
            }
        }
        return QByteArrayView(start, linescan::findLineEnd(near, end));
    }

    // As PolishOrder::compare on the decoded lines. The bytes both lines begin with weigh the
    // same in the collation, so the letters after them decide as they would from the start;
    // neighbours in a sorted list share long beginnings, and this spares ranking them.
    int compare(QByteArrayView a, QByteArrayView b) const {
        const qsizetype common = commonStart(a, b);
        const auto* pa = reinterpret_cast<const unsigned char*>(a.data()) + common;
        const auto* pb = reinterpret_cast<const unsigned char*>(b.data()) + common;
        const auto* const ea = reinterpret_cast<const unsigned char*>(a.data()) + a.size();
        const auto* const eb = reinterpret_cast<const unsigned char*>(b.data()) + b.size();
        for (;;) {
            const bool aEnded = pa == ea;
            const bool bEnded = pb == eb;
            const int ra = nextRank(pa, ea, m_utf8, m_rank);
            const int rb = nextRank(pb, eb, m_utf8, m_rank);
            if (ra != 0 && rb != 0) {
                if (ra != rb) {
                    return ra < rb ? -1 : 1;
                }
                continue;
            }
            // Where one line ends and the other goes on with a letter, the shorter comes first.
            if (aEnded && bEnded) {
                return 0;
            }
            if (aEnded && rb != 0) {
                return -1;
            }
            if (bEnded && ra != 0) {
                return 1;
            }
            return compareLines(m_order, a, b, m_utf8);
        }
    }

    // The order of two lines of the text by their starts; equal lines keep the order of the text.
    bool less(quint32 a, quint32 b) const {
        const int c = compare(lineAt(a), lineAt(b));
        return c != 0 ? c < 0 : a < b;
    }

    // Whether the line at `offset` is letters only, the 35 of the order.
    bool lettersOnly(quint32 offset) const {
        const auto* p = reinterpret_cast<const unsigned char*>(m_text.data()) + offset;
        const auto* const end = reinterpret_cast<const unsigned char*>(m_text.data()) + m_text.size();
        while (nextRank(p, end, m_utf8, m_rank) != 0) {
        }
        return p < end && isLineEnd(char(*p));
    }

    // The places of the letters `from` to `from` + 4 of a line of letters only (see
    // lettersOnly), six bits each from the top, zero where the line has fewer, and in the lowest
    // bit whether the line goes on after them. Two lines whose first `from` letters are the same
    // are in the order of these keys where the keys differ.
    quint32 levelKey(quint32 offset, int from) const {
        const auto* p = reinterpret_cast<const unsigned char*>(m_text.data()) + offset;
        const auto* const end = reinterpret_cast<const unsigned char*>(m_text.data()) + m_text.size();
        if (!m_utf8) {
            p += from;
        } else {
            for (int i = 0; i < from; ++i) {
                p += *p < 0x80 ? 1 : 2;
            }
        }
        quint32 key = 0;
        for (int i = 0; i < kLevelLetters; ++i) {
            key = (key << 6) | nextRank(p, end, m_utf8, m_rank);
        }
        return (key << 2) | (isLineEnd(char(*p)) ? 0u : 1u);
    }
    static constexpr int kLevelLetters = 5;

    // Asks for the line at `offset` to be brought near: lines far apart in the text are read
    // one after another, and waiting for each in turn would cost more than reading them.
    void prefetch(quint32 offset) const {
#if defined(__GNUC__)
        __builtin_prefetch(m_text.data() + offset);
#else
        Q_UNUSED(offset);
#endif
    }

  private:
    // The length of the longest beginning of whole characters both lines share.
    qsizetype commonStart(QByteArrayView a, QByteArrayView b) const {
        const qsizetype n = std::min(a.size(), b.size());
        qsizetype i = 0;
        for (; i + 8 <= n; i += 8) {
            quint64 x = 0;
            quint64 y = 0;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y) {
                break;
            }
        }
        while (i < n && a[i] == b[i]) {
            ++i;
        }
        if (m_utf8) {
            // Not inside a character: its lead byte and those after it decide together.
            const auto continues = [&i](QByteArrayView s) {
                return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
            };
            while (i > 0 && (continues(a) || continues(b))) {
                --i;
            }
        }
        return i;
    }

    const PolishOrder& m_order;
    QByteArrayView m_text;
    bool m_utf8;
    const PolishOrder::LetterRanks& m_rank;
};

// Merges `aside`, sorted, into the sorted rows[0, kept), which has room for it behind: from the
// end, in place, each line set aside, the last first, finding its place among the others by
// galloping back from the place of the one after it.
template <class Less>
inline void mergeAside(std::vector<quint32>& rows, size_t kept, const std::vector<quint32>& aside,
                       const Less& less) {
    size_t end = kept;         // rows[0, end) are the lines kept not yet moved
    size_t out = rows.size();  // rows[out, size) are in their final places
    for (auto x = aside.rbegin(); x != aside.rend(); ++x) {
        size_t lo = 0;
        size_t hi = end;
        for (size_t step = 1; hi > 0; step *= 2) {
            const size_t probe = hi > step ? hi - step : 0;
            if (less(rows[probe], *x)) {
                lo = probe + 1;
                break;
            }
            hi = probe;
        }
        const auto at = std::partition_point(rows.begin() + qsizetype(lo), rows.begin() + qsizetype(hi),
                                             [&](quint32 r) { return less(r, *x); });
        const auto place = size_t(at - rows.begin());
        std::move_backward(at, rows.begin() + qsizetype(end), rows.begin() + qsizetype(out));
        out -= end - place;
        end = place;
        rows[--out] = *x;
    }
}

template <class T>
inline void reserveLarge(std::vector<T>& v, size_t n) {
    v.reserve(n);
    preferHugePages(v.data(), v.capacity() * sizeof(T));
}

// Keeps the lines of a text in order as they are read, when the text is in order but for a few,
// as a dictionary or a teacher's list is after another program sorted it a little differently or
// added words at its end: the lines in order stay where they are, the rest are set aside, to be
// sorted and merged in at the end. It gives up when too many lines are out of place for that to
// pay; the rows read are then all there, in some order.
class InOrderReading {
  public:
    InOrderReading(std::vector<quint32>& rows, const LineOrder& order, size_t expected)
        : m_rows(rows), m_order(order), m_limit(expected / 8) {}

    bool givenUp() const { return m_givenUp; }
    // Every line read was in order.
    bool inOrder() const { return !m_givenUp && m_aside.empty(); }

    // Takes the next line of the text, its row already the last of `rows`.
    void take(QByteArrayView line) {
        const quint32 row = m_rows.back();
        if (m_givenUp) {
            return;
        }
        if (m_kept == 0 || !less(row, line)) {
            keep(row, line);
            return;
        }
        m_again.assign(1, row);
        for (size_t i = 0; i < m_again.size() && !m_givenUp; ++i) {
            place(m_again[i], i == 0 ? line : m_order.lineAt(m_again[i]), i);
        }
    }

    // Sorts the lines set aside and merges them in.
    void finish() {
        if (m_givenUp || m_aside.empty()) {
            return;
        }
        const auto less = [this](quint32 a, quint32 b) { return m_order.less(a, b); };
        std::sort(m_aside.begin(), m_aside.end(), less);
        mergeAside(m_rows, m_kept, m_aside, less);
    }

  private:
    // Whether `row` comes before the last line kept.
    bool less(quint32 row, QByteArrayView line) const {
        const int c = m_order.compare(line, m_last);
        return c != 0 ? c < 0 : row < m_rows[m_kept - 1];
    }
    void keep(quint32 row, QByteArrayView line) {
        m_rows[m_kept++] = row;
        m_last = line;
        m_inARow = 0;
    }
    void place(quint32 row, QByteArrayView line, size_t at) {
        if (m_kept == 0 || !less(row, line)) {
            keep(row, line);
        } else if (m_inARow < 8) {
            m_aside.push_back(row);
            ++m_inARow;
        } else {
            // Many in a row behind the last one kept: that one is more likely out of place. It
            // goes aside instead, and those after it are taken again.
            const auto from = m_aside.end() - qsizetype(m_inARow);
            m_again.insert(m_again.begin() + qsizetype(at) + 1, from, m_aside.end());
            m_again.insert(m_again.begin() + qsizetype(at) + 1 + qsizetype(m_inARow), row);
            m_aside.erase(from, m_aside.end());
            m_aside.push_back(m_rows[--m_kept]);
            m_last = m_kept == 0 ? QByteArrayView() : m_order.lineAt(m_rows[m_kept - 1]);
            m_inARow = 0;
        }
        // A shuffled text shows itself early: half of what was read set aside.
        const size_t read = m_rows.size();
        if (m_aside.size() > m_limit || (read >= 4096 && m_aside.size() > read / 2)) {
            giveUp(at);
        }
    }
    void giveUp(size_t at) {
        m_givenUp = true;
        // The rows behind those kept become the lines set aside and those still to be taken again.
        std::copy(m_aside.begin(), m_aside.end(), m_rows.begin() + qsizetype(m_kept));
        std::copy(m_again.begin() + qsizetype(at) + 1, m_again.end(),
                  m_rows.begin() + qsizetype(m_kept + m_aside.size()));
        m_aside.clear();
    }

    std::vector<quint32>& m_rows;  // rows[0, kept) in order; the rest, the aside and the again
    const LineOrder& m_order;
    size_t m_limit;
    std::vector<quint32> m_aside;
    std::vector<quint32> m_again;  // the lines being taken, the one read and those taken again
    size_t m_kept = 0;
    size_t m_inARow = 0;
    QByteArrayView m_last;  // the last line kept
    bool m_givenUp = false;
};

// Sorts 64-bit values in place, a byte at a time from bit `shift` + 7 down to bit 32, each
// byte's buckets apart; a short range, and the lower half, by comparison.
inline void sortValues(quint64* a, size_t n, int shift = 56) {
    if (n < 256 || shift < 32) {
        std::sort(a, a + n);
        return;
    }
    std::array<size_t, 257> start{};
    for (size_t i = 0; i < n; ++i) {
        ++start[((a[i] >> shift) & 0xFF) + 1];
    }
    for (size_t b = 0; b < 256; ++b) {
        start[b + 1] += start[b];
    }
    // Each value is swapped into the next free place of its bucket.
    std::array<size_t, 256> next{};
    std::copy(start.begin(), start.end() - 1, next.begin());
    for (size_t b = 0; b < 256; ++b) {
        while (next[b] < start[b + 1]) {
            const size_t to = (a[next[b]] >> shift) & 0xFF;
            if (to == b) {
                ++next[b];
            } else {
                std::swap(a[next[b]], a[next[to]++]);
            }
        }
    }
    for (size_t b = 0; b < 256; ++b) {
        sortValues(a + start[b], start[b + 1] - start[b], shift - 8);
    }
}

// Sorts the rows of a text far out of order. Lines of letters only, nearly every line of a word
// list, go by the places of their letters, five at a time: sorted by the first five, then each
// run of lines that share them and go on by the next five, and so on; a short run, or one past
// thirty letters, by the order itself. Each line is a 64-bit value, its key above its start, so
// that lines of the same letters keep the order of the text. The other lines are sorted by the
// order and merged in.
inline void sortOutOfOrder(std::vector<quint32>& rows, const LineOrder& order) {
    const auto less = [&order](quint32 a, quint32 b) { return order.less(a, b); };
    constexpr size_t kShortRun = 24;
    constexpr int kMaxLevels = 6;
    std::vector<quint64> lines;
    reserveLarge(lines, rows.size());
    std::vector<quint32> others;
    for (const quint32 row : rows) {
        if (order.lettersOnly(row)) {
            lines.push_back((quint64(order.levelKey(row, 0)) << 32) | row);
        } else {
            others.push_back(row);
        }
    }
    struct Run {
        size_t begin;
        size_t end;
        int level;
    };
    std::vector<Run> runs{{0, lines.size(), 0}};
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        quint64* const a = lines.data() + run.begin;
        const size_t n = run.end - run.begin;
        if (run.level > 0) {
            constexpr size_t kAhead = 16;
            for (size_t i = 0; i < n; ++i) {
                if (i + kAhead < n) {
                    order.prefetch(quint32(a[i + kAhead]));
                }
                const auto row = quint32(a[i]);
                a[i] = (quint64(order.levelKey(row, run.level * LineOrder::kLevelLetters)) << 32) | row;
            }
        }
        sortValues(a, n);
        for (size_t i = 0; i < n;) {
            size_t j = i + 1;
            while (j < n && (a[j] >> 32) == (a[i] >> 32)) {
                ++j;
            }
            // Lines that end within these letters are the same and already in the order of the text.
            if (j - i > 1 && ((a[i] >> 32) & 1) != 0) {
                if (j - i <= kShortRun || run.level + 1 >= kMaxLevels) {
                    for (size_t k = i; k < j; ++k) {
                        order.prefetch(quint32(a[k]));
                    }
                    std::sort(a + i, a + j,
                              [&](quint64 x, quint64 y) { return less(quint32(x), quint32(y)); });
                } else {
                    runs.push_back({run.begin + i, run.begin + j, run.level + 1});
                }
            }
            i = j;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        rows[i] = quint32(lines[i]);
    }
    std::vector<quint64>().swap(lines);
    std::sort(others.begin(), others.end(), less);
    mergeAside(rows, rows.size() - others.size(), others, less);
}

// Sorts the rows of Windows-1250 lines of letters only, each ended by CR, whose first `at` letters
// are the same, in place, a letter at a time: rows are swapped into the buckets of their letter
// at `at`, lines that end there are equal and go by their starts, the others by the next letter.
// Nothing is held beside the rows, which the sort by 64-bit values needs for short lines.
inline void sortLetterRows(quint32* a, size_t n, const char* base, const PolishOrder::LetterRanks& rank,
                           size_t at) {
    const auto letter = [base, &rank](quint32 row, size_t i) -> quint8 {
        const char c = base[row + i];
        return c == '\r' ? 0 : rank[static_cast<unsigned char>(c)];
    };
    if (n < 32) {
        std::sort(a, a + n, [&](quint32 x, quint32 y) {
            for (size_t i = at;; ++i) {
                const quint8 lx = letter(x, i);
                const quint8 ly = letter(y, i);
                if (lx != ly) {
                    return lx < ly;
                }
                if (lx == 0) {
                    return x < y;
                }
            }
        });
        return;
    }
    std::array<size_t, 65> start{};
    for (size_t i = 0; i < n; ++i) {
        ++start[letter(a[i], at) + 1];
    }
    for (size_t b = 0; b < 64; ++b) {
        start[b + 1] += start[b];
    }
    std::array<size_t, 64> next{};
    std::copy(start.begin(), start.end() - 1, next.begin());
    for (size_t b = 0; b < 64; ++b) {
        while (next[b] < start[b + 1]) {
            const quint8 to = letter(a[next[b]], at);
            if (to == b) {
                ++next[b];
            } else {
                std::swap(a[next[b]], a[next[to]++]);
            }
        }
    }
    std::sort(a, a + start[1]);
    for (size_t b = 1; b < 64; ++b) {
        if (start[b + 1] - start[b] > 1) {
            sortLetterRows(a + start[b], start[b + 1] - start[b], base, rank, at + 1);
        }
    }
}

// An entry of the list's block, up to its line end. Words are short: the first bytes are looked
// at one by one before the chunked search, which costs more to start than most words take.
inline QByteArrayView storedLine(const QByteArray& bytes, quint32 offset) {
    const char* const start = bytes.constData() + offset;
    const char* const end = bytes.constData() + bytes.size();
    const char* const near = start + std::min<qsizetype>(end - start, 24);
    for (const char* p = start; p != near; ++p) {
        if (isLineEnd(*p)) {
            return QByteArrayView(start, p);
        }
    }
    return QByteArrayView(start, linescan::findLineEnd(near, end));
}

constexpr qsizetype kMaxBytes = qsizetype(0xFFFFFFF0u);

// Above this a save does not lay the block out, which would hold it twice: it writes the
// entries in list order a piece at a time, every save. Below it the block is laid out once, so
// that the next words added or deleted in a big category (a dictionary of 60 MB) save it as it
// stands; a list of more is brought in within four times its size all the same.
constexpr qsizetype kLayOutBytes = 64 << 20;
constexpr qsizetype kWritePiece = 1 << 20;

// Batch lines (Windows-1250, each followed by CR LF) as UTF-8, laid out in the order of `rows`,
// which become the new starts.
inline QByteArray utf8Lines(const QByteArray& bytes, std::vector<quint32>& rows) {
    const std::array<char16_t, 256>& units = cp1250Units();
    const auto utf8Size = [](char16_t u) { return u < 0x80 ? 1 : u < 0x800 ? 2 : 3; };
    qsizetype size = 0;
    for (const char c : bytes) {
        size += utf8Size(units[static_cast<unsigned char>(c)]);
    }
    QByteArray out = uninitializedLarge(size);
    char* o = out.data();
    for (quint32& row : rows) {
        const QByteArrayView l = storedLine(bytes, row);
        row = quint32(o - out.constData());
        for (const char c : l) {
            const char16_t u = units[static_cast<unsigned char>(c)];
            if (u < 0x80) {
                *o++ = char(u);
            } else if (u < 0x800) {
                *o++ = char(0xC0 | (u >> 6));
                *o++ = char(0x80 | (u & 0x3F));
            } else {
                *o++ = char(0xE0 | (u >> 12));
                *o++ = char(0x80 | ((u >> 6) & 0x3F));
                *o++ = char(0x80 | (u & 0x3F));
            }
        }
        *o++ = '\r';
        *o++ = '\n';
    }
    return out;
}

// Gives the lines of `bytes` at `rows`, in that order, each followed by CR LF, after `mark`,
// a piece at a time, for writeWholeFile.
class InOrderPieces {
  public:
    InOrderPieces(const QByteArray& bytes, const std::vector<quint32>& rows, QByteArrayView mark)
        : m_bytes(bytes), m_rows(rows), m_mark(mark) {}
    QByteArrayView operator()() {
        if (!m_markGiven) {
            m_markGiven = true;
            if (!m_mark.isEmpty()) {
                return m_mark;
            }
        }
        if (m_endDue) {
            m_endDue = false;
            return QByteArrayView("\r\n", 2);
        }
        if (m_piece.isEmpty()) {
            m_piece = QByteArray(kWritePiece, Qt::Uninitialized);
        }
        char* const begin = m_piece.data();
        char* out = begin;
        while (m_next < m_rows.size()) {
            const QByteArrayView l = storedLine(m_bytes, m_rows[m_next]);
            if (l.size() + 2 > kWritePiece - (out - begin)) {
                if (out != begin) {
                    break;
                }
                // A line longer than a piece goes as it stands, its line end after it.
                ++m_next;
                m_endDue = true;
                return l;
            }
            std::memcpy(out, l.data(), size_t(l.size()));
            out += l.size();
            *out++ = '\r';
            *out++ = '\n';
            ++m_next;
        }
        return QByteArrayView(begin, out - begin);
    }

  private:
    const QByteArray& m_bytes;
    const std::vector<quint32>& m_rows;
    QByteArrayView m_mark;
    bool m_markGiven = false;
    bool m_endDue = false;
    size_t m_next = 0;
    QByteArray m_piece;
};

}  // namespace quellmar::linesort
