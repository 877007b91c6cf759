#include "categories/WordList.h"

#include <sys/stat.h>

#include <QFile>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "categories/LineSort.h"
#include "categories/WordFile.h"
#include "errors/Errors.h"
#include "files/AtomicSave.h"
#include "files/LargeMemory.h"
#include "text/Cp1250.h"
#include "text/LineScan.h"
#include "text/TextEncoding.h"
#include "text/TextLines.h"

namespace quellmar {
using namespace linesort;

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
    m_laidOut = true;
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
    if (m_bytes.size() + bytes.size() + 2 > kMaxBytes) {
        throw FileError(QStringLiteral("Lista wyrazów jest za duża"));
    }
    const LineOrder order(m_order, m_bytes, linesInUtf8(m_encoding));
    // After every equal entry: those came first.
    const auto it = std::upper_bound(
        m_rows.begin(), m_rows.end(), bytes,
        [&](const QByteArray& w, quint32 row) { return order.compare(w, storedLine(m_bytes, row)) < 0; });
    const auto pos = qsizetype(it - m_rows.begin());
    beginInsertRows({}, int(pos), int(pos));
    quint32 offset = quint32(m_bytes.size());
    if (m_laidOut) {
        // The block stays in list order: the word goes in where its entry goes.
        offset = it == m_rows.end() ? offset : *it;
        m_bytes.insert(offset, bytes + "\r\n");
        const auto grown = quint32(bytes.size() + 2);
        for (auto row = m_rows.begin() + pos; row != m_rows.end(); ++row) {
            *row += grown;
        }
    } else {
        // A block in file order takes it at its end; the next save lays the block out.
        m_bytes.append(bytes);
        m_bytes.append("\r\n");
    }
    m_rows.insert(m_rows.begin() + pos, offset);
    m_syncedPath.clear();
    endInsertRows();
    return pos;
}

qsizetype WordList::addMany(const QStringList& words) {
    // Every word encoded before anything changes: one that cannot be leaves the list as it was.
    std::vector<QByteArray> encoded;
    encoded.reserve(size_t(words.size()));
    qsizetype added = 0;
    for (const QString& word : words) {
        encoded.push_back(encodeLineOrThrow(word, m_encoding));
        added += encoded.back().size() + 2;
    }
    if (encoded.empty()) {
        return 0;
    }
    if (m_bytes.size() + added > kMaxBytes) {
        throw FileError(QStringLiteral("Lista wyrazów jest za duża"));
    }
    const LineOrder order(m_order, m_bytes, linesInUtf8(m_encoding));
    // Equal new words keep the order they came in, after the equal entries already there: each
    // lands where adding them one by one would put it.
    std::vector<const QByteArray*> sorted;
    sorted.reserve(encoded.size());
    for (const QByteArray& e : encoded) {
        sorted.push_back(&e);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const QByteArray* a, const QByteArray* b) { return order.compare(*a, *b) < 0; });

    std::vector<quint32> rows;
    reserveLarge(rows, m_rows.size() + sorted.size());
    const auto before = [&](const QByteArray& w, quint32 row) {
        return order.compare(w, storedLine(m_bytes, row)) < 0;
    };
    // The words come sorted, so each one's place lies a short way past the last one's: gallop
    // there from it, then search the last stride. A search over the whole list would reach into
    // memory far apart at every step.
    const auto placeAfter = [&](std::vector<quint32>::const_iterator from, const QByteArray& word) {
        auto lo = from;
        auto hi = from;
        for (size_t stride = 1; hi != m_rows.cend() && !before(word, *hi); stride *= 2) {
            lo = hi + 1;
            hi = lo + qsizetype(std::min(stride, size_t(m_rows.cend() - lo)));
        }
        return std::upper_bound(lo, hi, word, before);
    };
    QByteArray bytes;
    if (m_laidOut) {
        // A new block in list order: the entries between two new words move as one piece.
        bytes = uninitializedLarge(m_bytes.size() + added);
        char* const base = bytes.data();
        char* out = base;
        const auto moveRows = [&](std::vector<quint32>::const_iterator from,
                                  std::vector<quint32>::const_iterator to) {
            if (from == to) {
                return;
            }
            const quint32 begin = *from;
            const quint32 end = to == m_rows.cend() ? quint32(m_bytes.size()) : *to;
            const auto shift = qint64(out - base) - qint64(begin);
            for (auto row = from; row != to; ++row) {
                rows.push_back(quint32(qint64(*row) + shift));
            }
            std::memcpy(out, m_bytes.constData() + begin, size_t(end - begin));
            out += end - begin;
        };
        auto from = m_rows.cbegin();
        for (const QByteArray* word : sorted) {
            const auto to = placeAfter(from, *word);
            moveRows(from, to);
            from = to;
            rows.push_back(quint32(out - base));
            std::memcpy(out, word->constData(), size_t(word->size()));
            out += word->size();
            *out++ = '\r';
            *out++ = '\n';
        }
        moveRows(from, m_rows.cend());
    } else {
        // A block in file order keeps its bytes and takes the words at its end; the entries
        // shown stay as they are until the rows change.
        m_bytes.reserve(m_bytes.size() + added);
        auto from = m_rows.cbegin();
        for (const QByteArray* word : sorted) {
            const auto to = placeAfter(from, *word);
            rows.insert(rows.end(), from, to);
            from = to;
            rows.push_back(quint32(m_bytes.size()));
            m_bytes.append(*word);
            m_bytes.append("\r\n");
        }
        rows.insert(rows.end(), from, m_rows.cend());
    }
    beginResetModel();
    if (m_laidOut) {
        m_bytes = std::move(bytes);
    }
    m_rows = std::move(rows);
    m_syncedPath.clear();
    endResetModel();
    return qsizetype(sorted.size());
}

