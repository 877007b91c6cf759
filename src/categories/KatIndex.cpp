#include "categories/KatIndex.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <functional>
#include <optional>

#include "errors/Errors.h"
#include "files/AtomicSave.h"
#include "files/SafeRead.h"
#include "text/Cp1250.h"
#include "text/TextEncoding.h"
#include "text/TextLines.h"

namespace quellmar {
namespace {

// Every line of the index, NULs and all: a NUL cuts only the line it stands in (lineText).
QList<Line> lineSpans(QByteArrayView bytes) {
    QList<Line> lines;
    for (qsizetype at = 0; at < bytes.size(); at = lines.back().next) {
        lines.append(lineFrom(bytes, at));
    }
    return lines;
}

// Ctrl+Z, the old end-of-file mark, counts as a blank like Windows counts it. The three are the
// same single bytes in every encoding the lines are held in.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\x1A';
}

QByteArrayView trimBlanks(QByteArrayView s) {
    while (!s.isEmpty() && isBlank(s.front())) {
        s = s.sliced(1);
    }
    while (!s.isEmpty() && isBlank(s.back())) {
        s.chop(1);
    }
    return s;
}

// A value as read: blanks trimmed, then one pair of surrounding quotes removed.
QString valueText(QByteArrayView bytes, TextEncoding encoding) {
    QByteArrayView v = trimBlanks(bytes);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.sliced(1, v.size() - 2);
    }
    return decodeLine(v, encoding);
}

// The index as read: its encoding, and its text as lines of single bytes (toLineBytes), so
// that a write changes whole lines and gives the rest back byte for byte in that encoding.
struct IndexText {
    TextEncoding encoding = TextEncoding::Windows1250;
    QByteArray bytes;
};

IndexText readIndex(const QString& path) {
    IndexText t;
    if (QFileInfo(path).isFile()) {
        const QByteArray file = readWholeFile(path);
        t.encoding = detectEncoding(file, Boms::Profile);
        t.bytes = toLineBytes(file, t.encoding);
    }
    return t;
}

void writeIndex(const QString& path, const QByteArray& bytes, TextEncoding encoding) {
    writeWholeFile(path, fromLineBytes(bytes, encoding));
}

// A line's bytes: a NUL ends the line it stands in, and only that line.
QByteArrayView lineText(QByteArrayView bytes, const Line& l) {
    QByteArrayView line = bytes.sliced(l.begin, l.end - l.begin);
    const qsizetype nul = line.indexOf('\0');
    return nul < 0 ? line : line.first(nul);
}

// One key line of the section as read: which line it is, and its key and value.
struct KeyLine {
    qsizetype line = -1;
    QString key;  // case-folded: keys match without regard to case
    QString value;
};

struct Found {
    TextEncoding encoding = TextEncoding::Windows1250;
    QByteArray bytes;  // in toLineBytes form
    QList<Line> lines;
    qsizetype sectionLine = -1;      // index of the header line, -1 when the section is absent
    qsizetype lastSectionLine = -1;  // last non-empty line of the section
    QList<KeyLine> keyLines;         // in file order
};

// Reads the file (empty when missing) and finds the section and its key lines: the one reading
// that every lookup and every write of the index goes by. Only the lines whose folded key
// `wanted` takes are kept, with their values. The lines are looked at as bytes, and only keys
// and the values kept are decoded: an index may be huge.
Found readSection(const QString& path, const std::function<bool(const QString&)>& wanted) {
    Found f;
    IndexText t = readIndex(path);
    f.encoding = t.encoding;
    f.bytes = std::move(t.bytes);
    f.lines = lineSpans(f.bytes);
    bool inSection = false;
    for (qsizetype i = 0; i < f.lines.size(); ++i) {
        const QByteArrayView line = trimBlanks(lineText(f.bytes, f.lines[i]));
        if (line.isEmpty()) {
            continue;
        }
        if (line.front() == '[') {
            if (inSection) {
                break;
            }
            const qsizetype close = line.indexOf(']');
            const QByteArrayView name = trimBlanks(line.sliced(1, (close < 0 ? line.size() : close) - 1));
            if (decodeLine(name, f.encoding).compare(KatIndex::kSection, Qt::CaseInsensitive) == 0) {
                inSection = true;
                f.sectionLine = f.lastSectionLine = i;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        f.lastSectionLine = i;
        // A line without '=' names no key. The byte is '=' alone in every encoding held.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) {
            continue;
        }
        QString key = decodeLine(trimBlanks(line.first(eq)), f.encoding).toCaseFolded();
        if (wanted(key)) {
            f.keyLines.append({i, std::move(key), valueText(line.sliced(eq + 1), f.encoding)});
        }
    }
    return f;
}

Found readSection(const QString& path, const QString& key) {
    const QString folded = key.toCaseFolded();
    return readSection(path, [&folded](const QString& k) { return k == folded; });
}

// The first line of `key`, which is the one that counts.
const KeyLine* firstLineOf(const Found& f, const QString& key) {
    const QString folded = key.toCaseFolded();
    for (const KeyLine& k : f.keyLines) {
        if (k.key == folded) {
            return &k;
        }
    }
    return nullptr;
}

bool endsWithLineEnd(const QByteArray& bytes) {
    return !bytes.isEmpty() && isLineEnd(bytes.back());
}

}  // namespace

