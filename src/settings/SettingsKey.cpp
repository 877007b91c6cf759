#include "settings/SettingsKey.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringView>
#include <vector>

#include "categories/FolderLock.h"
#include "categories/WordFile.h"
#include "text/Cp1250.h"
#include "text/Errors.h"

namespace quellmar {
namespace {

const QString kAnsiHeader = QStringLiteral("REGEDIT4");
const QString kUnicodeHeader = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kKeyPath = QStringLiteral("HKEY_CURRENT_USER\\Brenvale\\Quellmar");
const QString kLineEnd = QStringLiteral("\r\n");
// regedit ends a line of a hex list once it reaches this many characters, "\" not counted, and
// goes on after a two-blank indent.
constexpr qsizetype kHexLineLimit = 77;
const QString kHexContinuation = QStringLiteral("\\\r\n  ");
constexpr qsizetype kHexIndent = 2;

QString keyLine() {
    return u'[' + kKeyPath + u']';
}

// ---- Encodings -----------------------------------------------------------------------------

// How the file's text is stored.
enum class TextEncoding { Cp1250, Utf8, Utf16 };

// The file as text. In a Unicode file (the 5.00 header) the data of strings is UTF-16 LE, as in
// the registry; in a REGEDIT4 file it is Windows-1250, whatever the encoding of the file's text.
struct FileText {
    QString text;
    TextEncoding encoding = TextEncoding::Cp1250;
    bool mark = false;
};

constexpr char kUtf8Mark[] = "\xef\xbb\xbf";
constexpr char kUtf16Mark[] = "\xff\xfe";

// Units as they are, lone surrogates included, so any data read can be written back.
QString fromUtf16Le(QByteArrayView bytes) {
    QString text(bytes.size() / 2, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        out[i / 2] = char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8));
    }
    return text;
}

QByteArray toUtf16Le(QStringView text) {
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        bytes[2 * i] = char(unit & 0xff);
        bytes[2 * i + 1] = char(unit >> 8);
    }
    return bytes;
}

// regedit reads a file with a UTF-8 or UTF-16 LE mark, UTF-16 LE without one, and ignores NULs
// after the text (a file padded by a crash or a copy).
bool isUtf16File(QByteArrayView bytes) {
    return bytes.startsWith(kUtf16Mark) ||
           (bytes.size() >= 4 && bytes[1] == '\0' && bytes[3] == '\0' &&
            (bytes.startsWith("R\0E\0") || bytes.startsWith(QByteArrayView("W\0i\0", 4))));
}

FileText decodeFile(QByteArrayView bytes) {
    FileText file;
    if (isUtf16File(bytes)) {
        file.encoding = TextEncoding::Utf16;
        file.mark = bytes.startsWith(kUtf16Mark);
        if (file.mark) {
            bytes = bytes.sliced(2);
        }
        while (bytes.size() >= 2 && bytes[bytes.size() - 1] == '\0' && bytes[bytes.size() - 2] == '\0') {
            bytes.chop(2);
        }
        if (bytes.size() % 2 == 1 && bytes.back() == '\0') {
            bytes.chop(1);
        }
        file.text = fromUtf16Le(bytes);
        return file;
    }
    while (!bytes.isEmpty() && bytes.back() == '\0') {
        bytes.chop(1);
    }
    if (bytes.startsWith(kUtf8Mark)) {
        file.encoding = TextEncoding::Utf8;
        file.mark = true;
        file.text = QString::fromUtf8(bytes.sliced(3));
        return file;
    }
    file.text = fromCp1250(bytes);
    return file;
}

// None when the text has a character the file's encoding cannot hold.
std::optional<QByteArray> encodeFile(const FileText& file) {
    switch (file.encoding) {
        case TextEncoding::Utf16:
            return (file.mark ? QByteArray(kUtf16Mark) : QByteArray()) + toUtf16Le(file.text);
        case TextEncoding::Utf8:
            return QByteArray(kUtf8Mark) + file.text.toUtf8();
        case TextEncoding::Cp1250:
            break;
    }
    QByteArray bytes;
    if (!toCp1250(file.text, bytes)) {
        return std::nullopt;
    }
    return bytes;
}

