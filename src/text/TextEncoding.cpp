#include "text/TextEncoding.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "errors/Errors.h"
#include "text/Cp1250.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define QUELLMAR_UTF8_SSSE3 1
#endif

namespace quellmar {
namespace {

// Past the whole 8-byte words of ASCII at `p`, read a word at a time.
const unsigned char* pastAsciiWords(const unsigned char* p, const unsigned char* end) {
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if ((word & 0x8080808080808080u) != 0) {
            break;
        }
        p += 8;
    }
    return p;
}

// UTF-8 as text. QString::fromUtf8 drops a byte-order mark at the start of what it is given;
// within a file's text, after its own mark, U+FEFF is a character like any other and stays.
// Stateless, the decoder turns a sequence left unfinished at the end into U+FFFD as
// QString::fromUtf8 does, instead of holding it back for bytes that never come.
QString utf8Text(QByteArrayView bytes) {
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        return QString::fromUtf8(bytes);
    }
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

bool isLittleEndian(TextEncoding encoding) {
    return encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16LeNoMark;
}

#if defined(QUELLMAR_UTF8_SSSE3)
// Sixteen bytes at a time, for word lists of millions of lines. Each byte is judged with the one
// before it by three table lookups whose flags meet only where the pair is invalid: ASCII then
// a continuation, a lead not followed by one, overlong forms, surrogates, values past U+10FFFF,
// two continuations where no three- or four-byte lead stands two or three bytes before. `p`
// starts at the start of a character; the bytes must be whole blocks of 16. A character left
// unfinished at the end is not an error here: the caller checks it again.
__attribute__((target("ssse3"))) bool validBlocksSsse3(const unsigned char* p, qsizetype size,
                                                       bool& multiByte) {
    const __m128i firstHigh =
        _mm_setr_epi8(2, 2, 2, 2, 2, 2, 2, 2, char(128), char(128), char(128), char(128), 33, 1, 21, 73);
    const __m128i firstLow =
        _mm_setr_epi8(char(231), char(163), char(131), char(131), char(139), char(203), char(203), char(203),
                      char(203), char(203), char(203), char(203), char(203), char(219), char(203), char(203));
    const __m128i secondHigh =
        _mm_setr_epi8(1, 1, 1, 1, 1, 1, 1, 1, char(230), char(174), char(186), char(186), 1, 1, 1, 1);
    const __m128i lowNibble = _mm_set1_epi8(0x0F);
    const __m128i thirdByte = _mm_set1_epi8(char(0xE0 - 0x80));
    const __m128i fourthByte = _mm_set1_epi8(char(0xF0 - 0x80));
    const __m128i topBit = _mm_set1_epi8(char(0x80));
    // Above these, the last three bytes of a block start a character the block does not finish.
    const __m128i lastLeads = _mm_setr_epi8(char(255), char(255), char(255), char(255), char(255), char(255),
                                            char(255), char(255), char(255), char(255), char(255), char(255),
                                            char(255), char(0xF0 - 1), char(0xE0 - 1), char(0xC0 - 1));
    __m128i previous = _mm_setzero_si128();
    __m128i unfinished = _mm_setzero_si128();
    __m128i error = _mm_setzero_si128();
    int high = 0;
    for (qsizetype i = 0; i < size; i += 16) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int mask = _mm_movemask_epi8(in);
        if (mask == 0) {
            error = _mm_or_si128(error, unfinished);
        } else {
            high |= mask;
            const __m128i before1 = _mm_alignr_epi8(in, previous, 15);
            const __m128i before2 = _mm_alignr_epi8(in, previous, 14);
            const __m128i before3 = _mm_alignr_epi8(in, previous, 13);
            const __m128i flags = _mm_and_si128(
                _mm_and_si128(
                    _mm_shuffle_epi8(firstHigh, _mm_and_si128(_mm_srli_epi16(before1, 4), lowNibble)),
                    _mm_shuffle_epi8(firstLow, _mm_and_si128(before1, lowNibble))),
                _mm_shuffle_epi8(secondHigh, _mm_and_si128(_mm_srli_epi16(in, 4), lowNibble)));
            const __m128i continuationDue = _mm_and_si128(
                _mm_or_si128(_mm_subs_epu8(before2, thirdByte), _mm_subs_epu8(before3, fourthByte)), topBit);
            error = _mm_or_si128(error, _mm_xor_si128(flags, continuationDue));
        }
        unfinished = _mm_subs_epu8(in, lastLeads);
        previous = in;
    }
    multiByte = multiByte || high != 0;
    return _mm_movemask_epi8(_mm_cmpeq_epi8(error, _mm_setzero_si128())) == 0xFFFF;
}

