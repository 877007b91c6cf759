#include "categories/KatIndex.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <optional>

#include "categories/TextLines.h"
#include "categories/WordFile.h"
#include "text/Cp1250.h"
#include "text/Errors.h"

namespace quellmar {
namespace {

struct Line {
    qsizetype begin = 0;    // first byte of the line
    qsizetype textEnd = 0;  // first byte of its line end
    qsizetype end = 0;      // first byte after its line end
};

QList<Line> lineSpans(QByteArrayView bytes) {
    QList<Line> lines;
    const qsizetype n = bytes.size();
    qsizetype p = 0;
    while (p < n) {
        qsizetype q = p;
        while (q < n && bytes[q] != '\n' && bytes[q] != '\r') {
            ++q;
        }
        qsizetype next = q;
        if (q < n) {
            next = (bytes[q] == '\r' && q + 1 < n && bytes[q + 1] == '\n') ? q + 2 : q + 1;
        }
        lines.append({p, q, next});
        p = next;
    }
    return lines;
}

QString trimBlanks(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s[b] == u' ' || s[b] == u'\t')) {
        ++b;
    }
    while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t')) {
        --e;
    }
    return s.sliced(b, e - b).toString();
}

std::optional<QString> sectionName(const QString& line) {
    const QString t = trimBlanks(line);
    if (!t.startsWith(u'[')) {
        return std::nullopt;
    }
    const qsizetype close = t.indexOf(u']');
    return trimBlanks(QStringView(t).sliced(1, (close < 0 ? t.size() : close) - 1));
}

struct Entry {
    QString key;
    QString value;
};

Entry parseEntry(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) {
        return {trimBlanks(line), QString()};
    }
    QString value = trimBlanks(QStringView(line).sliced(eq + 1));
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        value = value.sliced(1, value.size() - 2);
    }
    return {trimBlanks(QStringView(line).first(eq)), value};
}

struct Found {
    QByteArray bytes;
    QList<Line> lines;               // every line of the file, past a NUL too
    qsizetype sectionLine = -1;      // index of the header line, -1 when the section is absent
    qsizetype lastSectionLine = -1;  // last non-empty line of the section
    qsizetype keyLine = -1;
    Entry entry;
};

// Reads the file (empty when missing) and locates the section and the first line of `key`.
// The text ends at a NUL, as for every reader of the index, but the lines are those of the
// whole file: a write then removes, replaces or inserts whole lines and never cuts one at a NUL.
Found locate(const QString& path, const QString& key) {
    Found f;
    if (QFileInfo(path).isFile()) {
        f.bytes = readWholeFile(path);
    }
    const qsizetype textSize = textBeforeNul(f.bytes).size();
    f.lines = lineSpans(f.bytes);
    bool inSection = false;
    for (qsizetype i = 0; i < f.lines.size() && f.lines[i].begin < textSize; ++i) {
        const Line& l = f.lines[i];
        const QString line =
            fromCp1250(QByteArrayView(f.bytes).sliced(l.begin, std::min(l.textEnd, textSize) - l.begin));
        if (const auto name = sectionName(line)) {
            if (inSection) {
                break;
            }
            if (name->compare(KatIndex::kSection, Qt::CaseInsensitive) == 0) {
                inSection = true;
                f.sectionLine = f.lastSectionLine = i;
            }
            continue;
        }
        if (!inSection || trimBlanks(line).isEmpty()) {
            continue;
        }
        f.lastSectionLine = i;
        if (f.keyLine < 0) {
            Entry e = parseEntry(line);
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                f.keyLine = i;
                f.entry = std::move(e);
            }
        }
    }
    return f;
}

bool endsWithLineEnd(const QByteArray& bytes) {
    return bytes.endsWith('\n') || bytes.endsWith('\r');
}

}  // namespace

QString KatIndex::value(const QString& key, const QString& missing) const {
    try {
        const Found f = locate(m_path, key);
        return f.keyLine >= 0 ? f.entry.value : missing;
    } catch (const FileError&) {
        return missing;
    }
}

bool KatIndex::hasKey(const QString& key) const {
    try {
        return locate(m_path, key).keyLine >= 0;
    } catch (const FileError&) {
        return false;
    }
}

QList<std::optional<QString>> KatIndex::values(const QStringList& keys) const {
    QList<std::optional<QString>> found(keys.size());
    QByteArray bytes;
    try {
        if (QFileInfo(m_path).isFile()) {
            bytes = readWholeFile(m_path);
        }
    } catch (const FileError&) {
        return found;
    }
    // The first line of each key in the first section of the name counts, as in locate().
    QHash<QString, QString> entries;
    const QByteArrayView text = textBeforeNul(bytes);
    bool inSection = false;
    for (const Line& l : lineSpans(text)) {
        const QString line = fromCp1250(text.sliced(l.begin, l.textEnd - l.begin));
        if (const auto name = sectionName(line)) {
            if (inSection) {
                break;
            }
            inSection = name->compare(kSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || trimBlanks(line).isEmpty()) {
            continue;
        }
        Entry e = parseEntry(line);
        const QString key = e.key.toCaseFolded();
        if (!entries.contains(key)) {
            entries.insert(key, std::move(e.value));
        }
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
    const Found f = locate(m_path, key);
    if (f.keyLine < 0) {
        return;
    }
    const Line& l = f.lines[f.keyLine];
    QByteArray bytes = f.bytes;
    bytes.remove(l.begin, l.end - l.begin);
    writeWholeFile(m_path, bytes);
}

void KatIndex::appendLine(const QString& line) const {
    QByteArray bytes;
    if (QFileInfo(m_path).isFile()) {
        bytes = readWholeFile(m_path);
        if (textBeforeNul(bytes).size() == bytes.size()) {
            QByteArray lines;
            lines.reserve(bytes.size() + bytes.size() / 8);
            for (QByteArrayView l : splitLines(bytes)) {
                lines += l;
                lines += "\r\n";
            }
            bytes = std::move(lines);
        } else if (!bytes.isEmpty() && !endsWithLineEnd(bytes)) {
            // A NUL means text of another kind (UTF-16, say), whose line ends cannot be
            // rewritten without breaking it: its bytes stay exactly as they are.
            bytes += "\r\n";
        }
    }
    bytes += toCp1250OrThrow(line);
    bytes += "\r\n";
    writeWholeFile(m_path, bytes);
}

void KatIndex::establish(const QString& key, const QString& value) const {
    const QByteArray entry = toCp1250OrThrow(key + u'=' + value);
    if (!QFileInfo::exists(m_path)) {
        writeWholeFile(m_path, "[" + toCp1250OrThrow(kSection) + "]\r\n" + entry + "\r\n");
        return;
    }
    const Found f = locate(m_path, key);
    QByteArray bytes = f.bytes;
    if (f.keyLine >= 0) {
        if (f.entry.value == value) {
            return;
        }
        const Line& l = f.lines[f.keyLine];
        bytes.replace(l.begin, l.textEnd - l.begin, entry);
    } else if (f.sectionLine >= 0) {
        // After the section's last entry, so the section stays in one piece.
        const Line& l = f.lines[f.lastSectionLine];
        if (l.end == l.textEnd) {
            bytes.insert(l.end, "\r\n" + entry);
        } else {
            bytes.insert(l.end, entry + "\r\n");
        }
    } else {
        if (!bytes.isEmpty() && !endsWithLineEnd(bytes)) {
            bytes += "\r\n";
        }
        bytes += "[" + toCp1250OrThrow(kSection) + "]\r\n" + entry + "\r\n";
    }
    writeWholeFile(m_path, bytes);
}

}  // namespace quellmar