// Registry types whose data is text: a string, an expandable string, a multi-string.
bool holdsText(quint32 type) {
    return type == 1 || type == 2 || type == 7;
}

// ---- Lines ---------------------------------------------------------------------------------

struct Line {
    qsizetype begin = 0;
    qsizetype contentEnd = 0;  // before the line end
    qsizetype end = 0;         // after the line end; equals contentEnd on a last line without one
};

// CR LF, LF and a lone CR all end a line, as they do for regedit.
std::vector<Line> splitLines(QStringView text) {
    std::vector<Line> lines;
    const qsizetype n = text.size();
    const char16_t* units = text.utf16();
    qsizetype begin = 0;
    while (begin < n) {
        qsizetype i = begin;
        while (i < n && units[i] != u'\n' && units[i] != u'\r') {
            ++i;
        }
        Line line{begin, i, i};
        if (i < n) {
            line.end = (units[i] == u'\r' && i + 1 < n && units[i + 1] == u'\n') ? i + 2 : i + 1;
        }
        lines.push_back(line);
        begin = line.end;
    }
    return lines;
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView trimmedLeft(QStringView text) {
    while (!text.isEmpty() && isBlank(text.front())) {
        text = text.sliced(1);
    }
    return text;
}

QStringView trimmedRight(QStringView text) {
    while (!text.isEmpty() && isBlank(text.back())) {
        text.chop(1);
    }
    return text;
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

bool sameAsciiIgnoringCase(QStringView a, QStringView b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'a' && x <= u'z') {
            x = char16_t(x - 32);
        }
        if (y >= u'a' && y <= u'z') {
            y = char16_t(y - 32);
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

bool isOurKeyLine(QStringView text) {
    text = trimmedRight(text);
    return text.size() >= 2 && text.front() == u'[' && text.back() == u']' &&
           sameAsciiIgnoringCase(text.sliced(1, text.size() - 2), kKeyPath);
}

// ---- Reading one value line ----------------------------------------------------------------

class Cursor {
  public:
    explicit Cursor(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }
    QChar next() { return m_text[m_pos++]; }

    void skipBlanks() {
        while (!atEnd() && isBlank(peek())) {
            ++m_pos;
        }
    }

    bool take(char16_t c) {
        if (atEnd() || peek() != c) {
            return false;
        }
        ++m_pos;
        return true;
    }

    bool takeWord(QStringView word) {
        if (m_text.size() - m_pos < word.size() ||
            !sameAsciiIgnoringCase(m_text.sliced(m_pos, word.size()), word)) {
            return false;
        }
        m_pos += word.size();
        return true;
    }

    // Nothing left but blanks and perhaps a comment.
    bool atLineEnd() {
        skipBlanks();
        return atEnd() || peek() == u';';
    }

    // A quoted name or text; only \\ and \" are escapes, any other backslash stays as it is.
    std::optional<QString> takeQuoted() {
        if (!take(u'"')) {
            return std::nullopt;
        }
        QString out;
        while (!atEnd()) {
            const QChar c = next();
            if (c == u'"') {
                return out;
            }
            if (c == u'\\') {
                if (atEnd()) {
                    return std::nullopt;
                }
                const QChar escaped = next();
                if (escaped != u'\\' && escaped != u'"') {
                    out += u'\\';
                }
                out += escaped;
            } else {
                out += c;
            }
        }
        return std::nullopt;
    }

    std::optional<quint32> takeHexNumber(int maxDigits) {
        quint32 value = 0;
        int digits = 0;
        for (int d = hexDigit(peek()); d >= 0; d = hexDigit(peek())) {
            if (++digits > maxDigits) {
                return std::nullopt;
            }
            value = value * 16 + quint32(d);
            ++m_pos;
        }
        if (digits == 0) {
            return std::nullopt;
        }
        return value;
    }

  private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

QByteArray littleEndian(quint32 value) {
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        out[i] = char((value >> (8 * i)) & 0xff);
    }
    return out;
}

struct Entry {
    QString name;
    qsizetype begin = 0;                 // the first unit of its first line
    qsizetype end = 0;                   // after the line end of its last line
    std::optional<RegistryValue> value;  // none for "=-", which removes the value
    bool quoted = false;                 // a string between quotes, not a hex list
};

// The data of a quoted string: its text and a terminating NUL in the file's form. None when a
// REGEDIT4 file's text holds a character Windows-1250 cannot (possible in a UTF-8 or UTF-16 one).
std::optional<QByteArray> stringData(const QString& text, bool unicode) {
    if (unicode) {
        return toUtf16Le(text) + QByteArray(2, '\0');
    }
    QByteArray bytes;
    if (!toCp1250(text, bytes)) {
        return std::nullopt;
    }
    return bytes + '\0';
}

// Reads the value that starts on lines[i]; a hex list may go on over further lines, and i is left
// on the last one.
std::optional<Entry> parseEntry(QStringView text, const std::vector<Line>& lines, size_t& i, bool unicode) {
    const auto content = [&](size_t k) {
        return text.sliced(lines[k].begin, lines[k].contentEnd - lines[k].begin);
    };
    Cursor c(content(i));
    c.skipBlanks();
    Entry entry;
    entry.begin = lines[i].begin;
    if (!c.take(u'@')) {
        auto quoted = c.takeQuoted();
        if (!quoted || (!unicode && !stringData(*quoted, false))) {
            return std::nullopt;
        }
        entry.name = std::move(*quoted);
    }
    c.skipBlanks();
    if (!c.take(u'=')) {
        return std::nullopt;
    }
    c.skipBlanks();
    if (c.peek() == u'"') {
        const auto quoted = c.takeQuoted();
        if (!quoted || !c.atLineEnd()) {
            return std::nullopt;
        }
        auto data = stringData(*quoted, unicode);
        if (!data) {
            return std::nullopt;
        }
        entry.value = RegistryValue{1, std::move(*data)};
        entry.quoted = true;
    } else if (c.take(u'-')) {
        if (!c.atLineEnd()) {
            return std::nullopt;
        }
    } else if (c.takeWord(u"dword:")) {
        const auto number = c.takeHexNumber(8);
        if (!number || !c.atLineEnd()) {
            return std::nullopt;
        }
        entry.value = RegistryValue{4, littleEndian(*number)};
    } else if (c.takeWord(u"hex")) {
        quint32 type = 3;
        if (c.take(u'(')) {
            const auto number = c.takeHexNumber(8);
            if (!number || !c.take(u')')) {
                return std::nullopt;
            }
            type = *number;
        }
        if (!c.take(u':')) {
            return std::nullopt;
        }
        QByteArray data;
        for (;;) {
            c.skipBlanks();
            if (c.take(u'\\')) {
                if (!c.atLineEnd() || ++i >= lines.size()) {
                    return std::nullopt;
                }
                c = Cursor(content(i));
                continue;
            }
            if (c.atLineEnd()) {
                break;
            }
            const auto byte = c.takeHexNumber(2);
            if (!byte) {
                return std::nullopt;
            }
            data.append(char(*byte));
            c.skipBlanks();
            if (!c.take(u',') && !c.atLineEnd()) {
                return std::nullopt;
            }
        }
        entry.value = RegistryValue{type, data};
    } else {
        return std::nullopt;
    }
    entry.end = lines[i].end;
    return entry;
}

// ---- The whole file ------------------------------------------------------------------------

struct KeyFile {
    FileText file;
    bool unicode = false;        // the 5.00 header: strings are UTF-16 LE
    std::vector<Entry> entries;  // the values of our key, in file order
    // Where a new value goes: after the last value of the last section of our key, or after its
    // key line when it has none yet. Unset when the file does not hold our key.
    std::optional<qsizetype> insertAt;
};

// Our key may appear more than once (a player may have merged files by hand); as on import, a
// later line of a value overrides an earlier one. Lines outside our key are not looked into, and
// a line of our key that is no value is passed over, as regedit does, and kept as it is. None
// when the file has no header regedit knows: it is no settings file at all.
std::optional<KeyFile> parseKeyFile(FileText file) {
    KeyFile key;
    const QStringView text = file.text;
    if (text.isEmpty()) {
        key.file = std::move(file);
        return key;
    }
    const std::vector<Line> lines = splitLines(text);
    const auto content = [&](size_t k) {
        return text.sliced(lines[k].begin, lines[k].contentEnd - lines[k].begin);
    };
    const QStringView header = trimmedRight(content(0));
    if (header == kUnicodeHeader) {
        key.unicode = true;
    } else if (header != kAnsiHeader) {
        return std::nullopt;
    }
    bool inOurKey = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        const QStringView line = trimmedLeft(content(i));
        if (line.startsWith(u'[')) {
            inOurKey = isOurKeyLine(line);
            if (inOurKey) {
                key.insertAt = lines[i].end;
            }
            continue;
        }
        if (!inOurKey || line.isEmpty() || line.startsWith(u';')) {
            continue;
        }
        size_t last = i;
        auto entry = parseEntry(text, lines, last, key.unicode);
        if (!entry) {
            continue;
        }
        i = last;
        key.insertAt = entry->end;
        key.entries.push_back(std::move(*entry));
    }
    key.file = std::move(file);
    return key;
}

const Entry* findEntry(const KeyFile& file, const QString& name) {
    for (auto it = file.entries.rbegin(); it != file.entries.rend(); ++it) {
        if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
            return &*it;
        }
    }
    return nullptr;
}

// ---- Writing -------------------------------------------------------------------------------

QString escaped(QStringView text) {
    QString out;
    out.reserve(text.size() + 2);
    for (QChar c : text) {
        if (c == u'\\' || c == u'"') {
            out += u'\\';
        }
        out += c;
    }
    return out;
}

bool holdsLineEndOrNul(QStringView text) {
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\0') {
            return true;
        }
    }
    return false;
}