void WordList::sortBatch(WordBatch& words, size_t room) {
    if (words.isSorted()) {
        return;
    }
    if (words.m_bytes.size() > kMaxBytes) {
        throw FileError(QStringLiteral("Lista wyrazów jest za duża"));
    }
    auto rows = std::make_shared<std::vector<quint32>>();
    reserveLarge(*rows, size_t(words.m_count) + room);
    const char* const base = words.m_bytes.constData();
    const qsizetype size = words.m_bytes.size();
    for (qsizetype at = 0; at < size;) {
        rows->push_back(quint32(at));
        at = linescan::findLineEnd(base + at, base + size) - base + 2;
    }
    const PolishOrder polish;
    const LineOrder order(polish, words.m_bytes, false);
    const PolishOrder::LetterRanks& rank = PolishOrder::cp1250LetterRanks();
    // The sort by letter places needs 8 bytes a word beside the rows: short words, as many
    // one-letter lines, are sorted in place, by their letters where they are letters only.
    if (size_t(size) >= 8 * rows->size()) {
        sortOutOfOrder(*rows, order);
    } else if (std::all_of(base, base + size, [&rank](char c) {
                   return isLineEnd(c) || rank[static_cast<unsigned char>(c)] != 0;
               })) {
        sortLetterRows(rows->data(), rows->size(), base, rank, 0);
    } else {
        std::sort(rows->begin(), rows->end(), [&order](quint32 a, quint32 b) { return order.less(a, b); });
    }
    words.m_sorted = std::move(rows);
}

qsizetype WordList::addBatch(WordBatch words) {
    if (words.isEmpty()) {
        return 0;
    }
    sortBatch(words, m_rows.size());
    const qsizetype count = words.size();
    QByteArray bytes = std::move(words.m_bytes);
    words.m_bytes = {};
    std::vector<quint32> rows;
    if (words.m_sorted.use_count() == 1) {
        rows = std::move(*words.m_sorted);
    } else {
        reserveLarge(rows, words.m_sorted->size() + m_rows.size());
        rows.assign(words.m_sorted->begin(), words.m_sorted->end());
    }
    words.m_sorted.reset();
    if (linesInUtf8(m_encoding)) {
        bytes = utf8Lines(bytes, rows);
    }
    if (m_bytes.size() + bytes.size() > kMaxBytes) {
        throw FileError(QStringLiteral("Lista wyrazów jest za duża"));
    }
    // The batch's lines first, the list's block after them: each entry goes in after the new
    // words it sorts after, before those equal to it, as adding them one by one would place them.
    const auto shift = quint32(bytes.size());
    std::vector<quint32> entries;
    reserveLarge(entries, m_rows.size());
    for (const quint32 row : m_rows) {
        entries.push_back(row + shift);
    }
    bytes.append(m_bytes);
    const size_t kept = rows.size();
    rows.resize(kept + entries.size());
    const LineOrder order(m_order, bytes, linesInUtf8(m_encoding));
    mergeAside(rows, kept, entries, [&order](quint32 a, quint32 b) {
        return order.compare(order.lineAt(a), order.lineAt(b)) < 0;
    });
    std::vector<quint32>().swap(entries);
    beginResetModel();
    m_bytes = std::move(bytes);
    m_rows = std::move(rows);
    m_laidOut = false;
    m_syncedPath.clear();
    endResetModel();
    return count;
}

void WordList::saveBatch(const WordBatch& words, const QString& path) {
    WordBatch sorted = words;
    sortBatch(sorted);
    writeWholeFile(path, InOrderPieces(sorted.m_bytes, *sorted.m_sorted, {}));
}

