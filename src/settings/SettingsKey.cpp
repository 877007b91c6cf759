#include "settings/SettingsKey.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "categories/FolderLock.h"
#include "categories/WordFile.h"
#include "text/Cp1250.h"
#include "text/Errors.h"

namespace quellmar {
namespace {

constexpr QByteArrayView kHeader("REGEDIT4");
constexpr QByteArrayView kKeyPath("HKEY_CURRENT_USER\\Brenvale\\Quellmar");
constexpr char kLineEnd[] = "\r\n";
// regedit ends a line of a hex list once it reaches this many characters, "\" not counted, and
// goes on after a two-blank indent.
constexpr qsizetype kHexLineLimit = 77;
constexpr char kHexContinuation[] = "\\\r\n  ";
constexpr qsizetype kHexIndent = 2;

QByteArray keyLine() {
    return '[' + kKeyPath.toByteArray() + ']';
}

QByteArray freshFile() {
    return kHeader.toByteArray() + kLineEnd + kLineEnd + keyLine() + kLineEnd + kLineEnd;
}

// ---- Lines ---------------------------------------------------------------------------------

struct Line {
    qsizetype begin = 0;
    qsizetype contentEnd = 0;  // before the line end
    qsizetype end = 0;         // after the line end; equals contentEnd on a last line without one
};

// CR LF, LF and a lone CR all end a line, as they do for regedit.
std::vector<Line> splitLines(QByteArrayView bytes) {
    std::vector<Line> lines;
    const qsizetype n = bytes.size();
    qsizetype begin = 0;
    while (begin < n) {
        qsizetype i = begin;
        while (i < n && bytes[i] != '\n' && bytes[i] != '\r') {
            ++i;
        }
        Line line{begin, i, i};
        if (i < n) {
            line.end = (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') ? i + 2 : i + 1;
        }
        lines.push_back(line);
        begin = line.end;
    }
    return lines;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimmedLeft(QByteArrayView text) {
    while (!text.isEmpty() && isBlank(text.front())) {
        text = text.sliced(1);
    }
    return text;
}

QByteArrayView trimmedRight(QByteArrayView text) {
    while (!text.isEmpty() && isBlank(text.back())) {
        text.chop(1);
    }
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool sameAsciiIgnoringCase(QByteArrayView a, QByteArrayView b) {
    return a.size() == b.size() && qstrnicmp(a.data(), a.size(), b.data(), b.size()) == 0;
}

bool isOurKeyLine(QByteArrayView text) {
    text = trimmedRight(text);
    return text.size() >= 2 && text.front() == '[' && text.back() == ']' &&
           sameAsciiIgnoringCase(text.sliced(1, text.size() - 2), kKeyPath);
}

// ---- Reading one value line ----------------------------------------------------------------

class Cursor {
  public:
    explicit Cursor(QByteArrayView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    char next() { return m_text[m_pos++]; }

    void skipBlanks() {
        while (!atEnd() && isBlank(peek())) {
            ++m_pos;
        }
    }

    bool take(char c) {
        if (atEnd() || peek() != c) {
            return false;
        }
        ++m_pos;
        return true;
    }

    bool takeWord(QByteArrayView word) {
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
        return atEnd() || peek() == ';';
    }

    // A quoted name or text; only \\ and \" are escapes, any other backslash stays as it is.
    std::optional<QByteArray> takeQuoted() {
        if (!take('"')) {
            return std::nullopt;
        }
        QByteArray out;
        while (!atEnd()) {
            const char c = next();
            if (c == '"') {
                return out;
            }
            if (c == '\\') {
                if (atEnd()) {
                    return std::nullopt;
                }
                const char escaped = next();
                if (escaped != '\\' && escaped != '"') {
                    out += '\\';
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
    QByteArrayView m_text;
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
    qsizetype begin = 0;                 // the first byte of its first line
    qsizetype end = 0;                   // after the line end of its last line
    std::optional<RegistryValue> value;  // none for "=-", which removes the value
};

// Reads the value that starts on lines[i]; a hex list may go on over further lines, and i is left
// on the last one.
std::optional<Entry> parseEntry(QByteArrayView bytes, const std::vector<Line>& lines, size_t& i) {
    const auto content = [&](size_t k) {
        return bytes.sliced(lines[k].begin, lines[k].contentEnd - lines[k].begin);
    };
    Cursor c(content(i));
    c.skipBlanks();
    Entry entry;
    entry.begin = lines[i].begin;
    QByteArray name;
    if (!c.take('@')) {
        const auto quoted = c.takeQuoted();
        if (!quoted) {
            return std::nullopt;
        }
        name = *quoted;
    }
    entry.name = fromCp1250(name);
    c.skipBlanks();
    if (!c.take('=')) {
        return std::nullopt;
    }
    c.skipBlanks();
    if (c.peek() == '"') {
        auto text = c.takeQuoted();
        if (!text || !c.atLineEnd()) {
            return std::nullopt;
        }
        text->append('\0');
        entry.value = RegistryValue{1, *text};
    } else if (c.take('-')) {
        if (!c.atLineEnd()) {
            return std::nullopt;
        }
    } else if (c.takeWord("dword:")) {
        const auto number = c.takeHexNumber(8);
        if (!number || !c.atLineEnd()) {
            return std::nullopt;
        }
        entry.value = RegistryValue{4, littleEndian(*number)};
    } else if (c.takeWord("hex")) {
        quint32 type = 3;
        if (c.take('(')) {
            const auto number = c.takeHexNumber(8);
            if (!number || !c.take(')')) {
                return std::nullopt;
            }
            type = *number;
        }
        if (!c.take(':')) {
            return std::nullopt;
        }
        QByteArray data;
        for (;;) {
            c.skipBlanks();
            if (c.take('\\')) {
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
            if (!c.take(',') && !c.atLineEnd()) {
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
    QByteArray bytes;
    std::vector<Entry> entries;  // the values of our key, in file order
    // Where a new value goes: after the last value of the last section of our key, or after its
    // key line when it has none yet. Unset when the file does not hold our key.
    std::optional<qsizetype> insertAt;
};

// Our key may appear more than once (a player may have merged files by hand); as on import, a
// later line of a value overrides an earlier one. Lines outside our key are not looked into.
std::optional<KeyFile> parseKeyFile(QByteArray bytes) {
    const std::vector<Line> lines = splitLines(bytes);
    const auto content = [&](size_t k) {
        return QByteArrayView(bytes).sliced(lines[k].begin, lines[k].contentEnd - lines[k].begin);
    };
    if (lines.empty() || trimmedRight(content(0)) != kHeader) {
        return std::nullopt;
    }
    KeyFile file;
    bool inOurKey = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        const QByteArrayView text = trimmedLeft(content(i));
        if (text.startsWith('[')) {
            inOurKey = isOurKeyLine(text);
            if (inOurKey) {
                file.insertAt = lines[i].end;
            }
            continue;
        }
        if (!inOurKey || text.isEmpty() || text.startsWith(';')) {
            continue;
        }
        auto entry = parseEntry(bytes, lines, i);
        if (!entry) {
            return std::nullopt;
        }
        file.insertAt = entry->end;
        file.entries.push_back(std::move(*entry));
    }
    file.bytes = std::move(bytes);
    return file;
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

QByteArray escaped(QByteArrayView text) {
    QByteArray out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

bool holdsLineEndOrNul(QByteArrayView text) {
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == '\0') {
            return true;
        }
    }
    return false;
}

// A string goes between quotes when its data is text with one NUL at the end and no line break;
// anything else is kept exactly as a hex(1) list, as regedit does.
bool fitsQuotes(QByteArrayView data) {
    return !data.isEmpty() && data.back() == '\0' && !holdsLineEndOrNul(data.chopped(1));
}

void appendHexList(QByteArray& line, const RegistryValue& value) {
    if (value.type == 3) {
        line += "hex:";
    } else {
        line += "hex(" + QByteArray::number(value.type, 16) + "):";
    }
    qsizetype lineLength = line.size();
    const QByteArrayView data = value.data;
    for (qsizetype i = 0; i < data.size(); ++i) {
        line += QByteArray::number(uchar(data[i]), 16).rightJustified(2, '0');
        if (i + 1 == data.size()) {
            break;
        }
        line += ',';
        lineLength += 3;
        if (lineLength >= kHexLineLimit) {
            line += kHexContinuation;
            lineLength = kHexIndent;
        }
    }
}

// The value's line (or lines) with its line end; none when the name cannot be written.
std::optional<QByteArray> formatValue(const QString& name, const RegistryValue& value) {
    QByteArray line;
    if (name.isEmpty()) {
        line = "@";
    } else {
        QByteArray bytes;
        if (!toCp1250(name, bytes) || holdsLineEndOrNul(bytes)) {
            return std::nullopt;
        }
        line = '"' + escaped(bytes) + '"';
    }
    line += '=';
    const QByteArrayView data = value.data;
    if (value.type == 1 && fitsQuotes(data)) {
        line += '"' + escaped(data.chopped(1)) + '"';
    } else if (value.type == 4 && data.size() == 4) {
        quint32 number = 0;
        for (qsizetype i = 3; i >= 0; --i) {
            number = (number << 8) | uchar(data[i]);
        }
        line += "dword:" + QByteArray::number(number, 16).rightJustified(8, '0');
    } else {
        appendHexList(line, value);
    }
    line += kLineEnd;
    return line;
}

bool endsWithLineEnd(QByteArrayView bytes) {
    return bytes.endsWith('\n') || bytes.endsWith('\r');
}

// The file with `lines` set in place of the value's last line or added to our key.
QByteArray withValue(const KeyFile& file, const Entry* old, const QByteArray& lines) {
    const QByteArray& bytes = file.bytes;
    if (old) {
        return bytes.left(old->begin) + lines + bytes.mid(old->end);
    }
    if (file.insertAt) {
        const qsizetype at = *file.insertAt;
        QByteArray out = bytes.left(at);
        if (!endsWithLineEnd(out)) {
            out += kLineEnd;
        }
        out += lines;
        // regedit leaves a blank line after every key.
        if (at == bytes.size()) {
            out += kLineEnd;
        }
        return out + bytes.mid(at);
    }
    QByteArray out = bytes;
    if (!endsWithLineEnd(out)) {
        out += kLineEnd;
    }
    const std::vector<Line> all = splitLines(out);
    if (all.back().begin != all.back().contentEnd) {
        out += kLineEnd;
    }
    return out + keyLine() + kLineEnd + lines + kLineEnd;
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

// Opening creates a missing key: the file with the header and the key line. None when the file
// cannot be created, read or parsed.
std::optional<KeyFile> openKey(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        QByteArray fresh = freshFile();
        if (!saveAtomically(path, fresh)) {
            return std::nullopt;
        }
        return parseKeyFile(std::move(fresh));
    }
    // Read like a word file: only a regular file, never waiting on a FIFO nor reading a device
    // that never ends.
    try {
        return parseKeyFile(readWholeFile(path));
    } catch (const FileError&) {
        return std::nullopt;
    }
}

ERegistryException failedToGet(const QString& name) {
    return ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
}

ERegistryException invalidType(const QString& name) {
    return ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

ERegistryException failedToSet(const QString& name) {
    return ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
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

std::optional<RegistryValue> SettingsKey::readValue(const QString& name) const {
    const auto file = openKey(m_filePath);
    if (!file) {
        return std::nullopt;
    }
    const Entry* entry = findEntry(*file, name);
    return entry ? entry->value : std::nullopt;
}

void SettingsKey::writeValue(const QString& name, const RegistryValue& value) const {
    // Another running copy writing meanwhile waits, so neither drops the other's value.
    const QString folder = QFileInfo(m_filePath).absolutePath();
    QDir().mkpath(folder);  // the lock needs the folder; a failure shows in the write
    const FolderLock lock(folder);
    const auto file = openKey(m_filePath);
    if (!file) {
        throw failedToSet(name);
    }
    // An existing value keeps the spelling of its name, as in the registry.
    const Entry* old = findEntry(*file, name);
    const auto lines = formatValue(old ? old->name : name, value);
    if (!lines || !saveAtomically(m_filePath, withValue(*file, old, *lines))) {
        throw failedToSet(name);
    }
}

bool SettingsKey::valueExists(const QString& name) const {
    return readValue(name).has_value();
}

ValueType SettingsKey::dataType(const QString& name) const {
    const auto value = readValue(name);
    return value ? ValueType(value->type) : ValueType::None;
}

QString SettingsKey::readString(const QString& name) const {
    const auto value = readValue(name);
    if (!value || value->data.isEmpty()) {
        return {};
    }
    if (value->type != quint32(ValueType::Sz) && value->type != quint32(ValueType::ExpandSz)) {
        throw invalidType(name);
    }
    const qsizetype nul = value->data.indexOf('\0');
    return fromCp1250(QByteArrayView(value->data).first(nul < 0 ? value->data.size() : nul));
}

qint32 SettingsKey::readInteger(const QString& name) const {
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

void SettingsKey::writeString(const QString& name, const QString& text) const {
    QByteArray data;
    if (!toCp1250(text, data)) {
        throw failedToSet(name);
    }
    data.append('\0');
    writeValue(name, RegistryValue{quint32(ValueType::Sz), data});
}

void SettingsKey::writeInteger(const QString& name, qint32 value) const {
    writeValue(name, RegistryValue{quint32(ValueType::Dword), littleEndian(quint32(value))});
}

}  // namespace quellmar