// The same check, thirty-two bytes at a time.
__attribute__((target("avx2"))) bool validBlocksAvx2(const unsigned char* p, qsizetype size,
                                                     bool& multiByte) {
    const __m256i firstHigh =
        _mm256_setr_epi8(2, 2, 2, 2, 2, 2, 2, 2, char(128), char(128), char(128), char(128), 33, 1, 21, 73, 2,
                         2, 2, 2, 2, 2, 2, 2, char(128), char(128), char(128), char(128), 33, 1, 21, 73);
    const __m256i firstLow = _mm256_setr_epi8(
        char(231), char(163), char(131), char(131), char(139), char(203), char(203), char(203), char(203),
        char(203), char(203), char(203), char(203), char(219), char(203), char(203), char(231), char(163),
        char(131), char(131), char(139), char(203), char(203), char(203), char(203), char(203), char(203),
        char(203), char(203), char(219), char(203), char(203));
    const __m256i secondHigh =
        _mm256_setr_epi8(1, 1, 1, 1, 1, 1, 1, 1, char(230), char(174), char(186), char(186), 1, 1, 1, 1, 1, 1,
                         1, 1, 1, 1, 1, 1, char(230), char(174), char(186), char(186), 1, 1, 1, 1);
    const __m256i lowNibble = _mm256_set1_epi8(0x0F);
    const __m256i thirdByte = _mm256_set1_epi8(char(0xE0 - 0x80));
    const __m256i fourthByte = _mm256_set1_epi8(char(0xF0 - 0x80));
    const __m256i topBit = _mm256_set1_epi8(char(0x80));
    const __m256i lastLeads = _mm256_setr_epi8(
        char(255), char(255), char(255), char(255), char(255), char(255), char(255), char(255), char(255),
        char(255), char(255), char(255), char(255), char(255), char(255), char(255), char(255), char(255),
        char(255), char(255), char(255), char(255), char(255), char(255), char(255), char(255), char(255),
        char(255), char(255), char(0xF0 - 1), char(0xE0 - 1), char(0xC0 - 1));
    __m256i previous = _mm256_setzero_si256();
    __m256i unfinished = _mm256_setzero_si256();
    __m256i error = _mm256_setzero_si256();
    int high = 0;
    for (qsizetype i = 0; i < size; i += 32) {
        const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const int mask = _mm256_movemask_epi8(in);
        if (mask == 0) {
            error = _mm256_or_si256(error, unfinished);
        } else {
            high |= mask;
            // The byte shifts work within each half: the bytes before the upper half's first
            // ones are the lower half's last, those before the lower half's the previous block's.
            const __m256i carried = _mm256_permute2x128_si256(previous, in, 0x21);
            const __m256i before1 = _mm256_alignr_epi8(in, carried, 15);
            const __m256i before2 = _mm256_alignr_epi8(in, carried, 14);
            const __m256i before3 = _mm256_alignr_epi8(in, carried, 13);
            const __m256i flags = _mm256_and_si256(
                _mm256_and_si256(_mm256_shuffle_epi8(
                                     firstHigh, _mm256_and_si256(_mm256_srli_epi16(before1, 4), lowNibble)),
                                 _mm256_shuffle_epi8(firstLow, _mm256_and_si256(before1, lowNibble))),
                _mm256_shuffle_epi8(secondHigh, _mm256_and_si256(_mm256_srli_epi16(in, 4), lowNibble)));
            const __m256i continuationDue = _mm256_and_si256(
                _mm256_or_si256(_mm256_subs_epu8(before2, thirdByte), _mm256_subs_epu8(before3, fourthByte)),
                topBit);
            error = _mm256_or_si256(error, _mm256_xor_si256(flags, continuationDue));
        }
        unfinished = _mm256_subs_epu8(in, lastLeads);
        previous = in;
    }
    multiByte = multiByte || high != 0;
    return _mm256_testz_si256(error, error) != 0;
}

bool hasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Where the last character of `p[0, size)` starts when the range ends inside it, else `size`.
qsizetype unfinishedTail(const unsigned char* p, qsizetype size) {
    for (qsizetype k = 1; k <= 3 && k <= size; ++k) {
        const unsigned char b = p[size - k];
        if (b < 0x80) {
            return size;
        }
        if (b >= 0xC0) {
            const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            return k < length ? size - k : size;
        }
    }
    return size;
}

}  // namespace

