/*
 * Reads and writes single values of a registry text file, and recognises its header and key lines.
 * Reading runs a Cursor over a line: name, "=", then data whose first characters choose the form,
 * and a hex list may carry the cursor on to following lines. Any part that does not fit yields
 * none, which makes the whole line no value. Writing goes the other way and picks the shortest
 * form that keeps the data exactly, with the hex list as the fallback. The unicode flag must match
 * the file's header in both directions, because it decides how string data is encoded and which
 * names are allowed.
 */
#include "settings/RegSyntax.h"

#include <QByteArray>

#include "settings/RegText.h"

namespace quellmar::regsyntax {
namespace {

using regtext::stringData;

const QString kKeyPath = QStringLiteral("HKEY_CURRENT_USER\\Brenvale\\Quellmar");
// regedit ends a line of a hex list once it reaches this many characters, "\" not counted, and
// goes on after a two-blank indent.
constexpr qsizetype kHexLineLimit = 77;
const QString kHexContinuation = QStringLiteral("\\\r\n  ");
// Must equal the number of blanks that end kHexContinuation, or the lines after the first break at
// the wrong length.
constexpr qsizetype kHexIndent = 2;

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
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

char16_t asciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// Only ASCII letters match across case, as in regedit's key names.
bool sameAsciiIgnoringCase(QStringView a, QStringView b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiUpper(a[i].unicode()) != asciiUpper(b[i].unicode())) {
            return false;
        }
    }
    return true;
}

// ---- Reading -----------------------------------------------------------------------------------

