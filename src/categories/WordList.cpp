#include "categories/WordList.h"

#include <sys/stat.h>

#include <QFile>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "categories/WordFile.h"
#include "files/AtomicSave.h"
#include "text/Cp1250.h"
#include "text/Errors.h"
#include "text/TextEncoding.h"
#include "text/TextLines.h"

namespace quellmar {
namespace {

// The UTF-16 unit of each Windows-1250 byte.
const std::array<char16_t, 256>& cp1250Units() {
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

// Decodes UTF-8 into `out`, which has room for as many units as the line has bytes; a byte
// that starts no valid sequence becomes U+FFFD. Returns the number of units written.
int32_t decodeUtf8(QByteArrayView line, char16_t* out) {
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
        const int need = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t u = need == 3 ? b & 0x07u : need == 2 ? b & 0x0Fu : b & 0x1Fu;
        bool ok = need > 0 && end - p > need;
        for (int k = 1; ok && k <= need; ++k) {
            ok = (p[k] & 0xC0) == 0x80;
            u = (u << 6) | (p[k] & 0x3Fu);
        }
        if (!ok) {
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

int compareLines(const PolishOrder& order, QByteArrayView a, QByteArrayView b, bool utf8) {
    const Utf16 ua(a, utf8);
    const Utf16 ub(b, utf8);
    return order.compare(ua.view(), ub.view());
}

// A line's first letters as their places in the order (PolishOrder's letter ranks), six bits
// each from the top, and how many of them there are before the first character that is not one
// of the 35 letters. Where two lines' places differ among the letters both have, that
// difference orders the lines; only the rest need the collation itself.
constexpr int kFirstLetters = 10;  // six bits each in the top 60 bits of `first`
constexpr int kSecondLetters = 5;  // six bits each in the top 30 bits of `second`
constexpr int kRankedLetters = kFirstLetters + kSecondLetters;
constexpr quint64 kFirstRanks = ~quint64(0xF);
constexpr quint32 kSecondRanks = ~quint32(0x3);

// Sixteen bytes a line: the low four bits of `first` count the ranked letters and the low bit
// of `second` tells whether the line is nothing but those letters.
struct Keyed {
    quint64 first = 0;
    quint32 second = 0;
    quint32 offset = 0;

    int letters() const { return int(first & 0xF); }
    bool whole() const { return (second & 1) != 0; }
};

static_assert(sizeof(Keyed) == 16);

Keyed keyed(QByteArrayView line, quint32 offset, const PolishOrder::LetterRanks& rank) {
    Keyed k;
    k.offset = offset;
    const qsizetype n = std::min<qsizetype>(line.size(), kRankedLetters);
    int i = 0;
    for (; i < n; ++i) {
        const quint64 r = rank[static_cast<unsigned char>(line[i])];
        if (r == 0) {
            break;
        }
        if (i < kFirstLetters) {
            k.first |= r << (58 - 6 * i);
        } else {
            k.second |= quint32(r << (26 - 6 * (i - kFirstLetters)));
        }
    }
    k.first |= quint64(i);
    k.second |= i == line.size() ? 1u : 0u;
    return k;
}

// Whether the letters decide the order of two lines, and if so which comes first; equal lines
// keep the order of the text.
inline bool lettersDecide(const Keyed& a, const Keyed& b, bool& less) {
    const quint64 af = a.first & kFirstRanks;
    const quint64 bf = b.first & kFirstRanks;
    const quint32 as = a.second & kSecondRanks;
    const quint32 bs = b.second & kSecondRanks;
    int firstDifference = kRankedLetters;
    if (af != bf) {
        firstDifference = std::countl_zero(af ^ bf) / 6;
        less = af < bf;
    } else if (as != bs) {
        firstDifference = kFirstLetters + std::countl_zero(as ^ bs) / 6;
        less = as < bs;
    }
    const int la = a.letters();
    const int lb = b.letters();
    if (firstDifference < std::min(la, lb)) {
        return true;
    }
    // The letters both have are the same. A line of letters only comes before a line that has
    // more letters after the same ones; two such lines of the same letters are equal.
    if (a.whole() && b.whole() && la == lb) {
        less = a.offset < b.offset;
        return true;
    }
    if (a.whole() && la < lb) {
        less = true;
        return true;
    }
    if (b.whole() && lb < la) {
        less = false;
        return true;
    }
    return false;
}

// An entry of the list's block, where each ends in CR LF.
QByteArrayView storedLine(const QByteArray& bytes, quint32 offset) {
    const char* start = bytes.constData() + offset;
    const void* cr = std::memchr(start, '\r', size_t(bytes.size() - qsizetype(offset)));
    return QByteArrayView(start,
                          cr ? static_cast<const char*>(cr) - start : bytes.size() - qsizetype(offset));
}

constexpr qsizetype kMaxBytes = qsizetype(0xFFFFFFF0u);

}  // namespace

WordList::WordList(QObject* parent) : QAbstractListModel(parent) {}

QByteArrayView WordList::line(qsizetype i) const {
    return storedLine(m_bytes, m_rows[size_t(i)]);
}

QString WordList::at(qsizetype i) const {
    return decodeLine(line(i), m_encoding);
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
    m_encoding = TextEncoding::Windows1250;
    m_whole = true;
    if (m_rows.empty() && m_bytes.isEmpty()) {
        return;
    }
    beginResetModel();
    std::vector<quint32>().swap(m_rows);
    m_bytes = {};
    endResetModel();
}

qsizetype WordList::add(const QString& word) {
    const QByteArray bytes = encodeLineOrThrow(word, m_encoding);
    const bool utf8 = linesInUtf8(m_encoding);
    if (m_bytes.size() + bytes.size() + 2 > kMaxBytes) {
        throw FileError(QStringLiteral("Lista wyrazów jest za duża"));
    }
    // After every equal entry: those came first.
    const auto it =
        std::upper_bound(m_rows.begin(), m_rows.end(), bytes, [this, utf8](const QByteArray& w, quint32 row) {
            return compareLines(m_order, w, storedLine(m_bytes, row), utf8) < 0;
        });
    const auto pos = qsizetype(it - m_rows.begin());
    beginInsertRows({}, int(pos), int(pos));
    // The block stays in list order: the word goes in where its entry goes.
    const quint32 offset = it == m_rows.end() ? quint32(m_bytes.size()) : *it;
    m_bytes.insert(offset, bytes + "\r\n");
    const auto grown = quint32(bytes.size() + 2);
    for (auto row = m_rows.begin() + pos; row != m_rows.end(); ++row) {
        *row += grown;
    }
    m_rows.insert(m_rows.begin() + pos, offset);
    m_syncedPath.clear();
    endInsertRows();
    return pos;
}

qsizetype WordList::addMany(const QStringList& words) {
    for (const QString& word : words) {
        encodeLineOrThrow(word, m_encoding);
    }
    for (const QString& word : words) {
        add(word);
    }
    return words.size();
}

void WordList::removeAt(qsizetype i) {
    beginRemoveRows({}, int(i), int(i));
    const quint32 offset = m_rows[size_t(i)];
    const auto removed = quint32(line(i).size() + 2);
    m_bytes.remove(offset, removed);
    m_rows.erase(m_rows.begin() + i);
    for (auto row = m_rows.begin() + i; row != m_rows.end(); ++row) {
        *row -= removed;
    }
    m_syncedPath.clear();
    endRemoveRows();
}

void WordList::assign(const QStringList& entries) {
    QByteArray text;
    for (const QString& e : entries) {
        text += encodeLineOrThrow(e, m_encoding);
        text += "\r\n";
    }
    beginResetModel();
    m_syncedPath.clear();
    sortLines(std::move(text));
    endResetModel();
}

void WordList::sortLines(QByteArray text) {
    std::vector<quint32>().swap(m_rows);
    m_bytes = {};
    if (text.size() > kMaxBytes) {
        throw FileError(QStringLiteral("Plik kategorii jest za duży"));
    }
    const QByteArrayView all(text);
    const bool utf8 = linesInUtf8(m_encoding);
    const auto& rank = utf8 ? PolishOrder::asciiLetterRanks() : PolishOrder::cp1250LetterRanks();
    std::vector<Keyed> keys;
    keys.reserve(size_t(scanText(all).lines));
    for (qsizetype at = 0; at < all.size();) {
        const Line line = lineFrom(all, at);
        keys.push_back(keyed(all.sliced(at, line.end - at), quint32(at), rank));
        at = line.next;
    }
    const auto lineAtOffset = [&](quint32 offset) {
        return all.sliced(offset, lineFrom(all, offset).end - offset);
    };
    std::sort(keys.begin(), keys.end(), [&](const Keyed& a, const Keyed& b) {
        bool less = false;
        if (lettersDecide(a, b, less)) {
            return less;
        }
        const int c = compareLines(m_order, lineAtOffset(a.offset), lineAtOffset(b.offset), utf8);
        // Equal entries keep the order of the text.
        return c != 0 ? c < 0 : a.offset < b.offset;
    });

    std::vector<quint32> rows(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        rows[i] = keys[i].offset;
    }
    std::vector<Keyed>().swap(keys);
    // Lay the lines out in list order, each with CR LF: the file a save writes.
    QByteArray laidOut(all.size() + qsizetype(rows.size()) * 2, Qt::Uninitialized);
    char* out = laidOut.data();
    for (quint32& row : rows) {
        const QByteArrayView l = lineAtOffset(row);
        row = quint32(out - laidOut.constData());
        std::memcpy(out, l.data(), size_t(l.size()));
        out += l.size();
        *out++ = '\r';
        *out++ = '\n';
    }
    laidOut.truncate(out - laidOut.constData());
    m_bytes = std::move(laidOut);
    m_rows = std::move(rows);
}

std::optional<WordList::FileStamp> WordList::stampOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return FileStamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                     qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

void WordList::remember(const QString& path) {
    m_syncedPath = path;
    m_syncedStamp = stampOf(path).value_or(FileStamp{});
}

bool WordList::unchangedSinceRemembered(const QString& path) const {
    if (m_syncedPath.isEmpty() || m_syncedPath != path) {
        return false;
    }
    const std::optional<FileStamp> stamp = stampOf(path);
    return stamp && *stamp == m_syncedStamp;
}

void WordList::load(const QString& path) {
    if (unchangedSinceRemembered(path)) {
        return;
    }
    clear();
    WordFileText text = readWordFileText(path);
    beginResetModel();
    m_encoding = text.encoding;
    m_whole = text.whole;
    try {
        sortLines(std::move(text.lines));
    } catch (...) {
        std::vector<quint32>().swap(m_rows);
        m_bytes = {};
        m_encoding = TextEncoding::Windows1250;
        m_whole = true;
        endResetModel();
        throw;
    }
    endResetModel();
    remember(path);
}

void WordList::save(const QString& path) {
    if (!m_whole) {
        throw PartlyReadFileError(
            QStringLiteral("Tego pliku nie można zmienić: zawiera dane, których program nie potrafi "
                           "odczytać !!!\r\rAby ich nie utracić, plik zostaje bez zmian. Wyrazy, które "
                           "da się odczytać, nadal biorą udział w grze."));
    }
    // UTF-16 read without its mark gets one: the text it is then read by can no longer decide
    // otherwise, whatever words come first.
    if (m_encoding == TextEncoding::Utf16LeNoMark) {
        m_encoding = TextEncoding::Utf16Le;
    } else if (m_encoding == TextEncoding::Utf16BeNoMark) {
        m_encoding = TextEncoding::Utf16Be;
    }
    // The file keeps the encoding it was read in: the bytes held are already those of a UTF-8
    // or Windows-1250 file, a mark or a conversion to UTF-16 is all that may be missing.
    writeWholeFile(path, bomSize(m_encoding) == 0 && !isUtf16(m_encoding)
                             ? m_bytes
                             : fromLineBytes(m_bytes, m_encoding));
    remember(path);
}

int WordList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WordList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count() || (role != Qt::DisplayRole && role != Qt::EditRole)) {
        return {};
    }
    // A line far longer than any word (a file that is not a word list, say) is shown by its
    // beginning: laying out megabytes of text for one row would stall the window.
    QByteArrayView bytes = line(index.row());
    if (bytes.size() <= kShownBytes) {
        return decodeLine(bytes, m_encoding);
    }
    qsizetype cut = kShownBytes;
    while (linesInUtf8(m_encoding) && cut > 0 && (uchar(bytes[cut]) & 0xC0) == 0x80) {
        --cut;  // not inside a character
    }
    return decodeLine(bytes.first(cut), m_encoding) + QChar(0x2026);
}

}  // namespace quellmar