void Utf8Check::feed(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
#if defined(QUELLMAR_UTF8_SSSE3)
    // Past a character left open by the last piece, whole blocks go to the vector check; the
    // bytes after them, and a character the last block leaves open, to the byte loop below.
    while (m_need > 0 && p < end && !m_invalid) {
        const unsigned char b = *p++;
        if (b < m_low || b > m_high) {
            m_invalid = true;
            return;
        }
        m_low = 0x80;
        m_high = 0xBF;
        --m_need;
    }
    if (!m_invalid && end - p >= 32 && m_vectors == Vectors::Widest && hasAvx2()) {
        const qsizetype blocks = (end - p) / 32 * 32;
        if (!validBlocksAvx2(p, blocks, m_multiByte)) {
            m_invalid = true;
            return;
        }
        p += unfinishedTail(p, blocks);
    } else if (!m_invalid && end - p >= 16 && m_vectors != Vectors::None && hasSsse3()) {
        const qsizetype blocks = (end - p) / 16 * 16;
        if (!validBlocksSsse3(p, blocks, m_multiByte)) {
            m_invalid = true;
            return;
        }
        p += unfinishedTail(p, blocks);
    }
#endif
    while (p < end && !m_invalid) {
        if (m_need > 0) {
            const unsigned char b = *p++;
            if (b < m_low || b > m_high) {
                m_invalid = true;
                return;
            }
            m_low = 0x80;
            m_high = 0xBF;
            --m_need;
            continue;
        }
        p = pastAsciiWords(p, end);
        if (p == end) {
            return;
        }
        const unsigned char b = *p++;
        if (b < 0x80) {
            continue;
        }
        // The lead byte sets how many continuation bytes follow and the range of the first,
        // which rules out overlong forms, surrogates and values past U+10FFFF.
        m_multiByte = true;
        if (b >= 0xC2 && b <= 0xDF) {
            m_need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_need = 2;
            if (b == 0xE0) {
                m_low = 0xA0;
            } else if (b == 0xED) {
                m_high = 0x9F;
            }
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_need = 3;
            if (b == 0xF0) {
                m_low = 0x90;
            } else if (b == 0xF4) {
                m_high = 0x8F;
            }
        } else {
            m_invalid = true;
        }
    }
}

bool MarklessEncoding::isPolishCp1250Byte(unsigned char byte) {
    static constexpr std::array<bool, 256> polish = [] {
        std::array<bool, 256> table{};
        for (const unsigned char b : {0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0x8F, 0xAF, 0xB9, 0xE6, 0xEA,
                                      0xB3, 0xF1, 0xF3, 0x9C, 0x9F, 0xBF}) {
            table[b] = true;
        }
        return table;
    }();
    return polish[byte];
}

void MarklessEncoding::feed(QByteArrayView bytes) {
    if (!stillOpen()) {
        return;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    if (m_firstLine == FirstLine::NotFound) {
        p = pastAsciiWords(p, end);
        while (p < end && *p < 0x80) {
            ++p;
        }
        if (p < end) {
            m_firstLine = FirstLine::Open;
        }
    }
    if (m_firstLine == FirstLine::Open) {
        for (; p < end; ++p) {
            const unsigned char b = *p;
            if (b == '\r' || b == '\n') {
                m_firstLine = FirstLine::Polish1250;
                return;
            }
            if (b >= 0x80 && !isPolishCp1250Byte(b)) {
                m_firstLine = FirstLine::Other;
                break;
            }
        }
    }
    m_utf8.feed(bytes);
}

TextEncoding MarklessEncoding::encoding() const {
    const bool polishLine = m_firstLine == FirstLine::Open || m_firstLine == FirstLine::Polish1250;
    return m_utf8.isUtf8() && !polishLine ? TextEncoding::Utf8 : TextEncoding::Windows1250;
}

bool bomEncoding(QByteArrayView bytes, Boms boms, TextEncoding& encoding) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = TextEncoding::Utf8Bom;
        return true;
    }
    if (bytes.startsWith("\xFF\xFE")) {
        encoding = TextEncoding::Utf16Le;
        return true;
    }
    if (boms == Boms::All && bytes.startsWith("\xFE\xFF")) {
        encoding = TextEncoding::Utf16Be;
        return true;
    }
    return false;
}