class Cursor {
  public:
    explicit Cursor(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    // At the end this gives a null character, which is no hex digit, so digit loops stop there
    // without a check of their own.
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }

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
        // The position moves only on a full match, so after a refusal the caller can try another
        // word at the same place.
        if (m_text.size() - m_pos < word.size() ||
            !sameAsciiIgnoringCase(m_text.sliced(m_pos, word.size()), word)) {
            return false;
        }
        m_pos += word.size();
        return true;
    }

    // Nothing left but blanks and perhaps a comment.
    bool atLineEnd() {
        // The blanks stay skipped even when the answer is false, so the next take starts at the
        // first character that is not blank.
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
            const QChar c = m_text[m_pos++];
            if (c == u'"') {
                return out;
            }
            if (c != u'\\') {
                out += c;
                continue;
            }
            if (atEnd()) {
                return std::nullopt;
            }
            const QChar escaped = m_text[m_pos++];
            // Between the quotes, C:\\x reads as C:\x, and C:\x reads the same because the lone
            // backslash is put back. A closing quote that is escaped does not end the text, so
            // such a line runs out and is refused.
            if (escaped != u'\\' && escaped != u'"') {
                out += u'\\';
            }
            out += escaped;
        }
        return std::nullopt;
    }

    std::optional<quint32> takeHexNumber(int maxDigits) {
        quint32 value = 0;
        int digits = 0;
        for (int d = hexDigit(peek()); d >= 0; d = hexDigit(peek())) {
            // One digit too many refuses the number instead of leaving the rest unread. With the
            // largest limit used here, 8, the value just fills 32 bits and cannot overflow.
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

// What follows the "=" of a value line.
struct Data {
    std::optional<RegistryValue> value;  // none for a removal
    bool quoted = false;
};

// "@" names the default value; any other name is quoted.
std::optional<QString> takeName(Cursor& c, bool unicode) {
    if (c.take(u'@')) {
        // An empty name stands for the default value from here on, and nameText() turns it back
        // into "@".
        return QString();
    }
    auto name = c.takeQuoted();
    // In a REGEDIT4 file a name outside Windows-1250 makes the line no value. RegFile tries such a
    // line again as Unicode to learn whether a conversion would bring it to life.
    if (!name || (!unicode && !regtext::fitsCp1250(*name))) {
        return std::nullopt;
    }
    return name;
}

std::optional<Data> takeQuotedString(Cursor& c, bool unicode) {
    const auto text = c.takeQuoted();
    if (!text || !c.atLineEnd()) {
        return std::nullopt;
    }
    auto data = stringData(*text, unicode);
    if (!data) {
        return std::nullopt;
    }
    return Data{RegistryValue{quint32(ValueType::Sz), std::move(*data)}, true};
}

// dword: up to eight hex digits.
std::optional<Data> takeDwordNumber(Cursor& c) {
    const auto number = c.takeHexNumber(8);
    if (!number || !c.atLineEnd()) {
        return std::nullopt;
    }
    return Data{RegistryValue{quint32(ValueType::Dword), regtext::dwordData(*number)}};
}

// hex: for binary data, hex(<type>): for any other type.
std::optional<quint32> takeHexType(Cursor& c) {
    quint32 type = quint32(ValueType::Binary);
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
    return type;
}

// Two-digit bytes between commas; a "\" at the end of a line goes on on the next one, whose
// index `line` is left on.
std::optional<QByteArray> takeHexBytes(Cursor& c, std::span<const QStringView> lines, size_t& line) {
    QByteArray data;
    for (;;) {
        c.skipBlanks();
        if (c.take(u'\\')) {
            // Only blanks or a comment may follow the backslash, and a list that breaks off on the
            // last line is refused. The index moves before the cursor is replaced, so it names the
            // line being read.
            if (!c.atLineEnd() || ++line >= lines.size()) {
                return std::nullopt;
            }
            // The cursor is the caller's own, so this moves the whole parse to the next line.
            c = Cursor(lines[line]);
            continue;
        }
        // Tested before a byte is read, so "hex:" gives empty data and a trailing comma, as in
        // "hex:01,", is accepted.
        if (c.atLineEnd()) {
            return data;
        }
        const auto byte = c.takeHexNumber(2);
        if (!byte) {
            return std::nullopt;
        }
        data.append(char(*byte));
        c.skipBlanks();
        // Bytes need a comma between them: "01 02" is refused, and so is a backslash directly
        // after a byte. At the line end the next turn of the loop returns the data.
        if (!c.take(u',') && !c.atLineEnd()) {
            return std::nullopt;
        }
    }
}

std::optional<Data> takeHexList(Cursor& c, std::span<const QStringView> lines, size_t& line) {
    const auto type = takeHexType(c);
    if (!type) {
        return std::nullopt;
    }
    auto bytes = takeHexBytes(c, lines, line);
    if (!bytes) {
        return std::nullopt;
    }
    return Data{RegistryValue{*type, std::move(*bytes)}};
}

std::optional<Data> takeData(Cursor& c, std::span<const QStringView> lines, size_t& line, bool unicode) {
    // Only looked at, not taken, because takeQuoted() expects to take the opening quote itself.
    if (c.peek() == u'"') {
        return takeQuotedString(c, unicode);
    }
    if (c.take(u'-')) {
        // An empty Data is a successful parse that removes the value; none would mean that the
        // line is no value at all.
        return c.atLineEnd() ? std::optional(Data{}) : std::nullopt;
    }
    if (c.takeWord(u"dword:")) {
        return takeDwordNumber(c);
    }
    if (c.takeWord(u"hex")) {
        return takeHexList(c, lines, line);
    }
    return std::nullopt;
}

// ---- Writing -----------------------------------------------------------------------------------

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
    const qsizetype nulSize = unicode ? 2 : 1;
    // The data must be whole units and end in a NUL. Empty data or a string without its NUL would
    // gain one when read back from quotes, so it is left to the hex list.
    if (data.size() < nulSize || data.size() % nulSize != 0 ||
        data.last(nulSize) != QByteArrayView("\0\0", nulSize)) {
        return std::nullopt;
    }
    const QString text = regtext::dataText(data.chopped(nulSize), unicode);
    // A NUL left inside the text is refused as well, since only the final one was cut off.
    if (holdsLineEndOrNul(text)) {
        return std::nullopt;
    }
    return text;
}

QString dwordText(QByteArrayView fourBytes) {
    quint32 number = 0;
    // The bytes are stored lowest first, so the loop starts at the highest: 1f 00 00 00 becomes
    // 0x1f and is written as dword:0000001f.
    for (qsizetype i = 3; i >= 0; --i) {
        number = (number << 8) | uchar(fourBytes[i]);
    }
    return QStringLiteral("dword:") + QString::number(number, 16).rightJustified(8, u'0');
}

void appendHexList(QString& line, const RegistryValue& value) {
    if (value.type == quint32(ValueType::Binary)) {
        line += u"hex:";
    } else {
        line += QStringLiteral("hex(") + QString::number(value.type, 16) + QStringLiteral("):");
    }
    // The name and the type prefix count towards the first line. With "a"=hex: it starts at 8, and
    // 23 bytes of three characters reach 77, where the line breaks. Later lines start at 2 and
    // break after 25 bytes.
    qsizetype lineLength = line.size();
    const QByteArrayView data = value.data;
    for (qsizetype i = 0; i < data.size(); ++i) {
        line += QString::number(uchar(data[i]), 16).rightJustified(2, u'0');
        // The last byte gets neither comma nor break, so no list ends in a continuation with
        // nothing after it.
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

std::optional<QString> nameText(const QString& name, bool unicode, bool nameAsRead) {
    if (name.isEmpty()) {
        return QStringLiteral("@");
    }
    // With both flags true neither test can refuse the name. RegFile::inUnicodeForm() depends on
    // that, because it uses the result of formatValueLines() without checking it.
    if ((!nameAsRead && holdsLineEndOrNul(name)) || (!unicode && !regtext::fitsCp1250(name))) {
        return std::nullopt;
    }
    return u'"' + escaped(name) + u'"';
}

}  // namespace

qsizetype marksBeforeHeader(QStringView line) {
    qsizetype marks = 0;
    // Every leading mark is counted, not just one. RegFile also uses the count as the position of
    // the header when it replaces it.
    while (marks < line.size() && line[marks] == QChar(0xfeff)) {
        ++marks;
    }
    return marks;
}

Header headerOf(QStringView line) {
    // Blanks after the header are ignored, but blanks before it or a different letter case make it
    // unknown.
    line = trimmedRight(line.sliced(marksBeforeHeader(line)));
    if (line == kUnicodeHeader) {
        return Header::Unicode;
    }
    return line == kAnsiHeader ? Header::Ansi : Header::None;
}

QString ourKeyLine() {
    return u'[' + kKeyPath + u']';
}

bool isKeyLine(QStringView line) {
    return line.startsWith(u'[');
}

bool isOurKeyLine(QStringView line) {
    line = trimmedRight(line);
    // The size test comes first because front() and back() must not be called on an empty line.
    // Leading blanks are not skipped here, so callers trim them before asking.
    return line.size() >= 2 && line.front() == u'[' && line.back() == u']' &&
           sameAsciiIgnoringCase(line.sliced(1, line.size() - 2), kKeyPath);
}

bool mayBeValue(QStringView line) {
    line = trimmedLeft(line);
    return !line.isEmpty() && !line.startsWith(u';');
}

QStringView trimmedLeft(QStringView text) {
    while (!text.isEmpty() && isBlank(text.front())) {
        text = text.sliced(1);
    }
    return text;
}

std::optional<ValueLines> parseValueLines(std::span<const QStringView> lines, bool unicode) {
    // The caller must pass at least one line, the one where the value begins; the rest are looked
    // at only when a hex list continues.
    Cursor c(lines[0]);
    c.skipBlanks();
    auto name = takeName(c, unicode);
    if (!name) {
        return std::nullopt;
    }
    c.skipBlanks();
    if (!c.take(u'=')) {
        return std::nullopt;
    }
    c.skipBlanks();
    size_t last = 0;
    auto data = takeData(c, lines, last, unicode);
    if (!data) {
        return std::nullopt;
    }
    // The index of the last line read becomes a count: a list over three lines leaves it at 2 and
    // reports 3. RegFile uses the count to find the value's end and to go on after it.
    return ValueLines{std::move(*name), std::move(data->value), data->quoted, qsizetype(last) + 1};
}

std::optional<QString> formatValueLines(const QString& name, const RegistryValue& value, bool unicode,
                                        bool nameAsRead) {
    auto line = nameText(name, unicode, nameAsRead);
    if (!line) {
        return std::nullopt;
    }
    *line += u'=';
    // The type alone does not settle the form. A string that cannot be quoted, or a dword whose
    // data is not four bytes long, falls through to the hex list, which carries its type number
    // and its bytes unchanged.
    const auto text = value.type == quint32(ValueType::Sz) ? quotableText(value.data, unicode) : std::nullopt;
    if (text) {
        *line += u'"' + escaped(*text) + u'"';
    } else if (value.type == quint32(ValueType::Dword) && value.data.size() == 4) {
        *line += dwordText(value.data);
    } else {
        appendHexList(*line, value);
    }
    *line += kLineEnd;
    return line;
}

}  // namespace quellmar::regsyntax