QString KatIndex::value(const QString& key, const QString& missing) const {
    try {
        const Found f = readSection(m_path, key);
        const KeyLine* k = firstLineOf(f, key);
        return k ? k->value : missing;
    } catch (const FileError&) {
        return missing;
    }
}

QList<std::optional<QString>> KatIndex::values(const QStringList& keys) const {
    QList<std::optional<QString>> found(keys.size());
    QHash<QString, qsizetype> wanted;
    for (const QString& key : keys) {
        wanted.insert(key.toCaseFolded(), 0);
    }
    Found f;
    try {
        f = readSection(m_path, [&wanted](const QString& k) {
            // The first line of each key counts: later ones are not kept.
            const auto it = wanted.find(k);
            return it != wanted.end() && (*it)++ == 0;
        });
    } catch (const FileError&) {
        return found;
    }
    QHash<QString, QString> entries;
    for (KeyLine& k : f.keyLines) {
        entries.insert(k.key, std::move(k.value));
    }
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const auto it = entries.constFind(keys[i].toCaseFolded());
        if (it != entries.constEnd()) {
            found[i] = *it;
        }
    }
    return found;
}

void KatIndex::deleteKey(const QString& key) const {
    const Found f = readSection(m_path, key);
    const KeyLine* k = firstLineOf(f, key);
    if (!k) {
        return;
    }
    const Line& l = f.lines[k->line];
    QByteArray bytes = f.bytes;
    bytes.remove(l.begin, l.next - l.begin);
    writeIndex(m_path, bytes, f.encoding);
}

void KatIndex::appendLine(const QString& line) const {
    IndexText text = readIndex(m_path);
    QByteArray& bytes = text.bytes;
    if (!bytes.isEmpty()) {
        if (textBeforeNul(bytes).size() == bytes.size()) {
            QByteArray lines;
            lines.reserve(bytes.size() + bytes.size() / 8);
            for (QByteArrayView l : splitLines(bytes)) {
                lines += l;
                lines += "\r\n";
            }
            bytes = std::move(lines);
        } else if (!bytes.isEmpty() && !endsWithLineEnd(bytes)) {
            // A NUL may mean text of another kind (UTF-16 without its mark, say), whose line
            // ends cannot be rewritten without breaking it: its bytes stay exactly as they are.
            bytes += "\r\n";
        }
    }
    bytes += encodeLineOrThrow(line, text.encoding);
    bytes += "\r\n";
    writeIndex(m_path, bytes, text.encoding);
}

void KatIndex::establish(const QString& key, const QString& value) const {
    if (!QFileInfo::exists(m_path)) {
        writeWholeFile(
            m_path, "[" + toCp1250OrThrow(kSection) + "]\r\n" + toCp1250OrThrow(key + u'=' + value) + "\r\n");
        return;
    }
    const Found f = readSection(m_path, key);
    const QByteArray entry = encodeLineOrThrow(key + u'=' + value, f.encoding);
    QByteArray bytes = f.bytes;
    if (const KeyLine* k = firstLineOf(f, key)) {
        if (k->value == value) {
            return;
        }
        const Line& l = f.lines[k->line];
        bytes.replace(l.begin, l.end - l.begin, entry);
    } else if (f.sectionLine >= 0) {
        // After the section's last entry, so the section stays in one piece.
        const Line& l = f.lines[f.lastSectionLine];
        if (l.next == l.end) {
            bytes.insert(l.next, "\r\n" + entry);
        } else {
            bytes.insert(l.next, entry + "\r\n");
        }
    } else {
        if (!bytes.isEmpty() && !endsWithLineEnd(bytes)) {
            bytes += "\r\n";
        }
        bytes += "[" + encodeLineOrThrow(kSection, f.encoding) + "]\r\n" + entry + "\r\n";
    }
    writeIndex(m_path, bytes, f.encoding);
}

}  // namespace quellmar
