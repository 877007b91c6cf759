#include "categories/WordList.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "categories/TextLines.h"
#include "categories/WordFile.h"
#include "text/Cp1250.h"
#include "text/Errors.h"

namespace quellmar {
namespace {

// The collator behind QCollator(Polish) with case ignored, set up the way Qt sets it up, so the
// list keeps the order every other list of the game keeps.
class Collator {
  public:
    Collator() {
        UErrorCode status = U_ZERO_ERROR;
        m_collator = ucol_open("pl", &status);
        if (U_FAILURE(status) || !m_collator) {
            throw Error(QStringLiteral("Brak reguł sortowania dla języka polskiego"));
        }
        ucol_setAttribute(m_collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setStrength(m_collator, UCOL_SECONDARY);
        ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(m_collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            m_unicode[size_t(b)] = fromCp1250(QByteArrayView(&byte, 1)).at(0).unicode();
        }
    }
    ~Collator() { ucol_close(m_collator); }
    Collator(const Collator&) = delete;
    Collator& operator=(const Collator&) = delete;

    const UCollator* get() const { return m_collator; }
    char16_t unicode(char byte) const { return m_unicode[static_cast<unsigned char>(byte)]; }

  private:
    UCollator* m_collator = nullptr;
    std::array<char16_t, 256> m_unicode{};
};

const Collator& collator() {
    static const Collator instance;
    return instance;
}

// A line as UTF-16, on the stack when it is short, as nearly every word is.
class Utf16 {
  public:
    explicit Utf16(QByteArrayView line) : m_size(int32_t(line.size())) {
        if (line.size() > qsizetype(m_small.size())) {
            m_large = std::make_unique<char16_t[]>(size_t(line.size()));
        }
        char16_t* out = data();
        const Collator& c = collator();
        for (qsizetype i = 0; i < line.size(); ++i) {
            out[i] = c.unicode(line[i]);
        }
    }
    char16_t* data() { return m_large ? m_large.get() : m_small.data(); }
    const UChar* chars() const {
        return reinterpret_cast<const UChar*>(m_large ? m_large.get() : m_small.data());
    }
    int32_t size() const { return m_size; }