// The text a string's data holds when it can go between quotes: text with one NUL at the end and
// no line break; anything else is kept exactly as a hex(1) list, as regedit does.
std::optional<QString> quotableText(QByteArrayView data, bool unicode) {
    QString text;
    if (unicode) {
        if (data.size() < 2 || data.size() % 2 != 0 || data.last(2) != QByteArrayView("\0\0", 2)) {
            return std::nullopt;
        }
        text = fromUtf16Le(data.chopped(2));
    } else {
        if (data.isEmpty() || data.back() != '\0') {
            return std::nullopt;
        }
        text = fromCp1250(data.chopped(1));
    }
    if (holdsLineEndOrNul(text)) {
        return std::nullopt;
    }
    return text;
}

void appendHexList(QString& line, const RegistryValue& value) {
    if (value.type == 3) {
        line += u"hex:";
    } else {
        line += QStringLiteral("hex(") + QString::number(value.type, 16) + QStringLiteral("):");
    }
    qsizetype lineLength = line.size();
    const QByteArrayView data = value.data;
    for (qsizetype i = 0; i < data.size(); ++i) {
        line += QString::number(uchar(data[i]), 16).rightJustified(2, u'0');
        if (i + 1 == data.size()) {
            break;
        }
        line += u',';
        lineLength += 3;
        if (lineLength >= kHexLineLimit) {
            line += kHexContinuation;
            lineLength = kHexIndent;
        }
    }
}