void WordList::writeInOrder(const QString& path, QByteArrayView mark) const {
    writeWholeFile(path, InOrderPieces(m_bytes, m_rows, mark));
}

void WordList::removeAt(qsizetype i) {
    beginRemoveRows({}, int(i), int(i));
    if (m_laidOut) {
        const quint32 offset = m_rows[size_t(i)];
        const auto removed = quint32(line(i).size() + 2);
        m_bytes.remove(offset, removed);
        m_rows.erase(m_rows.begin() + i);
        for (auto row = m_rows.begin() + i; row != m_rows.end(); ++row) {
            *row -= removed;
        }
    } else {
        // A block in file order keeps the line's bytes until the next save lays it out.
        m_rows.erase(m_rows.begin() + i);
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
    m_laidOut = true;
    // Every line of the block ends in a line end, so that a line's end is found alone, and a
    // word put after the last line does not run into it.
    if (!text.isEmpty() && !isLineEnd(text.back())) {
        text.append('\n');
    }
    if (text.size() > kMaxBytes) {
        throw FileError(QStringLiteral("Plik kategorii jest za duży"));
    }
    const LineOrder order(m_order, text, linesInUtf8(m_encoding));
    const QByteArrayView all(text);
    // One pass finds the lines, and whether they are in order already, as every save leaves
    // them, and laid out as a save writes them.
    // Room for as many rows as the first megabyte has lines for its size; a text of shorter
    // lines further on grows it.
    const qsizetype sample = std::min<qsizetype>(all.size(), qsizetype(1) << 20);
    const qsizetype sampleLines = scanText(all.first(sample)).lines;
    std::vector<quint32> rows;
    reserveLarge(rows, sample == 0
                           ? 0
                           : size_t(double(sampleLines) * double(all.size()) / double(sample) * 1.01) + 64);
    InOrderReading reading(rows, order, rows.capacity());
    bool laidOut = true;
    const char* const base = all.data();
    const qsizetype size = all.size();
    for (qsizetype at = 0; at < size;) {
        const qsizetype end = linescan::findLineEnd(base + at, base + size) - base;
        const bool crLf = end + 1 < size && base[end] == '\r' && base[end + 1] == '\n';
        laidOut = laidOut && crLf;
        rows.push_back(quint32(at));
        reading.take(QByteArrayView(base + at, end - at));
        at = end + (crLf ? 2 : 1);
    }
    const bool sorted = reading.inOrder();
    if (reading.givenUp()) {
        sortOutOfOrder(rows, order);
    } else {
        reading.finish();
    }
    // The lines stay where the file had them: only the rows follow the list's order.
    m_laidOut = sorted && laidOut;
    m_bytes = std::move(text);
    m_rows = std::move(rows);
}

void WordList::layOut() {
    if (m_laidOut) {
        return;
    }
    qsizetype size = 0;
    for (const quint32 row : m_rows) {
        size += storedLine(m_bytes, row).size() + 2;
    }
    if (size > kMaxBytes) {
        throw FileError(QStringLiteral("Lista wyrazów jest za duża"));
    }
    QByteArray laidOutText = uninitializedLarge(size);
    char* out = laidOutText.data();
    for (quint32& row : m_rows) {
        const QByteArrayView l = storedLine(m_bytes, row);
        row = quint32(out - laidOutText.constData());
        std::memcpy(out, l.data(), size_t(l.size()));
        out += l.size();
        *out++ = '\r';
        *out++ = '\n';
    }
    m_bytes = std::move(laidOutText);
    m_laidOut = true;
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
    // The file keeps the encoding it was read in: the bytes laid out are those of a UTF-8 or
    // Windows-1250 file, a mark or a conversion to UTF-16 is all that may be missing. Laid out
    // once, the block is that file, and every later save writes it as it is. A large block not
    // laid out is written in list order instead, which needs no second block.
    if (!m_laidOut && !isUtf16(m_encoding) && m_bytes.size() > kLayOutBytes) {
        writeInOrder(path, bomSize(m_encoding) == 0 ? QByteArray() : bomBytes(m_encoding));
        remember(path);
        return;
    }
    layOut();
    if (isUtf16(m_encoding)) {
        writeWholeFile(path, fromLineBytes(m_bytes, m_encoding));
    } else if (bomSize(m_encoding) == 0) {
        writeWholeFile(path, m_bytes);
    } else {
        const QByteArray mark = bomBytes(m_encoding);
        int piece = 0;
        writeWholeFile(path, [&]() -> QByteArrayView {
            ++piece;
            return piece == 1   ? QByteArrayView(mark)
                   : piece == 2 ? QByteArrayView(m_bytes)
                                : QByteArrayView();
        });
    }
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