  private:
    std::array<char16_t, 64> m_small;
    std::unique_ptr<char16_t[]> m_large;
    int32_t m_size;
};

// The empty text comes first, before the texts the collation ignores altogether (a lone soft
// hyphen): QCollator::compare does the same.
int compareLines(QByteArrayView a, QByteArrayView b) {
    if (a.isEmpty() || b.isEmpty()) {
        return (a.isEmpty() ? 0 : 1) - (b.isEmpty() ? 0 : 1);
    }
    const Utf16 ua(a);
    const Utf16 ub(b);
    return ucol_strcoll(collator().get(), ua.chars(), ua.size(), ub.chars(), ub.size());
}

// The first twelve bytes of a line's sort key, with its position in the text. Two sort keys
// that differ in their first twelve bytes order the lines as the collation would; only lines
// whose keys share them need the collation itself.
struct Keyed {
    quint64 high = 0;
    quint32 low = 0;
    quint32 offset = 0;
};

Keyed keyed(QByteArrayView line, quint32 offset) {
    Keyed k;
    k.offset = offset;
    if (line.isEmpty()) {
        return k;
    }
    const Utf16 text(line);
    std::array<uint8_t, 128> small;
    std::unique_ptr<uint8_t[]> large;
    const UCollator* c = collator().get();
    int32_t length = ucol_getSortKey(c, text.chars(), text.size(), small.data(), int32_t(small.size()));
    const uint8_t* key = small.data();
    if (length > int32_t(small.size())) {
        large = std::make_unique<uint8_t[]>(size_t(length));
        length = ucol_getSortKey(c, text.chars(), text.size(), large.get(), length);
        key = large.get();
    }
    for (int i = 0; i < 12; ++i) {
        const quint64 byte = i < length ? key[i] : 0;
        if (i < 8) {
            k.high = (k.high << 8) | byte;
        } else {
            k.low = quint32((k.low << 8) | byte);
        }
    }
    return k;
}

QByteArrayView lineFrom(const QByteArray& bytes, quint32 offset) {
    const char* start = bytes.constData() + offset;
    const void* cr = std::memchr(start, '\r', size_t(bytes.size() - qsizetype(offset)));
    return QByteArrayView(start,
                          cr ? static_cast<const char*>(cr) - start : bytes.size() - qsizetype(offset));
}

constexpr qsizetype kMaxBytes = qsizetype(0xFFFFFFF0u);

}  // namespace

WordList::WordList(QObject* parent) : QAbstractListModel(parent) {}

int WordList::compare(const QString& a, const QString& b) {
    return compareLines(toCp1250OrThrow(a), toCp1250OrThrow(b));
}

QByteArrayView WordList::line(qsizetype i) const {
    return lineFrom(m_bytes, m_rows[size_t(i)]);
}

QString WordList::at(qsizetype i) const {
    return fromCp1250(line(i));
}

QStringList WordList::items() const {
    QStringList out;
    out.reserve(count());
    for (qsizetype i = 0; i < count(); ++i) {
        out.append(at(i));
    }
    return out;
}

void WordList::clear() {
    m_syncedPath.clear();
    if (m_rows.empty() && m_bytes.isEmpty()) {
        return;
    }
    beginResetModel();
    m_rows = {};
    m_bytes = {};
    endResetModel();
}

qsizetype WordList::add(const QString& word) {
    const QByteArray bytes = toCp1250OrThrow(word);
    if (m_bytes.size() + bytes.size() + 2 > kMaxBytes) {
        throw FileError(QStringLiteral("Lista wyrazów jest za duża"));
    }
    // After every equal entry: those came first.
    const auto it = std::upper_bound(
        m_rows.begin(), m_rows.end(), bytes,
        [this](const QByteArray& w, quint32 row) { return compareLines(w, lineFrom(m_bytes, row)) < 0; });
    const auto pos = qsizetype(it - m_rows.begin());
    beginInsertRows({}, int(pos), int(pos));
    const auto offset = quint32(m_bytes.size());
    m_bytes += bytes;
    m_bytes += "\r\n";
    m_rows.insert(m_rows.begin() + pos, offset);
    m_syncedPath.clear();
    endInsertRows();
    return pos;
}

void WordList::removeAt(qsizetype i) {
    beginRemoveRows({}, int(i), int(i));
    m_rows.erase(m_rows.begin() + i);
    m_syncedPath.clear();
    endRemoveRows();
}

void WordList::assign(const QStringList& entries) {
    QByteArray text;
    for (const QString& e : entries) {
        text += toCp1250OrThrow(e);
        text += "\r\n";
    }
    beginResetModel();
    m_syncedPath.clear();
    sortLines(std::move(text));
    endResetModel();
}

void WordList::sortLines(QByteArray text) {
    m_rows = {};
    m_bytes = {};
    if (text.size() > kMaxBytes) {
        throw FileError(QStringLiteral("Plik kategorii jest za duży"));
    }
    const char* const base = text.constData();
    const qsizetype n = text.size();
    std::vector<Keyed> keys;
    keys.reserve(size_t(countLines(text)));
    qsizetype p = 0;
    while (p < n) {
        qsizetype q = p;
        while (q < n && base[q] != '\n' && base[q] != '\r') {
            ++q;
        }
        keys.push_back(keyed(QByteArrayView(base + p, q - p), quint32(p)));
        if (q == n) {
            break;
        }
        p = (base[q] == '\r' && q + 1 < n && base[q + 1] == '\n') ? q + 2 : q + 1;
    }
    const auto lineAtOffset = [&](quint32 offset) {
        const char* start = base + offset;
        const char* end = start;
        while (end < base + n && *end != '\n' && *end != '\r') {
            ++end;
        }
        return QByteArrayView(start, end - start);
    };
    std::sort(keys.begin(), keys.end(), [&](const Keyed& a, const Keyed& b) {
        if (a.high != b.high) {
            return a.high < b.high;
        }
        if (a.low != b.low) {
            return a.low < b.low;
        }
        const int c = compareLines(lineAtOffset(a.offset), lineAtOffset(b.offset));
        // Equal entries keep the order of the text.
        return c != 0 ? c < 0 : a.offset < b.offset;
    });

    std::vector<quint32> rows(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        rows[i] = keys[i].offset;
    }
    keys = {};
    // Lay the lines out in list order, each with CR LF: the file a save writes.
    QByteArray laidOut;
    laidOut.reserve(n + qsizetype(rows.size()) * 2 + 2);
    for (quint32& row : rows) {
        const QByteArrayView l = lineAtOffset(row);
        row = quint32(laidOut.size());
        laidOut += l;
        laidOut += "\r\n";
    }
    m_bytes = std::move(laidOut);
    m_rows = std::move(rows);
}

void WordList::remember(const QString& path) {
    const QFileInfo info(path);
    m_syncedPath = path;
    m_syncedSize = info.size();
    m_syncedTime = info.lastModified();
}

bool WordList::unchangedSinceRemembered(const QString& path) const {
    if (m_syncedPath.isEmpty() || m_syncedPath != path) {
        return false;
    }
    const QFileInfo info(path);
    return info.isFile() && info.size() == m_syncedSize && info.lastModified() == m_syncedTime;
}

void WordList::load(const QString& path) {
    if (unchangedSinceRemembered(path)) {
        // Still what the file holds: only the view starts afresh, with nothing selected.
        beginResetModel();
        endResetModel();
        return;
    }
    clear();
    QByteArray bytes = readWholeFile(path);
    bytes.truncate(textBeforeNul(bytes).size());
    beginResetModel();
    try {
        sortLines(std::move(bytes));
    } catch (...) {
        m_rows = {};
        m_bytes = {};
        endResetModel();
        throw;
    }
    endResetModel();
    remember(path);
}

void WordList::save(const QString& path) {
    // The entries lie in list order but for those added or removed since the last lay-out:
    // copy whole runs of neighbouring lines at once.
    QByteArray out;
    out.reserve(m_bytes.size());
    std::vector<quint32> rows(m_rows.size());
    const char* base = m_bytes.constData();
    qsizetype runStart = -1;
    qsizetype runEnd = -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const qsizetype start = m_rows[i];
        const qsizetype end = start + lineFrom(m_bytes, m_rows[i]).size() + 2;
        if (start != runEnd) {
            if (runStart >= 0) {
                out.append(base + runStart, runEnd - runStart);
            }
            runStart = start;
        }
        runEnd = end;
        rows[i] = quint32(out.size() + (start - runStart));
    }
    if (runStart >= 0) {
        out.append(base + runStart, runEnd - runStart);
    }
    writeWholeFile(path, out);
    m_bytes = std::move(out);
    m_rows = std::move(rows);
    remember(path);
}

int WordList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WordList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    return at(index.row());
}

}  // namespace quellmar