// The value's line (or lines) with its line end; none when the name cannot be written.
std::optional<QString> formatValue(const QString& name, const RegistryValue& value, bool unicode) {
    QString line;
    if (name.isEmpty()) {
        line = QStringLiteral("@");
    } else {
        if (holdsLineEndOrNul(name) || (!unicode && !stringData(name, false))) {
            return std::nullopt;
        }
        line = u'"' + escaped(name) + u'"';
    }
    line += u'=';
    const QByteArrayView data = value.data;
    const auto text = value.type == 1 ? quotableText(data, unicode) : std::nullopt;
    if (text) {
        line += u'"' + escaped(*text) + u'"';
    } else if (value.type == 4 && data.size() == 4) {
        quint32 number = 0;
        for (qsizetype i = 3; i >= 0; --i) {
            number = (number << 8) | uchar(data[i]);
        }
        line += QStringLiteral("dword:") + QString::number(number, 16).rightJustified(8, u'0');
    } else {
        appendHexList(line, value);
    }
    line += kLineEnd;
    return line;
}

bool endsWithLineEnd(QStringView text) {
    return text.endsWith(u'\n') || text.endsWith(u'\r');
}

// The file's text with `lines` set in place of the value's lines or added to our key.
QString withValue(const KeyFile& key, const Entry* old, const QString& lines) {
    const QString& text = key.file.text;
    if (text.isEmpty()) {
        const QString header = key.unicode ? kUnicodeHeader : kAnsiHeader;
        return header + kLineEnd + kLineEnd + keyLine() + kLineEnd + lines + kLineEnd;
    }
    if (old) {
        return text.left(old->begin) + lines + text.mid(old->end);
    }
    if (key.insertAt) {
        const qsizetype at = *key.insertAt;
        QString out = text.left(at);
        if (!endsWithLineEnd(out)) {
            out += kLineEnd;
        }
        out += lines;
        // regedit leaves a blank line after every key.
        if (at == text.size()) {
            out += kLineEnd;
        }
        return out + text.mid(at);
    }
    QString out = text;
    if (!endsWithLineEnd(out)) {
        out += kLineEnd;
    }
    const std::vector<Line> all = splitLines(out);
    if (all.back().begin != all.back().contentEnd) {
        out += kLineEnd;
    }
    return out + keyLine() + kLineEnd + lines + kLineEnd;
}