bool utf16WithoutMark(QByteArrayView bytes, TextEncoding& encoding) {
    constexpr qsizetype kLooked = 4096;
    const qsizetype pairs = std::min(bytes.size(), kLooked) / 2;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // Characters up to U+01FF (Latin with Polish letters) and line ends, read either way.
    qsizetype latin[2] = {0, 0};
    qsizetype lineEnds[2] = {0, 0};
    qsizetype letters[2] = {0, 0};
    qsizetype characters = 0;  // pairs that are not both NUL
    for (qsizetype i = 0; i < pairs; ++i) {
        const unsigned char a = p[2 * i];
        const unsigned char b = p[2 * i + 1];
        if (a == 0 && b == 0) {
            continue;
        }
        ++characters;
        const unsigned char low[2] = {a, b};  // little-endian, big-endian
        const unsigned char high[2] = {b, a};
        for (int order = 0; order < 2; ++order) {
            if (high[order] <= 1 && low[order] != 0) {
                ++latin[order];
                const bool lineEnd = high[order] == 0 && (low[order] == '\r' || low[order] == '\n');
                lineEnds[order] += lineEnd;
                letters[order] += !lineEnd;
            }
        }
    }
    // Nearly every character Latin, and a line end: a word list. Single-byte text with a stray
    // NUL or binary bytes does not line up so.
    for (int order = 0; order < 2; ++order) {
        if (lineEnds[order] > 0 && letters[order] > 0 && latin[order] * 8 >= characters * 7) {
            encoding = order == 0 ? TextEncoding::Utf16LeNoMark : TextEncoding::Utf16BeNoMark;
            return true;
        }
    }
    return false;
}

bool wordFileHeadEncoding(QByteArrayView bytes, TextEncoding& encoding) {
    return bomEncoding(bytes, Boms::All, encoding) || utf16WithoutMark(bytes, encoding);
}

qsizetype bomSize(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8Bom:
            return 3;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            return 2;
        default:
            return 0;
    }
}

QByteArray bomBytes(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8Bom:
            return QByteArrayLiteral("\xEF\xBB\xBF");
        case TextEncoding::Utf16Le:
            return QByteArrayLiteral("\xFF\xFE");
        case TextEncoding::Utf16Be:
            return QByteArrayLiteral("\xFE\xFF");
        default:
            return {};
    }
}

TextEncoding detectEncoding(QByteArrayView bytes, Boms boms) {
    TextEncoding encoding;
    if (bomEncoding(bytes, boms, encoding)) {
        return encoding;
    }
    MarklessEncoding markless;
    markless.feed(bytes);
    return markless.encoding();
}

QByteArray packUtf16(QStringView text, bool littleEndian) {
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    auto* p = reinterpret_cast<unsigned char*>(bytes.data());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *p++ = static_cast<unsigned char>(littleEndian ? u & 0xFF : u >> 8);
        *p++ = static_cast<unsigned char>(littleEndian ? u >> 8 : u & 0xFF);
    }
    return bytes;
}

QString unpackUtf16(QByteArrayView bytes, bool littleEndian) {
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < units; ++i, p += 2) {
        out[i] = littleEndian ? char16_t(p[0] | (p[1] << 8)) : char16_t((p[0] << 8) | p[1]);
    }
    return text;
}

QByteArray toLineBytes(const QByteArray& file, TextEncoding encoding) {
    const qsizetype skip = std::min(bomSize(encoding), file.size());
    switch (encoding) {
        case TextEncoding::Windows1250:
        case TextEncoding::Utf8:
            return file;
        case TextEncoding::Utf8Bom:
            return file.sliced(skip);
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
        case TextEncoding::Utf16LeNoMark:
        case TextEncoding::Utf16BeNoMark: {
            return unpackUtf16(QByteArrayView(file).sliced(skip), isLittleEndian(encoding)).toUtf8();
        }
    }
    return file;
}

QByteArray fromLineBytes(const QByteArray& lines, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Windows1250:
        case TextEncoding::Utf8:
            return lines;
        case TextEncoding::Utf8Bom:
            return bomBytes(encoding) + lines;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
        case TextEncoding::Utf16LeNoMark:
        case TextEncoding::Utf16BeNoMark: {
            return bomBytes(encoding) + packUtf16(utf8Text(lines), isLittleEndian(encoding));
        }
    }
    return lines;
}

QString decodeLine(QByteArrayView line, TextEncoding encoding) {
    return linesInUtf8(encoding) ? utf8Text(line) : fromCp1250(line);
}

namespace {

// The first character UTF-8 cannot hold: half of a surrogate pair.
qsizetype firstLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            return i;
        }
    }
    return -1;
}

}  // namespace

QByteArray encodeLineOrThrow(const QString& text, TextEncoding encoding) {
    if (!linesInUtf8(encoding)) {
        return toCp1250OrThrow(text);
    }
    const qsizetype bad = firstLoneSurrogate(text);
    if (bad >= 0) {
        throw EncodingError(QStringLiteral("Znak \"%1\" nie może zostać zapisany").arg(text[bad]));
    }
    return text.toUtf8();
}

}  // namespace quellmar
