/*
 * Packs words into one block of Windows-1250 lines and turns them back into text on demand. Both
 * constructors go through append, which encodes by a lookup table and hands a word the table
 * cannot settle to the full converter. Reading takes a word from its start offset up to the next
 * CR, either stepping through the block or following the sorted offsets. Both appends drop those
 * offsets, which would not cover the new words.
 */
#include "categories/WordBatch.h"

#include <array>

#include "text/Cp1250.h"

namespace quellmar {
namespace {

// The Windows-1250 byte of each character of the Latin-1 Supplement and Latin Extended-A,
// where the code page has one; 0 where it has none.
const std::array<quint8, 0x180 - 0x80>& cp1250Bytes() {
    // Inverts the decoder once, on first use: byte 0xB9 decodes to U+0105, so slot 0x85 holds
    // 0xB9.
    static const std::array<quint8, 0x180 - 0x80> table = [] {
        std::array<quint8, 0x180 - 0x80> bytes{};
        for (int b = 0x80; b < 0x100; ++b) {
            const char byte = char(b);
            const char16_t u = fromCp1250(QByteArrayView(&byte, 1)).at(0).unicode();
            if (u >= 0x80 && u < 0x180) {
                bytes[size_t(u - 0x80)] = quint8(b);
            }
        }
        return bytes;
    }();
    return table;
}

qsizetype lineEnd(const QByteArray& bytes, qsizetype at) {
    const qsizetype cr = bytes.indexOf('\r', at);
    return cr < 0 ? bytes.size() : cr;
}

}  // namespace

WordBatch::WordBatch(std::initializer_list<QString> words) {
    for (const QString& w : words) {
        append(w);
    }
}

WordBatch::WordBatch(const QStringList& words) {
    for (const QString& w : words) {
        append(w);
    }
}

void WordBatch::append(const QString& word) {
    const qsizetype start = m_bytes.size();
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        const quint8 b = u < 0x80 ? quint8(u) : u < 0x180 ? cp1250Bytes()[size_t(u - 0x80)] : 0;
        if (b == 0 || b == '\r' || b == '\n') {
            // Rare: not a word letter. The code page decides, and names what it cannot hold.
            m_bytes.truncate(start);
            // The half-written word is already cut off, so a throw here leaves the batch as it
            // was.
            m_bytes.append(toCp1250OrThrow(word));
            break;
        }
        m_bytes.append(char(b));
    }
    m_bytes.append("\r\n", 2);
    ++m_count;
    m_sorted.reset();
}

void WordBatch::append(const WordBatch& more) {
    if (isEmpty()) {
        *this = more;
        // Lets go of this batch's pointer only; `more` keeps its order.
        m_sorted.reset();
        return;
    }
    m_bytes.append(more.m_bytes);
    m_count += more.m_count;
    m_sorted.reset();
}

QString WordBatch::first() const {
    return isEmpty() ? QString() : *begin();
}

QStringList WordBatch::toList() const {
    QStringList words;
    words.reserve(m_count);
    for (const QString& w : *this) {
        words.append(w);
    }
    return words;
}

QString WordBatch::inOrder(qsizetype i) const {
    // The order holds byte offsets, not word numbers, and must exist before this call.
    const qsizetype at = qsizetype((*m_sorted)[size_t(i)]);
    return fromCp1250(QByteArrayView(m_bytes).sliced(at, lineEnd(m_bytes, at) - at));
}

QString WordBatch::const_iterator::operator*() const {
    return fromCp1250(QByteArrayView(*m_bytes).sliced(m_at, lineEnd(*m_bytes, m_at) - m_at));
}

WordBatch::const_iterator& WordBatch::const_iterator::operator++() {
    // Steps over CR LF: for "ab" and "c" the offsets run 0, 4, 7, and 7 is end().
    m_at = std::min(lineEnd(*m_bytes, m_at) + 2, m_bytes->size());
    return *this;
}

}  // namespace quellmar
