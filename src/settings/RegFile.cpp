#include "settings/RegFile.h"

#include <QList>
#include <algorithm>
#include <span>

#include "settings/RegSyntax.h"
#include "text/TextLines.h"

namespace quellmar {

using regtext::Encoding;
using regtext::FileText;
using namespace regsyntax;

// The lines of a text by the line rule every file of the game follows (TextLines.h). That rule
// reads bytes, so it runs over an image of the text with one byte a unit, in which only CR and
// LF stand for themselves.
class RegFile::Lines {
  public:
    explicit Lines(QStringView text) : m_text(text) {
        QByteArray image(text.size(), Qt::Uninitialized);
        char* out = image.data();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text[i].unicode();
            out[i] = unit < 0x80 ? char(unit) : '?';
        }
        const QList<QByteArrayView> lines = splitLines(image);
        m_lines.reserve(size_t(lines.size()));
        for (const QByteArrayView line : lines) {
            m_lines.push_back(text.sliced(line.data() - image.constData(), line.size()));
        }
    }

    size_t size() const { return m_lines.size(); }
    bool endsWithBlankLine() const { return !m_lines.empty() && m_lines.back().isEmpty(); }
    // Without its line end.
    QStringView content(size_t i) const { return m_lines[i]; }
    // Line i and every line after it.
    std::span<const QStringView> from(size_t i) const { return std::span(m_lines).subspan(i); }
    qsizetype begin(size_t i) const { return m_lines[i].data() - m_text.data(); }
    // After the line end of line i.
    qsizetype next(size_t i) const { return i + 1 < m_lines.size() ? begin(i + 1) : m_text.size(); }

  private:
    QStringView m_text;
    std::vector<QStringView> m_lines;
};

namespace {

bool endsWithLineEnd(QStringView text) {
    return text.endsWith(u'\n') || text.endsWith(u'\r');
}

// `lines` placed at `at` in our key. regedit leaves a blank line after every key, so a key that
// ends the file gets one.
QString insertedAt(const QString& text, qsizetype at, const QString& lines) {
    QString out = text.left(at);
    if (!endsWithLineEnd(out)) {
        out += kLineEnd;
    }
    out += lines;
    if (at == text.size()) {
        out += kLineEnd;
    }
    return out + text.mid(at);
}

bool isBlankByte(char c) {
    return c == ' ' || c == '\t';
}

// Where the line of the next key line at or after `from` begins: a "[" with nothing but blanks
// before it on its line (a line begins after a CR or an LF). The "[" is searched for directly, so
// the lines of other keys are passed over at the speed of a byte search. -1 when there is none.
qsizetype nextKeyLine(QByteArrayView bytes, qsizetype from) {
    for (qsizetype at = bytes.indexOf('[', from); at >= 0; at = bytes.indexOf('[', at + 1)) {
        qsizetype begin = at;
        while (begin > 0 && isBlankByte(bytes[begin - 1])) {
            --begin;
        }
        if (begin > 0 && isLineEnd(bytes[begin - 1]) && begin >= from) {
            return begin;
        }
    }
    return -1;
}

bool opensOurKey(QByteArrayView section) {
    QByteArrayView line = lineAt(section, 0);
    while (!line.isEmpty() && isBlankByte(line.front())) {
        line = line.sliced(1);
    }
    // The key's name is ASCII: a line with other bytes names another key.
    return isOurKeyLine(QString::fromLatin1(line));
}

// What comes before the first key (the header) and the sections of our key, each from its key
// line to the next key line: the sections of other keys are dropped as bytes, before any text
// is decoded.
QByteArray ourKeyLinesOf(QByteArrayView bytes) {
    qsizetype key = nextKeyLine(bytes, 0);
    if (key < 0) {
        return bytes.toByteArray();
    }
    QByteArray kept = bytes.first(key).toByteArray();
    while (key >= 0) {
        const qsizetype next = nextKeyLine(bytes, key + 1);
        const QByteArrayView section = bytes.sliced(key, (next < 0 ? bytes.size() : next) - key);
        if (opensOurKey(section)) {
            kept += section;
        }
        key = next;
    }
    return kept;
}

}  // namespace

std::optional<RegFile> RegFile::parse(QByteArrayView bytes) {
    return fromText(regtext::decodeFile(bytes));
}

std::optional<SettingsValues> RegFile::valuesOf(QByteArrayView bytes) {
    const auto file = regtext::isUtf16File(bytes) ? parse(bytes) : parse(ourKeyLinesOf(bytes));
    if (!file) {
        return std::nullopt;
    }
    return file->values();
}

std::optional<RegFile> RegFile::fromText(FileText file) {
    RegFile parsed;
    parsed.m_file = std::move(file);
    if (parsed.m_file.text.isEmpty()) {
        return parsed;
    }
    const Lines lines(parsed.m_file.text);
    const Header header = headerOf(lines.content(0));
    if (header == Header::None) {
        return std::nullopt;
    }
    parsed.m_unicode = header == Header::Unicode;
    parsed.readOurKey(lines);
    return parsed;
}