// The same file in regedit's Unicode form: the 5.00 header, UTF-16 LE with its mark, and the data
// of our strings in UTF-16 LE. Every other line keeps its text.
KeyFile inUnicodeForm(const KeyFile& key) {
    FileText file{key.file.text, TextEncoding::Utf16, true};
    if (!file.text.isEmpty()) {
        for (auto it = key.entries.rbegin(); it != key.entries.rend(); ++it) {
            if (!it->value || !holdsText(it->value->type) || it->quoted) {
                continue;  // a quoted string reads the same under either header
            }
            const RegistryValue wide{it->value->type, toUtf16Le(fromCp1250(it->value->data))};
            // A name holding a NUL cannot be written again; its line keeps its text.
            if (const auto lines = formatValue(it->name, wide, true)) {
                file.text.replace(it->begin, it->end - it->begin, *lines);
            }
        }
        file.text.replace(0, kAnsiHeader.size(), kUnicodeHeader);  // the header opens the file
    }
    auto converted = parseKeyFile(std::move(file));
    converted->unicode = true;
    return std::move(*converted);
}

bool saveAtomically(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    // The same save as the word files': every write, the sync and the rename are checked, and a
    // failure leaves the old file as it was.
    try {
        writeWholeFile(path, bytes);
    } catch (const FileError&) {
        return false;
    }
    return true;
}

QByteArray freshFile() {
    return (kAnsiHeader + kLineEnd + kLineEnd + keyLine() + kLineEnd + kLineEnd).toLatin1();
}

