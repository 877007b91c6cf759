#include "text/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/Cp1250.h"
#include "text/Errors.h"

namespace quellmar {

void Utf8Check::feed(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end && !m_invalid) {
        if (m_need > 0) {
            const unsigned char b = *p++;
            if (b < m_low || b > m_high) {
                m_invalid = true;
                return;
            }
            m_low = 0x80;
            m_high = 0xBF;
            --m_need;
            continue;
        }
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080u) != 0) {
                break;
            }
            p += 8;
        }
        if (p == end) {
            return;
        }
        const unsigned char b = *p++;
        if (b < 0x80) {
            continue;
        }
        // The lead byte sets how many continuation bytes follow and the range of the first,
        // which rules out overlong forms, surrogates and values past U+10FFFF.
        m_multiByte = true;
        if (b >= 0xC2 && b <= 0xDF) {
            m_need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_need = 2;
            if (b == 0xE0) {
                m_low = 0xA0;
            } else if (b == 0xED) {
                m_high = 0x9F;
            }
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_need = 3;
            if (b == 0xF0) {
                m_low = 0x90;
            } else if (b == 0xF4) {
                m_high = 0x8F;
            }
        } else {
            m_invalid = true;
        }
    }
}

bool bomEncoding(QByteArrayView bytes, Boms boms, TextEncoding& encoding) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = TextEncoding::Utf8Bom;
        return true;
    }
    if (bytes.startsWith("\xFF\xFE")) {
        encoding = TextEncoding::Utf16Le;
        return true;
    }
    if (boms == Boms::All && bytes.startsWith("\xFE\xFF")) {
        encoding = TextEncoding::Utf16Be;
        return true;
    }
    return false;
}

qsizetype bomSize(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8Bom:
            return 3;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            return 2;
        default:
            return 0;
    }
}

QByteArray bomBytes(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8Bom:
            return QByteArrayLiteral("\xEF\xBB\xBF");
        case TextEncoding::Utf16Le:
            return QByteArrayLiteral("\xFF\xFE");
        case TextEncoding::Utf16Be:
            return QByteArrayLiteral("\xFE\xFF");
        default:
            return {};
    }
}

TextEncoding detectEncoding(QByteArrayView bytes, Boms boms) {
    TextEncoding encoding;
    if (bomEncoding(bytes, boms, encoding)) {
        return encoding;
    }
    Utf8Check check;
    check.feed(bytes);
    return check.isUtf8() ? TextEncoding::Utf8 : TextEncoding::Windows1250;
}

QByteArray toLineBytes(const QByteArray& file, TextEncoding encoding) {
    const qsizetype skip = std::min(bomSize(encoding), file.size());
    switch (encoding) {
        case TextEncoding::Windows1250:
        case TextEncoding::Utf8:
            return file;
        case TextEncoding::Utf8Bom:
            return file.sliced(skip);
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be: {
            // An odd last byte is half a character and is dropped.
            const qsizetype units = (file.size() - skip) / 2;
            QString text(units, Qt::Uninitialized);
            const auto* p = reinterpret_cast<const unsigned char*>(file.constData() + skip);
            char16_t* out = reinterpret_cast<char16_t*>(text.data());
            const bool little = encoding == TextEncoding::Utf16Le;
            for (qsizetype i = 0; i < units; ++i, p += 2) {
                out[i] = little ? char16_t(p[0] | (p[1] << 8)) : char16_t((p[0] << 8) | p[1]);
            }
            return text.toUtf8();
        }
    }
    return file;
}

QByteArray fromLineBytes(const QByteArray& lines, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Windows1250:
        case TextEncoding::Utf8:
            return lines;
        case TextEncoding::Utf8Bom:
            return bomBytes(encoding) + lines;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be: {
            const QString text = QString::fromUtf8(lines);
            QByteArray out = bomBytes(encoding);
            out.resize(2 + text.size() * 2);
            auto* p = reinterpret_cast<unsigned char*>(out.data() + 2);
            const bool little = encoding == TextEncoding::Utf16Le;
            for (const QChar c : text) {
                const char16_t u = c.unicode();
                *p++ = static_cast<unsigned char>(little ? u & 0xFF : u >> 8);
                *p++ = static_cast<unsigned char>(little ? u >> 8 : u & 0xFF);
            }
            return out;
        }
    }
    return lines;
}

QString decodeLine(QByteArrayView line, TextEncoding encoding) {
    return linesInUtf8(encoding) ? QString::fromUtf8(line) : fromCp1250(line);
}

namespace {

// The first character UTF-8 cannot hold: half of a surrogate pair.
qsizetype firstLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            return i;
        }
    }
    return -1;
}

}  // namespace

bool encodeLine(const QString& text, TextEncoding encoding, QByteArray& out) {
    if (!linesInUtf8(encoding)) {
        return toCp1250(text, out);
    }
    if (firstLoneSurrogate(text) >= 0) {
        return false;
    }
    out = text.toUtf8();
    return true;
}

QByteArray encodeLineOrThrow(const QString& text, TextEncoding encoding) {
    if (!linesInUtf8(encoding)) {
        return toCp1250OrThrow(text);
    }
    const qsizetype bad = firstLoneSurrogate(text);
    if (bad >= 0) {
        throw EncodingError(QStringLiteral("Znak \"%1\" nie może zostać zapisany").arg(text[bad]));
    }
    return text.toUtf8();
}

}  // namespace quellmar