void RegFile::readOurKey(const Lines& lines) {
    bool inOurKey = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        const QStringView line = trimmedLeft(lines.content(i));
        if (isKeyLine(line)) {
            inOurKey = isOurKeyLine(line);
            if (inOurKey) {
                m_insertAt = lines.next(i);
            }
            continue;
        }
        if (!inOurKey || !mayBeValue(line)) {
            continue;
        }
        auto value = parseValueLines(lines.from(i), m_unicode);
        if (!value) {
            if (!m_unicode && parseValueLines(lines.from(i), true)) {
                m_readOnlyAsUnicode.push_back(lines.begin(i));
            }
            continue;
        }
        const size_t last = i + size_t(value->lineCount) - 1;
        m_entries.push_back({std::move(value->name), lines.begin(i), lines.next(last),
                             std::move(value->value), value->quoted});
        m_insertAt = m_entries.back().end;
        i = last;
    }
}

SettingsValues RegFile::values() const {
    SettingsValues values(m_unicode);
    for (const Entry& entry : m_entries) {
        const QString name = entry.name.toCaseFolded();
        if (entry.value) {
            values.m_values.insert(name, *entry.value);
        } else {
            values.m_values.remove(name);
        }
    }
    return values;
}

const RegFile::Entry* RegFile::findEntry(const QString& name) const {
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
            return &*it;
        }
    }
    return nullptr;
}

QString RegFile::textWith(const Entry* old, const QString& lines) const {
    const QString& text = m_file.text;
    if (text.isEmpty()) {
        const QString& header = m_unicode ? kUnicodeHeader : kAnsiHeader;
        return header + kLineEnd + kLineEnd + ourKeyLine() + kLineEnd + lines + kLineEnd;
    }
    if (old) {
        return text.left(old->begin) + lines + text.mid(old->end);
    }
    if (m_insertAt) {
        return insertedAt(text, *m_insertAt, lines);
    }
    // Our key joins the end, after a blank line that closes the file's last key.
    QString out = text;
    if (!endsWithLineEnd(out)) {
        out += kLineEnd;
    }
    if (!Lines(out).endsWithBlankLine()) {
        out += kLineEnd;
    }
    return out + ourKeyLine() + kLineEnd + lines + kLineEnd;
}

// The same file in regedit's Unicode form: the 5.00 header, UTF-16 LE with its mark, and the data
// of our strings in UTF-16 LE. Every other line keeps its text, and every line means what it
// meant: one that REGEDIT4 passes over but the Unicode form would read as a value (a name or a
// string outside Windows-1250) becomes a comment, so it neither returns as a value nor is lost.
RegFile RegFile::inUnicodeForm() const {
    FileText file{m_file.text, Encoding::Utf16, true};
    if (!file.text.isEmpty()) {
        struct Edit {
            qsizetype begin;
            qsizetype end;
            QString text;
        };
        std::vector<Edit> edits;
        for (const Entry& entry : m_entries) {
            if (!entry.value || !regtext::holdsText(entry.value->type) || entry.quoted) {
                continue;  // a quoted string reads the same under either header
            }
            const RegistryValue wide{entry.value->type,
                                     regtext::toUtf16Le(regtext::dataText(entry.value->data, false))};
            edits.push_back({entry.begin, entry.end, *formatValueLines(entry.name, wide, true, true)});
        }
        for (const qsizetype begin : m_readOnlyAsUnicode) {
            edits.push_back({begin, begin, QStringLiteral(";")});
        }
        std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
        for (const Edit& edit : edits) {
            file.text.replace(edit.begin, edit.end - edit.begin, edit.text);
        }
        file.text.replace(marksBeforeHeader(file.text), kAnsiHeader.size(), kUnicodeHeader);
    }
    auto converted = fromText(std::move(file));
    converted->m_unicode = true;
    return std::move(*converted);
}

template <class Make>
bool RegFile::put(const QString& name, bool fitsAnsi, Make&& make) {
    const bool needsUnicode = !m_unicode && (!fitsAnsi || !regtext::fitsCp1250(name));
    const RegFile form = needsUnicode ? inUnicodeForm() : *this;
    const Entry* old = form.findEntry(name);
    const auto lines = formatValueLines(old ? old->name : name, make(form.m_unicode), form.m_unicode);
    if (!lines) {
        return false;
    }
    FileText file = form.m_file;
    file.text = form.textWith(old, *lines);
    if (form.m_unicode) {
        file.encoding = Encoding::Utf16;  // only UTF-16 holds any text the header allows
        file.mark = true;
    }
    // Read again, so that the positions of the values are those of the new text.
    auto changed = fromText(std::move(file));
    if (!changed) {
        return false;
    }
    *this = std::move(*changed);
    return true;
}

bool RegFile::setValue(const QString& name, const RegistryValue& value) {
    return put(name, true, [&](bool) { return value; });
}

bool RegFile::setString(const QString& name, const QString& text) {
    return put(name, regtext::fitsCp1250(text), [&](bool unicode) {
        return RegistryValue{quint32(ValueType::Sz), *regtext::stringData(text, unicode)};
    });
}

std::optional<QByteArray> RegFile::toBytes() const {
    return regtext::encodeFile(m_file);
}

}  // namespace quellmar