// Opening creates a missing key: the file with the header and the key line. None when the file
// cannot be created, read or parsed.
std::optional<KeyFile> openKey(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        QByteArray fresh = freshFile();
        if (!saveAtomically(path, fresh)) {
            return std::nullopt;
        }
        return parseKeyFile(decodeFile(fresh));
    }
    // Read like a word file: only a regular file, never waiting on a FIFO nor reading a device
    // that never ends.
    try {
        return parseKeyFile(decodeFile(readWholeFile(path)));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

// For questions only: in a single-byte file the lines of other keys are dropped as bytes before
// the text is decoded, so a huge file of other keys costs one pass over its bytes. Positions in
// the result are not the file's; a write parses the whole text.
std::optional<KeyFile> parseForQuestions(const QByteArray& bytes) {
    if (isUtf16File(bytes)) {
        return parseKeyFile(decodeFile(bytes));
    }
    QByteArray kept;
    const qsizetype n = bytes.size();
    bool inOurKey = false;
    for (qsizetype begin = 0; begin < n;) {
        qsizetype end = begin;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n') {
            ++end;
        }
        qsizetype next = end;
        if (end < n) {
            next = bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n' ? end + 2 : end + 1;
        }
        qsizetype first = begin;
        while (first < end && (bytes[first] == ' ' || bytes[first] == '\t')) {
            ++first;
        }
        const bool header = begin == 0;
        const bool section = !header && first < end && bytes[first] == '[';
        if (section) {
            // The key's name is ASCII: a line with other bytes names another key.
            inOurKey = isOurKeyLine(QString::fromLatin1(QByteArrayView(bytes).sliced(first, end - first)));
        }
        if (header || section || inOurKey) {
            kept += QByteArrayView(bytes).sliced(begin, next - begin);
        }
        begin = next;
    }
    return parseKeyFile(decodeFile(kept));
}

std::optional<KeyFile> openKeyForQuestions(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        return openKey(path);
    }
    try {
        return parseForQuestions(readWholeFile(path));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

SettingsError failedToGet(const QString& name) {
    return SettingsError(QStringLiteral("Failed to get data for '%1'").arg(name));
}

SettingsError invalidType(const QString& name) {
    return SettingsError(QStringLiteral("Invalid data type for '%1'").arg(name));
}

SettingsError failedToSet(const QString& name) {
    return SettingsError(QStringLiteral("Failed to set data for '%1'").arg(name));
}

// Writes the value `make` gives for the file's form. A REGEDIT4 file becomes a Unicode one first
// when `fitsAnsi` says the value needs more than Windows-1250.
template <class Make>
void store(const QString& path, const QString& name, bool fitsAnsi, Make&& make) {
    // Another running copy writing meanwhile waits, so neither drops the other's value.
    const QString folder = QFileInfo(path).absolutePath();
    QDir().mkpath(folder);  // the lock needs the folder; a failure shows in the write
    const FolderLock lock(folder);
    auto key = openKey(path);
    if (!key) {
        throw failedToSet(name);
    }
    if (!key->unicode && (!fitsAnsi || !stringData(name, false))) {
        key = inUnicodeForm(*key);
    }
    // An existing value keeps the spelling of its name, as in the registry.
    const Entry* old = findEntry(*key, name);
    const auto lines = formatValue(old ? old->name : name, make(key->unicode), key->unicode);
    if (!lines) {
        throw failedToSet(name);
    }
    FileText file = key->file;
    file.text = withValue(*key, old, *lines);
    if (key->unicode) {
        file.encoding = TextEncoding::Utf16;  // only UTF-16 holds any text the header allows
        file.mark = true;
    }
    const auto bytes = encodeFile(file);
    if (!bytes || !saveAtomically(path, *bytes)) {
        throw failedToSet(name);
    }
}

}  // namespace

SettingsKey::SettingsKey(QString filePath) : m_filePath(std::move(filePath)) {}

QString SettingsKey::defaultFilePath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/Brenvale/Quellmar.reg");
}

