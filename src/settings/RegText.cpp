/*
 * Turns the bytes of a settings file into text and back, and does the same for the data of single
 * values. decodeFile picks the encoding and records it with the text in FileText, and encodeFile
 * follows that record to write the text back in the same form. String data takes its encoding from
 * a separate flag, so it need not match the file's own. No state is kept between calls.
 */
#include "settings/RegText.h"

#include "text/Cp1250.h"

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

// UTF-16 is tested before NULs are dropped: taking single NULs off the end of 41 00 would leave
// half a unit, and the last letter would be lost.
FileText decodeFile(QByteArrayView bytes) {
    if (isUtf16File(bytes)) {
        return decodeUtf16(bytes);
    }
    bytes = withoutTrailingNuls(bytes);
    if (bytes.startsWith(kUtf8Mark)) {
        return {QString::fromUtf8(bytes.sliced(3)), Encoding::Utf8, true};
    }
    return {fromCp1250(bytes), Encoding::Cp1250, false};
}

std::optional<QByteArray> encodeFile(const FileText& file) {
    switch (file.encoding) {
        case Encoding::Utf16:
            return (file.mark ? QByteArray(kUtf16Mark) : QByteArray()) + toUtf16Le(file.text);
        case Encoding::Utf8:
            // The mark is written whatever file.mark says, since decodeFile reads unmarked UTF-8
            // as Windows-1250.
            return QByteArray(kUtf8Mark) + file.text.toUtf8();
        case Encoding::Cp1250:
            break;
    }
    QByteArray bytes;
    if (!toCp1250(file.text, bytes)) {
        return std::nullopt;
    }
    return bytes;
}

// An odd last byte is dropped: three bytes give one unit.
QString fromUtf16Le(QByteArrayView bytes) {
    QString text(bytes.size() / 2, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        // Without uchar, a low byte of 0x80 or more could be sign-extended over the high half. 05
        // 01 gives 0x0105.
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
