#include "settings/RegText.h"

#include "text/Cp1250.h"
#include "text/TextEncoding.h"

namespace quellmar::regtext {
namespace {

constexpr char kUtf8Mark[] = "\xef\xbb\xbf";
constexpr char kUtf16Mark[] = "\xff\xfe";

QByteArrayView withoutTrailingNuls(QByteArrayView bytes) {
    while (!bytes.isEmpty() && bytes.back() == '\0') {
        bytes.chop(1);
    }
    return bytes;
}

// Padding comes in whole units. An odd byte at the end is half a unit that the text never holds,
// so it goes first: NUL units before it are padding too, as they are once the file is written back.
QByteArrayView withoutTrailingNulUnits(QByteArrayView bytes) {
    if (bytes.size() % 2 == 1) {
        bytes.chop(1);
    }
    while (bytes.size() >= 2 && bytes[bytes.size() - 1] == '\0' && bytes[bytes.size() - 2] == '\0') {
        bytes.chop(2);
    }
    return bytes;
}

// A byte that starts no valid UTF-8 sequence stands for itself as the lone unit U+DC80 + its
// value - 0x80, which no valid sequence decodes to, so the file's bytes come back as they were.
// Windows-1250 holds no such unit: a line that has one reads as no value, as with U+FFFD.
constexpr char16_t kEscapedByte = 0xdc00;

// The length of the valid UTF-8 sequence at `at`, 0 when none starts there: no overlong form, no
// surrogate, nothing above U+10FFFF.
qsizetype utf8SequenceAt(QByteArrayView bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return at + i < bytes.size() ? uchar(bytes[at + i]) : 0; };
    const auto within = [](uchar b, uchar low, uchar high) { return b >= low && b <= high; };
    const uchar lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    if (within(lead, 0xc2, 0xdf)) {
        return within(byte(1), 0x80, 0xbf) ? 2 : 0;
    }
    if (within(lead, 0xe0, 0xef)) {
        const uchar low = lead == 0xe0 ? 0xa0 : 0x80;
        const uchar high = lead == 0xed ? 0x9f : 0xbf;
        return within(byte(1), low, high) && within(byte(2), 0x80, 0xbf) ? 3 : 0;
    }
    if (within(lead, 0xf0, 0xf4)) {
        const uchar low = lead == 0xf0 ? 0x90 : 0x80;
        const uchar high = lead == 0xf4 ? 0x8f : 0xbf;
        return within(byte(1), low, high) && within(byte(2), 0x80, 0xbf) && within(byte(3), 0x80, 0xbf) ? 4
                                                                                                        : 0;
    }
    return 0;
}

// Every valid sequence as its character, a mark after the first one included (QString::fromUtf8
// would drop it), so that the text gives back the bytes it was read from.
QString fromUtf8KeepingBytes(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = utf8SequenceAt(bytes, at);
        if (length == 0) {
            text += QChar(char16_t(kEscapedByte + uchar(bytes[at])));
            ++at;
            continue;
        }
        char32_t point = length == 1 ? uchar(bytes[at]) : uchar(bytes[at]) & (0x7f >> length);
        for (qsizetype i = 1; i < length; ++i) {
            point = (point << 6) | (uchar(bytes[at + i]) & 0x3f);
        }
        if (QChar::requiresSurrogates(point)) {
            text += QChar(QChar::highSurrogate(point));
            text += QChar(QChar::lowSurrogate(point));
        } else {
            text += QChar(char16_t(point));
        }
        at += length;
    }
    return text;
}

bool isEscapedByte(char16_t unit) {
    return unit >= kEscapedByte + 0x80 && unit <= kEscapedByte + 0xff;
}

QByteArray toUtf8KeepingBytes(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype done = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A low surrogate after a high one is half of a pair, never a byte on its own.
        if (isEscapedByte(unit) && !(i > 0 && text[i - 1].isHighSurrogate())) {
            bytes += text.sliced(done, i - done).toUtf8();
            bytes += char(unit - kEscapedByte);
            done = i + 1;
        }
    }
    return bytes + text.sliced(done).toUtf8();
}

FileText decodeUtf16(QByteArrayView bytes) {
    FileText file;
    file.encoding = Encoding::Utf16;
    file.mark = bytes.startsWith(kUtf16Mark);
    if (file.mark) {
        bytes = bytes.sliced(2);
    }
    file.text = fromUtf16Le(withoutTrailingNulUnits(bytes));
    return file;
}

}  // namespace

bool isUtf16File(QByteArrayView bytes) {
    // The size test comes first because bytes[1] and bytes[3] are read without a further check.
    return bytes.startsWith(kUtf16Mark) ||
           (bytes.size() >= 4 && bytes[1] == '\0' && bytes[3] == '\0' &&
            (bytes.startsWith("R\0E\0") || bytes.startsWith(QByteArrayView("W\0i\0", 4))));
}

FileText decodeFile(QByteArrayView bytes) {
    if (isUtf16File(bytes)) {
        return decodeUtf16(bytes);
    }
    bytes = withoutTrailingNuls(bytes);
    if (bytes.startsWith(kUtf8Mark)) {
        return {fromUtf8KeepingBytes(bytes.sliced(3)), Encoding::Utf8, true};
    }
    return {fromCp1250(bytes), Encoding::Cp1250, false};
}

std::optional<QByteArray> encodeFile(const FileText& file) {
    switch (file.encoding) {
        case Encoding::Utf16:
            return (file.mark ? QByteArray(kUtf16Mark) : QByteArray()) + toUtf16Le(file.text);
        case Encoding::Utf8:
            return QByteArray(kUtf8Mark) + toUtf8KeepingBytes(file.text);
        case Encoding::Cp1250:
            break;
    }
    QByteArray bytes;
    if (!toCp1250(file.text, bytes)) {
        return std::nullopt;
    }
    return bytes;
}

QString fromUtf16Le(QByteArrayView bytes) {
    return unpackUtf16(bytes, true);
}

QByteArray toUtf16Le(QStringView text) {
    return packUtf16(text, true);
}

bool fitsCp1250(const QString& text) {
    QByteArray bytes;
    return toCp1250(text, bytes);
}

bool holdsText(quint32 type) {
    return type == 1 || type == 2 || type == 7;
}

std::optional<QByteArray> stringData(const QString& text, bool unicode) {
    if (unicode) {
        // The terminator is a whole unit, so "A" becomes 41 00 00 00 here and 41 00 in
        // Windows-1250.
        return toUtf16Le(text) + QByteArray(2, '\0');
    }
    QByteArray bytes;
    if (!toCp1250(text, bytes)) {
        return std::nullopt;
    }
    return bytes + '\0';
}

QByteArray dwordData(quint32 value) {
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        // 258 gives 02 01 00 00.
        out[i] = char((value >> (8 * i)) & 0xff);
    }
    return out;
}

QString dataText(QByteArrayView data, bool unicode) {
    return unicode ? fromUtf16Le(data) : fromCp1250(data);
}

}  // namespace quellmar::regtext