std::optional<QString> SettingsKey::keepAsideIfUnreadable(const QDateTime& now) const {
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        return std::nullopt;
    }
    const FolderLock lock(folder);
    try {
        if (!QFileInfo(m_filePath).isFile() || parseForQuestions(readWholeFile(m_filePath))) {
            return std::nullopt;
        }
    } catch (const FileError&) {
        return std::nullopt;  // not a file we could read: nothing to keep aside
    }
    // The date alone, then the time too, then a count: an older copy kept aside is never replaced.
    const QString date = now.toString(QStringLiteral("yyyy-MM-dd"));
    QStringList names = {m_filePath + u'.' + date,
                         m_filePath + u'.' + date + now.toString(QStringLiteral("-HH-mm-ss"))};
    for (int n = 2; n <= 100; ++n) {
        names.append(names[1] + u'-' + QString::number(n));
    }
    for (const QString& name : names) {
        // QFile::rename never replaces an existing file.
        if (!QFileInfo::exists(name) && QFile::rename(m_filePath, name)) {
            return name;
        }
    }
    return std::nullopt;
}

SettingsValues SettingsKey::read() const {
    SettingsValues values;
    const auto key = openKeyForQuestions(m_filePath);
    if (!key) {
        return values;
    }
    values.m_unicode = key->unicode;
    // A later line of a value overrides an earlier one, and "=-" removes it, as on import.
    for (const Entry& entry : key->entries) {
        if (entry.value) {
            values.m_values.insert(entry.name.toCaseFolded(), *entry.value);
        } else {
            values.m_values.remove(entry.name.toCaseFolded());
        }
    }
    return values;
}

std::optional<RegistryValue> SettingsValues::readValue(const QString& name) const {
    const auto it = m_values.constFind(name.toCaseFolded());
    return it == m_values.constEnd() ? std::nullopt : std::optional(*it);
}

bool SettingsValues::valueExists(const QString& name) const {
    return m_values.contains(name.toCaseFolded());
}

ValueType SettingsValues::dataType(const QString& name) const {
    const auto value = readValue(name);
    return value ? ValueType(value->type) : ValueType::None;
}

QString SettingsValues::readString(const QString& name) const {
    const auto found = readValue(name);
    if (!found || found->data.isEmpty()) {
        return {};
    }
    if (found->type != quint32(ValueType::Sz) && found->type != quint32(ValueType::ExpandSz)) {
        throw invalidType(name);
    }
    const QString text = m_unicode ? fromUtf16Le(found->data) : fromCp1250(found->data);
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

qint32 SettingsValues::readInteger(const QString& name) const {
    const auto value = readValue(name);
    if (!value) {
        throw failedToGet(name);
    }
    if (value->type != quint32(ValueType::Dword)) {
        throw invalidType(name);
    }
    if (value->data.size() > 4) {
        throw failedToGet(name);
    }
    quint32 number = 0;
    for (qsizetype i = value->data.size() - 1; i >= 0; --i) {
        number = (number << 8) | uchar(value->data[i]);
    }
    return qint32(number);
}

std::optional<RegistryValue> SettingsKey::readValue(const QString& name) const {
    return read().readValue(name);
}

void SettingsKey::writeValue(const QString& name, const RegistryValue& value) const {
    store(m_filePath, name, true, [&](bool) { return value; });
}

bool SettingsKey::valueExists(const QString& name) const {
    return read().valueExists(name);
}

ValueType SettingsKey::dataType(const QString& name) const {
    return read().dataType(name);
}

QString SettingsKey::readString(const QString& name) const {
    return read().readString(name);
}

qint32 SettingsKey::readInteger(const QString& name) const {
    return read().readInteger(name);
}

void SettingsKey::writeString(const QString& name, const QString& text) const {
    const bool fitsAnsi = stringData(text, false).has_value();
    store(m_filePath, name, fitsAnsi, [&](bool unicode) {
        return RegistryValue{quint32(ValueType::Sz), *stringData(text, unicode)};
    });
}

void SettingsKey::writeInteger(const QString& name, qint32 value) const {
    writeValue(name, RegistryValue{quint32(ValueType::Dword), littleEndian(quint32(value))});
}

}  // namespace quellmar
