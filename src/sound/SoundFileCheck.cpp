#include "sound/SoundFileCheck.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>

namespace quellmar {
namespace {

// The file as the mixer reads it through a memory or file source: a read of a fixed-size field
// takes all of it or nothing and leaves the position where it was; a seek is clamped to the
// file's ends.
class Source {
  public:
    explicit Source(QIODevice& device) : m_device(device), m_size(std::max<qint64>(device.size(), 0)) {}

    qint64 size() const { return m_size; }
    qint64 pos() const { return m_pos; }
    qint64 left() const { return m_size - m_pos; }
    void seek(qint64 to) { m_pos = std::clamp<qint64>(to, 0, m_size); }

    // The position moves only after a complete read, so a caller that ignores a failure reads from
    // the same place again, as the loaders do.
    bool read(void* into, qint64 count) {
        if (count < 0 || count > left()) {
            return false;
        }
        if (count > 0 && (!m_device.seek(m_pos) || m_device.read(static_cast<char*>(into), count) != count)) {
            return false;
        }
        m_pos += count;
        return true;
    }
    // Whole or empty, as above; `count` must be small enough to hold.
    std::optional<QByteArray> bytes(qint64 count) {
        if (count < 0 || count > left()) {
            return std::nullopt;
        }
        QByteArray out(count, Qt::Uninitialized);
        if (!read(out.data(), count)) {
            return std::nullopt;
        }
        return out;
    }
    // Failed reads give 0, as SDL_ReadLE32 and its kin do.
    quint32 le32() { return number(4, false); }
    quint32 be32() { return number(4, true); }
    quint16 le16() { return quint16(number(2, false)); }
    quint16 be16() { return quint16(number(2, true)); }
    quint8 byte() { return quint8(number(1, false)); }

  private:
    // Collects the bytes from the most significant down. For the little-endian bytes 34 12, the
    // first pass takes index 1 and the second index 0, giving 0x1234. A failed read gives 0, which
    // the chunk walks below use as their sign to stop.
    quint32 number(int width, bool bigEndian) {
        std::array<quint8, 4> b{};
        if (!read(b.data(), width)) {
            return 0;
        }
        quint32 v = 0;
        for (int i = 0; i < width; ++i) {
            const int at = bigEndian ? i : width - 1 - i;
            v = (v << 8) | b[size_t(at)];
        }
        return v;
    }

    QIODevice& m_device;
    qint64 m_size;
    qint64 m_pos = 0;
};

// The helpers from here to synchsafeAt do not check bounds: the caller must know that the bytes
// exist. The casts to quint8 keep a byte of 0x80 or more from being sign-extended over the higher
// bits.
quint32 le32At(const QByteArray& b, qint64 at) {
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}
quint32 be32At(const QByteArray& b, qint64 at) {
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8 |
           quint32(quint8(b[at + 3]));
}
quint16 le16At(const QByteArray& b, qint64 at) {
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}
// Each byte counts for 7 bits, so 00 00 02 01 gives 2 * 128 + 1 = 257. Adding instead of combining
// bits matters when a top bit is set: 00 00 01 80 gives 128 + 128 = 256, where an OR would give
// 128.
quint32 synchsafeAt(const QByteArray& b, qint64 at) {
    return (quint32(quint8(b[at])) << 21) + (quint32(quint8(b[at + 1])) << 14) +
           (quint32(quint8(b[at + 2])) << 7) + quint32(quint8(b[at + 3]));
}

// Packs a tag in little-endian order so that it compares directly with a type read by le32(), even
// in AIFF files, whose lengths are big-endian.
constexpr quint32 fourCc(const char (&s)[5]) {
    return quint32(quint8(s[0])) | quint32(quint8(s[1])) << 8 | quint32(quint8(s[2])) << 16 |
           quint32(quint8(s[3])) << 24;
}

// Which refusal the first problem gives; the check stops at the first.
struct Refused {
    QString why;
};

QString damaged(const QString& what) {
    return QStringLiteral("plik jest uszkodzony (%1)").arg(what);
}

// Throws on the first broken rule, so the code after a call may rely on the condition. The message
// is built before the call whether or not it is needed, so its arguments must be valid in both
// cases.
void require(bool ok, const QString& what) {
    if (!ok) {
        throw Refused{damaged(what)};
    }
}

void requireChannels(quint32 channels) {
    require(channels >= 1 && channels <= quint32(SoundFileCheck::kMaxChannels),
            QStringLiteral("liczba kanałów: %1").arg(channels));
}

void requireRate(quint32 rate) {
    require(rate >= SoundFileCheck::kMinRate && rate <= SoundFileCheck::kMaxRate,
            QStringLiteral("częstotliwość próbkowania: %1 Hz").arg(rate));
}

// Must come before a chunk is read whole: it keeps the allocation within kMaxTagBytes and the
// chunk within the file.
void requireTagSize(quint32 length, const Source& in, const char* chunk) {
    require(length <= SoundFileCheck::kMaxTagBytes && qint64(length) <= in.left(),
            QStringLiteral("blok %1 o długości %2 B").arg(QLatin1String(chunk)).arg(length));
}

// --- ID3v2, as the mixer's tag reader parses it -------------------------------------------------

// The reader copies at most 1024 bytes of a frame into a buffer on the stack, then decodes a
// title, artist, album or copyright frame at its declared size.
constexpr quint32 kId3Buffer = 1024;

// Needs ten bytes, the size of the tag header. The last four hold the length at 7 bits each, so a
// top bit set in one of them means that this is no tag.
bool isId3v2(const QByteArray& head) {
    if (head.size() < 10 || !head.startsWith("ID3")) {
        return false;
    }
    if (quint8(head[3]) == 0xff || quint8(head[4]) == 0xff) {
        return false;
    }
    for (int i = 6; i < 10; ++i) {
        if (quint8(head[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}

// The tag's length as the reader computes it from its first bytes `head` (at most 128 of them).
qint64 id3v2Length(const QByteArray& head) {
    qint64 size = qint64(synchsafeAt(head, 6)) + 10;
    if (quint8(head[5]) & 0x10) {
        size += 10;
    }
    while (size < head.size() && head[size] == 0) {
        ++size;
    }
    return size;
}

// Whether the mixer's conversion of UTF-16 text `text` (after its encoding and byte-order bytes)
// to UTF-8 gives a string that ends in a NUL. The text is converted with two zero bytes after it
// into a buffer as long as that input, doubled each time it is full. A lone surrogate stops the
// converter, and one byte is skipped past it: the pairs after it are then read one byte out of
// step, so the two zero bytes at the end may never make a pair, and a lone byte left at the end
// ends the conversion. A buffer that is full right after such a skip ends it too, before any more
// is converted. Only the first four bytes of the buffer, and four after each doubling, are zeroed
// beforehand; what the converter leaves unwritten is otherwise unset, and the mixer's copy of an
// unterminated string reads past it.
bool utf16ConvertsWithItsEnd(const QByteArray& text, bool bigEndian) {
    const QByteArray in = text + QByteArray(2, '\0');
    const qint64 length = in.size();
    qint64 capacity = std::max<qint64>(length, 4);
    qint64 pos = 0;
    qint64 written = 0;
    qint64 zeroed = 0;  // where the last four zeroed bytes begin
    while (pos < length) {
        const qint64 callStart = pos;
        bool full = false;
        while (length - pos >= 2) {
            const quint8 first = quint8(in[pos]);
            const quint8 second = quint8(in[pos + 1]);
            const quint16 unit = bigEndian ? quint16(first << 8 | second) : quint16(second << 8 | first);
            if (unit >= 0xd800 && unit < 0xe000) {
                break;
            }
            const qint64 utf8 = unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
            if (capacity - written < utf8) {
                full = true;
                break;
            }
            if (unit == 0) {
                return true;
            }
            written += utf8;
            pos += 2;
        }
        if (full) {
            capacity *= 2;
            zeroed = written;
            if (pos == callStart) {
                break;
            }
        } else if (length - pos >= 2) {
            ++pos;  // past the first byte of the lone surrogate
        } else {
            break;  // a lone byte, or nothing, left
        }
    }
    return written - zeroed < 4 && written < capacity;
}

// Walks the frames of a tag that fills `tag` from its first byte, as the reader does: through
// a source bounded by the tag's holder (the whole MP3 file, or a WAV or AIFF chunk).
void checkId3v2Frames(Source& tag) {
    const qint64 length = tag.size();
    tag.seek(0);
    const std::optional<QByteArray> top = tag.bytes(10);
    if (!top) {
        return;
    }
    const int major = quint8((*top)[3]);
    const int flags = quint8((*top)[5]);
    const qint64 tagLength = synchsafeAt(*top, 6);
    if (major != 2 && major != 3 && major != 4) {
        return;
    }
    qint64 total = 10;
    if (major > 2 && (flags & 0x40)) {
        // The extended header's length is read into the buffer; a short read would leave the
        // buffer's old bytes in its place.
        const std::optional<QByteArray> extendedSize = tag.bytes(4);
        require(extendedSize.has_value(), QStringLiteral("obcięty nagłówek ID3"));
        tag.seek(10);
        const qint64 extended = synchsafeAt(*extendedSize, 0);
        if (extended) {
            total += extended + 4;
            tag.seek(10 + extended + 4);
        }
    }
    total += tagLength;
    if (flags & 0x10) {
        total += 10;
    }
    if (tag.pos() + tagLength > length) {
        return;
    }
    const qint64 header = major == 2 ? 6 : 10;
    while (tag.pos() < total) {
        const qint64 begin = tag.pos();
        const std::optional<QByteArray> head = tag.bytes(header);
        if (!head || head->startsWith(QByteArray(major == 2 ? 3 : 4, '\0'))) {
            break;
        }
        quint32 size = 0;
        const QLatin1String name(head->constData(), major == 2 ? 3 : 4);
        // The title, artist, album and copyright frames are decoded: as many bytes as the frame's
        // size says (ID3v2.3 and 2.4), or as were read of it (ID3v2.2).
        qint64 decoded = 0;
        if (major == 2) {
            size = quint32(quint8((*head)[3])) << 16 | quint32(quint8((*head)[4])) << 8 | quint8((*head)[5]);
            static const std::array<QLatin1String, 4> texts = {QLatin1String("TT2"), QLatin1String("TP1"),
                                                               QLatin1String("TAL"), QLatin1String("TCR")};
            if (std::find(texts.begin(), texts.end(), name) != texts.end()) {
                decoded = std::min<qint64>(std::min<quint32>(size, kId3Buffer), tag.left());
            }
        } else {
            size = major == 4 ? synchsafeAt(*head, 4) : be32At(*head, 4);
            static const std::array<QLatin1String, 4> texts = {QLatin1String("TIT2"), QLatin1String("TPE1"),
                                                               QLatin1String("TALB"), QLatin1String("TCOP")};
            if (std::find(texts.begin(), texts.end(), name) != texts.end()) {
                require(size < kId3Buffer && qint64(size) <= tag.left(),
                        QStringLiteral("ramka ID3 %1 o długości %2 B").arg(name).arg(size));
                decoded = size;
            }
        }
        if (decoded > 0) {
            // UTF-16 text of an odd number of bytes is converted past the end of its copy.
            const qint64 at = tag.pos();
            const quint8 encoding = tag.byte();
            tag.seek(at);
            const qint64 utf16 = encoding == 1 && decoded > 5   ? decoded - 3
                                 : encoding == 2 && decoded > 3 ? decoded - 1
                                                                : 0;
            require(utf16 % 2 == 0,
                    QStringLiteral("ramka ID3 %1 z nieparzystą liczbą bajtów UTF-16").arg(name));
            if (utf16 > 0) {
                const QByteArray frame = *tag.bytes(decoded);
                tag.seek(at);
                const bool withOrder = encoding == 1;
                const QByteArray order = frame.mid(1, 2);
                if (!withOrder || order == "\xfe\xff" || order == "\xff\xfe") {
                    require(utf16ConvertsWithItsEnd(frame.mid(withOrder ? 3 : 1),
                                                    !withOrder || order == "\xfe\xff"),
                            QStringLiteral("ramka ID3 %1 z niesparowanym surogatem UTF-16").arg(name));
                }
            }
        }
        if (size < kId3Buffer) {
            tag.seek(tag.pos() + std::min<qint64>(size, tag.left()));
        } else {
            tag.seek(begin + size);
        }
    }
}

// A tag held in a chunk of a WAV or AIFF file.
void checkId3Chunk(const QByteArray& chunk) {
    if (!isId3v2(chunk) || id3v2Length(chunk) > chunk.size()) {
        return;
    }
    QBuffer buffer;
    buffer.setData(chunk);
    buffer.open(QIODevice::ReadOnly);
    Source tag(buffer);
    checkId3v2Frames(tag);
}

// --- WAV -----------------------------------------------------------------------------------------

enum : quint16 {
    // Encoding numbers as stored in the first field of the fmt chunk. kExtensible is no encoding
    // itself but says that the real one stands further on in the chunk.
    kPcm = 1,
    kMsAdpcm = 2,
    kFloat = 3,
    kALaw = 6,
    kMuLaw = 7,
    kImaAdpcm = 0x11,
    kExtensible = 0xfffe,
};

struct WaveLayout {
    quint16 channels = 0;
    quint32 rate = 0;
    int bytesPerFrameInMixer = 0;  // the sample format the music loader converts to, per frame
};

// One format chunk of `length` bytes whose first min(length, 40) bytes are `fmt`.
WaveLayout checkFormatChunk(const QByteArray& fmt, quint32 length, SoundUse use) {
    require(length >= 16 && fmt.size() >= 16, QStringLiteral("blok fmt o długości %1 B").arg(length));
    quint16 encoding = le16At(fmt, 0);
    const quint16 channels = le16At(fmt, 2);
    const quint32 rate = le32At(fmt, 4);
    const quint16 blockAlign = le16At(fmt, 12);
    const quint16 bits = le16At(fmt, 14);
    if (encoding == kExtensible) {
        require(length >= 40 && fmt.size() >= 40,
                QStringLiteral("rozszerzony blok fmt o długości %1 B").arg(length));
        // The loaders take the sub-format GUID's first two bytes as the encoding.
        encoding = le16At(fmt, 24);
    }
    requireChannels(channels);
    requireRate(rate);
    require(blockAlign > 0, QStringLiteral("wyrównanie bloku: 0"));

    WaveLayout layout{channels, rate, 0};
    // Stays 0 for every combination of encoding and bit depth that is not accepted, and the test
    // after the switch turns that into a refusal.
    int mixerBytes = 0;
    switch (encoding) {
        case kPcm:
            mixerBytes = bits == 8 ? 1 : bits == 16 ? 2 : (bits == 24 || bits == 32) ? 4 : 0;
            break;
        case kFloat:
            // 64-bit samples are left out: the music loader's reader for them converts one sample
            // beyond what it read.
            mixerBytes = bits == 32 ? 4 : 0;
            break;
        case kALaw:
        case kMuLaw:
            mixerBytes = bits == 8 ? 2 : 0;
            break;
        case kMsAdpcm:
        case kImaAdpcm:
            if (use == SoundUse::Effect) {
                mixerBytes = 2;
            }
            break;
        default:
            break;
    }
    require(mixerBytes > 0, QStringLiteral("kodowanie %1 z %2 bitami na próbkę").arg(encoding).arg(bits));
    layout.bytesPerFrameInMixer = mixerBytes * channels;

    if (encoding == kMsAdpcm || encoding == kImaAdpcm) {
        const bool ms = encoding == kMsAdpcm;
        require(bits == 4, QStringLiteral("ADPCM z %1 bitami na próbkę").arg(bits));
        require(length >= 20 && fmt.size() >= 20,
                QStringLiteral("blok fmt ADPCM o długości %1 B").arg(length));
        const quint16 extra = le16At(fmt, 16);
        const quint16 samplesPerBlock = le16At(fmt, 18);
        // Each channel has its own header at the start of a block, 7 bytes for MS ADPCM and 4 for
        // IMA.
        const int headerBytes = (ms ? 7 : 4) * channels;
        require(blockAlign > headerBytes, QStringLiteral("wyrównanie bloku ADPCM: %1").arg(blockAlign));
        // Samples per block beyond the block's header, as the decoder counts them.
        const qint64 fitting =
            qint64(blockAlign - headerBytes) * 8 / (qint64(bits) * channels) + (ms ? 2 : 1);
        require(samplesPerBlock >= (ms ? 2 : 1) && samplesPerBlock <= fitting,
                QStringLiteral("próbek w bloku ADPCM: %1").arg(samplesPerBlock));
        if (ms) {
            require(extra >= 32 && fmt.size() >= 22,
                    QStringLiteral("blok fmt MS ADPCM o długości %1 B").arg(length));
            const quint16 coefficients = le16At(fmt, 20);
            // The coefficient pairs take 4 bytes each from offset 22, so the smallest table of 7
            // needs a chunk of at least 50 bytes.
            require(coefficients >= 7 && coefficients <= 256 && 22 + 4 * qint64(coefficients) <= fmt.size(),
                    QStringLiteral("współczynników MS ADPCM: %1").arg(coefficients));
        }
    } else {
        // Plain samples must fill a block exactly: 16-bit stereo needs an alignment of 4 and
        // nothing else.
        require(bits % 8 == 0 && blockAlign == channels * (bits / 8),
                QStringLiteral("wyrównanie bloku %1 przy %2 kanałach po %3 bitów")
                    .arg(blockAlign)
                    .arg(channels)
                    .arg(bits));
    }
    return layout;
}

// A LIST chunk's INFO entries, walked as the music loader walks them.
void checkListChunk(const QByteArray& data) {
    const qint64 length = data.size();
    require(length >= 4, QStringLiteral("blok LIST o długości %1 B").arg(length));
    if (!data.startsWith("INFO")) {
        return;
    }
    static const std::array<QByteArray, 4> keys = {"INAM", "IART", "IALB", "BCPR"};
    qint64 i = 4;
    while (i < length - 4) {
        const QByteArray key = data.mid(i, 4);
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            ++i;
            continue;
        }
        require(i + 8 <= length, QStringLiteral("obcięty wpis %1 bloku LIST").arg(QLatin1String(key)));
        const quint32 size = le32At(data, i + 4);
        // A size larger than the chunk is not taken as an entry; the scan goes on right behind the
        // key.
        if (size > quint32(length)) {
            i += 4;
            continue;
        }
        i += 8;
        // The entry's text is copied up to its NUL, which must lie within the chunk.
        require(data.indexOf('\0', i) >= 0,
                QStringLiteral("wpis %1 bloku LIST bez zakończenia").arg(QLatin1String(key)));
        // Moves on by the stored size, not by the text's length. With a key at 4 and a size of 6
        // the text starts at 12 and the scan resumes at 18. The offset is 64 bits wide, so a large
        // size cannot wrap it.
        i += size;
    }
}

struct Loop {
    quint32 start = 0;
    quint32 end = 0;
};

// A sampler chunk: its loop count must fit its length; the forward loops are kept.
void readSamplerChunk(const QByteArray& data, std::vector<Loop>& loops) {
    const qint64 length = data.size();
    require(length >= 36, QStringLiteral("blok smpl o długości %1 B").arg(length));
    const quint32 count = le32At(data, 28);
    require(36 + qint64(count) * 24 <= length, QStringLiteral("blok smpl z %1 pętlami").arg(count));
    for (quint32 k = 0; k < count; ++k) {
        const qint64 at = 36 + qint64(k) * 24;
        if (le32At(data, at + 4) == 0) {
            loops.push_back({le32At(data, at + 8), le32At(data, at + 12)});
        }
    }
}

// The music loader: chunks one after another with no padding, until a length of 0 or the end.
void checkWaveMusic(Source& in) {
    in.le32();  // the RIFF length
    in.le32();  // WAVE
    std::optional<WaveLayout> layout;
    std::optional<std::pair<qint64, qint64>> data;
    std::vector<Loop> loops;
    for (;;) {
        const quint32 type = in.le32();
        const quint32 length = in.le32();
        // Also the normal way out: at the end of the file both reads fail and give 0.
        if (length == 0) {
            break;
        }
        if (type == fourCc("fmt ")) {
            // Reads 40 bytes when there may be an extended format and 16 otherwise; the rest of
            // the chunk is skipped below.
            const qint64 head = length >= 40 ? 40 : 16;
            const std::optional<QByteArray> fmt = length >= 16 ? in.bytes(head) : std::nullopt;
            require(fmt.has_value(), QStringLiteral("blok fmt o długości %1 B").arg(length));
            layout = checkFormatChunk(*fmt, length, SoundUse::Music);
            in.seek(in.pos() + (length - head));
        } else if (type == fourCc("data")) {
            require(qint64(length) <= in.left(),
                    QStringLiteral("dane o długości %1 B poza końcem pliku").arg(length));
            data = std::pair{in.pos(), in.pos() + qint64(length)};
            in.seek(in.pos() + length);
        } else if (type == fourCc("smpl")) {
            requireTagSize(length, in, "smpl");
            readSamplerChunk(*in.bytes(length), loops);
        } else if (type == fourCc("LIST")) {
            requireTagSize(length, in, "LIST");
            checkListChunk(*in.bytes(length));
        } else if (type == fourCc("id3 ")) {
            requireTagSize(length, in, "id3");
            checkId3Chunk(*in.bytes(length));
        } else {
            in.seek(in.pos() + length);
        }
    }
    require(layout.has_value(), QStringLiteral("brak bloku fmt"));
    require(data.has_value(), QStringLiteral("brak bloku data"));
    // Loop points are frame numbers; their byte offsets are computed in 32 bits.
    for (const Loop& loop : loops) {
        const quint64 frame = quint64(layout->bytesPerFrameInMixer);
        const quint64 from = quint64(loop.start) * frame;
        const quint64 to = (quint64(loop.end) + 1) * frame;
        require(loop.start <= loop.end && to <= 0xffffffffu && qint64(to) <= data->second - data->first &&
                    from < to,
                QStringLiteral("pętla od %1 do %2").arg(loop.start).arg(loop.end));
    }
}

// The effect loader: RIFF chunks, padded to even lengths, within the file; the first format
// chunk and the first data chunk count.
void checkWaveEffect(Source& in, qint64 firstChunk) {
    in.seek(firstChunk);
    bool haveFormat = false;
    bool haveData = false;
    while (in.left() >= 8 && !(haveFormat && haveData)) {
        const quint32 type = in.le32();
        const quint32 length = in.le32();
        if (type == fourCc("fmt ") && !haveFormat) {
            require(qint64(length) <= in.left(), QStringLiteral("blok fmt poza końcem pliku"));
            // The chunk is read whole on the next line, so this limit also bounds the memory it
            // takes.
            require(length >= 16 && length <= 1024 * 1024,
                    QStringLiteral("blok fmt o długości %1 B").arg(length));
            checkFormatChunk(*in.bytes(length), length, SoundUse::Effect);
            haveFormat = true;
        } else if (type == fourCc("data") && !haveData) {
            require(qint64(length) <= in.left(),
                    QStringLiteral("dane o długości %1 B poza końcem pliku").arg(length));
            haveData = true;
            in.seek(in.pos() + length);
        } else {
            in.seek(in.pos() + length);
        }
        // Odd chunks are followed by a pad byte that their length leaves out: one of 5 bytes takes
        // 6.
        if (length % 2) {
            in.seek(in.pos() + 1);
        }
    }
    require(haveFormat, QStringLiteral("brak bloku fmt"));
    require(haveData, QStringLiteral("brak bloku data"));
}

// --- AIFF ----------------------------------------------------------------------------------------

// The loaders' reading of the 80-bit rate.
quint32 saneRate(const QByteArray& s) {
    const quint8 b0 = quint8(s[0]);
    const quint8 b1 = quint8(s[1]);
    if (b0 & 0x80) {
        return 0;
    }
    if (b0 <= 0x3f) {
        return 1;
    }
    if (b0 > 0x40) {
        return 0x4000000;
    }
    if (b0 == 0x40 && b1 > 0x1c) {
        return 800000000;
    }
    return ((quint32(quint8(s[2])) << 23) | (quint32(quint8(s[3])) << 15) | (quint32(quint8(s[4])) << 7) |
            (quint32(quint8(s[5])) >> 1)) >>
           (29 - b1);
}

// What the two AIFF walks collect before anything is judged, because the chunks may come in any
// order. The last three fields serve the 8SVX form only.
struct AiffFields {
    std::optional<QByteArray> common;  // channels, frames, bits, rate (and the compression of AIFC)
    std::optional<qint64> soundStart;
    bool version = false;
    std::optional<qint64> bodyStart;
    quint32 bodyLength = 0;
    std::optional<quint32> voiceRate;
};

void checkAiffSound(const AiffFields& f, qint64 start, qint64 fileSize, bool compressed, SoundUse use) {
    const QByteArray& c = *f.common;
    const quint16 channels = quint16(quint8(c[0]) << 8 | quint8(c[1]));
    const quint32 frames = be32At(c, 2);
    const quint16 bits = quint16(quint8(c[6]) << 8 | quint8(c[7]));
    requireChannels(channels);
    requireRate(saneRate(c.mid(8, 10)));
    bool known = bits == 8 || bits == 16;
    if (use == SoundUse::Music) {
        known = known || bits == 24 || bits == 32;
    }
    require(known, QStringLiteral("%1 bitów na próbkę").arg(bits));
    if (compressed && use == SoundUse::Music) {
        static const std::array<QByteArray, 11> kinds = {"NONE", "sowt", "raw ", "ulaw", "alaw", "ULAW",
                                                         "ALAW", "fl32", "FL32", "fl64", "FL64"};
        require(c.size() >= 22 && std::find(kinds.begin(), kinds.end(), c.mid(18, 4)) != kinds.end(),
                QStringLiteral("nieznana kompresja AIFF-C"));
    }
    const quint64 bytes = quint64(channels) * frames * (bits / 8);
    require(bytes <= 0xffffffffu && start >= 0 && quint64(start) + bytes <= quint64(fileSize),
            QStringLiteral("dane dźwięku poza końcem pliku"));
    // The effect loader's read of no bytes fails, and it then keeps its buffer and the file.
    require(use == SoundUse::Music || bytes > 0, QStringLiteral("brak próbek AIFF"));
}

// The music loader: chunks padded to even lengths until the end of the file.
void checkAiffMusic(Source& in) {
    in.be32();
    const quint32 kind = in.le32();
    require(kind == fourCc("AIFF") || kind == fourCc("AIFC"), QStringLiteral("nie jest to plik AIFF"));
    const bool compressed = kind == fourCc("AIFC");
    AiffFields f;
    qint64 next = 0;
    do {
        // A header cut off by the end reads as nothing and leaves the loader where it was, to
        // read it again for ever.
        require(in.left() >= 8, QStringLiteral("obcięty nagłówek bloku AIFF"));
        const quint32 type = in.le32();
        const quint32 length = in.be32();
        next = in.pos() + length + (length % 2);
        if (type == fourCc("SSND")) {
            // The loaders read the offset and the block size whatever is left; cut off, their
            // read fails after they took memory for the samples, which they then keep.
            require(in.left() >= 8, QStringLiteral("obcięty blok SSND"));
            const quint32 offset = in.be32();
            in.be32();
            f.soundStart = in.pos() + offset;
        } else if (type == fourCc("FVER")) {
            f.version = true;
            in.be32();
        } else if (type == fourCc("ID3 ")) {
            requireTagSize(length, in, "ID3");
            checkId3Chunk(*in.bytes(length));
        } else if (type == fourCc("NAME") || type == fourCc("AUTH") || type == fourCc("(c) ")) {
            requireTagSize(length, in, "tekstowy");
        } else if (type == fourCc("COMM")) {
            // Unread fields would be taken from whatever the stack held.
            f.common = in.bytes(compressed ? 22 : 18);
            require(f.common.has_value(), QStringLiteral("obcięty blok COMM"));
        }
    } while (next < in.size() && (in.seek(next), true));
    require(f.soundStart.has_value(), QStringLiteral("brak bloku SSND"));
    require(f.common.has_value(), QStringLiteral("brak bloku COMM"));
    require(!compressed || f.version, QStringLiteral("brak bloku FVER"));
    checkAiffSound(f, *f.soundStart, in.size(), compressed, SoundUse::Music);
}

// The effect loader: AIFF or 8SVX, until both of its chunks are found.
void checkAiffEffect(Source& in) {
    in.seek(4);
    // A length that reads as the form type is taken for it, the chunks then starting at once.
    const quint32 length = in.be32();
    const quint32 kind = length == fourCc("AIFF") ? length : in.le32();
    const bool voice = kind == fourCc("8SVX");
    require(kind == fourCc("AIFF") || voice, QStringLiteral("nie jest to plik AIFF"));
    AiffFields f;
    for (;;) {
        const bool done = voice ? (f.voiceRate && f.bodyStart) : (f.common && f.soundStart);
        if (done) {
            break;
        }
        const quint32 type = in.le32();
        const quint32 length = in.be32();
        if (length == 0) {
            break;
        }
        const qint64 next = in.pos() + length + (length % 2);
        if (type == fourCc("SSND")) {
            // The loaders read the offset and the block size whatever is left; cut off, their
            // read fails after they took memory for the samples, which they then keep.
            require(in.left() >= 8, QStringLiteral("obcięty blok SSND"));
            const quint32 offset = in.be32();
            in.be32();
            f.soundStart = in.pos() + offset;
        } else if (type == fourCc("COMM")) {
            f.common = in.bytes(18);
            require(f.common.has_value(), QStringLiteral("obcięty blok COMM"));
        } else if (type == fourCc("VHDR")) {
            const std::optional<QByteArray> header = in.bytes(14);
            require(header.has_value(), QStringLiteral("obcięty blok VHDR"));
            f.voiceRate = quint32(quint8((*header)[12]) << 8 | quint8((*header)[13]));
        } else if (type == fourCc("BODY")) {
            f.bodyStart = in.pos();
            f.bodyLength = length;
        }
        if (next >= in.size()) {
            break;
        }
        in.seek(next);
    }
    if (voice) {
        require(f.voiceRate.has_value() && f.bodyStart.has_value(),
                QStringLiteral("brak bloku VHDR lub BODY"));
        requireRate(*f.voiceRate);
        require(*f.bodyStart + f.bodyLength <= in.size(), QStringLiteral("dane dźwięku poza końcem pliku"));
        return;
    }
    require(f.common.has_value() && f.soundStart.has_value(), QStringLiteral("brak bloku COMM lub SSND"));
    checkAiffSound(f, *f.soundStart, in.size(), false, SoundUse::Effect);
}

// --- VOC (effects only) --------------------------------------------------------------------------

// The loader's state between its calls of its block reader.
struct VocState {
    std::optional<quint32> rateCode;  // of the first block giving one, which every later one must repeat
    bool extended = false;            // the rate of the next 8-bit block comes from an extended block
    int sampleBytes = 0;              // of the last block of samples
    quint8 blockChannels = 0;         // as the last block of samples gives them
    quint8 extendedChannels = 0;      // as the last extended block gives them
    qint64 rate = 0;                  // in Hz, as the loader last computed it
};

// One call of the loader's block reader: blocks without samples are read through, and it stops
// at the end (returning nothing) or at a block of samples (returning how many bytes of them
// follow). Whatever makes the loader fail is refused here, wherever the loader meets it.
std::optional<qint64> nextVocSamples(Source& in, VocState& v) {
    for (;;) {
        if (in.left() < 1) {
            return std::nullopt;
        }
        const quint8 block = in.byte();
        if (block == 0) {
            return std::nullopt;
        }
        const std::optional<QByteArray> size = in.bytes(3);
        if (!size) {
            in.seek(in.size());
            return std::nullopt;
        }
        const quint32 length = quint32(quint8((*size)[0])) | quint32(quint8((*size)[1])) << 8 |
                               quint32(quint8((*size)[2])) << 16;
        const auto sameRate = [&v](quint32 code) {
            require(code != 0, QStringLiteral("kod częstotliwości VOC: 0"));
            require(!v.rateCode || *v.rateCode == code,
                    QStringLiteral("kody częstotliwości VOC różnią się między blokami"));
            v.rateCode = code;
        };
        switch (block) {
            case 1: {  // 8-bit sound
                const std::optional<QByteArray> fields = in.bytes(2);
                require(fields.has_value(), QStringLiteral("obcięty blok dźwięku VOC"));
                if (!v.extended) {
                    const quint8 code = quint8((*fields)[0]);
                    sameRate(code);
                    // The loader converts this rate to 16 bits: above that the conversion is undefined.
                    v.rate = 1000000 / (256 - code);
                    require(v.rate <= 0xffff, QStringLiteral("kod częstotliwości VOC: %1").arg(code));
                    v.blockChannels = 1;
                }
                require((*fields)[1] == 0, QStringLiteral("kompresja VOC: %1").arg(quint8((*fields)[1])));
                require(length >= 2, QStringLiteral("blok dźwięku VOC o długości %1 B").arg(length));
                v.extended = false;
                v.sampleBytes = 1;
                return length - 2;
            }
            case 9: {  // any sound
                const std::optional<QByteArray> fields = in.bytes(12);
                require(fields.has_value(), QStringLiteral("obcięty blok dźwięku VOC"));
                const quint32 rate = le32At(*fields, 0);
                sameRate(rate);
                requireRate(rate);
                v.rate = rate;
                const quint8 bits = quint8((*fields)[4]);
                require(bits == 8 || bits == 16, QStringLiteral("%1 bitów na próbkę").arg(bits));
                v.sampleBytes = bits / 8;
                v.blockChannels = quint8((*fields)[5]);
                requireChannels(v.blockChannels);
                require(length >= 12, QStringLiteral("blok dźwięku VOC o długości %1 B").arg(length));
                return length - 12;
            }
            case 2:  // more samples of the block before
                return length;
            case 3:  // its rate arithmetic can divide by zero
                throw Refused{damaged(QStringLiteral("blok ciszy VOC"))};
            case 8: {  // the rate and channels of the next block
                // The loader reads the four bytes it knows and goes on after them, whatever the
                // block's length says.
                v.extended = true;
                const std::optional<QByteArray> fields = in.bytes(4);
                require(fields.has_value(), QStringLiteral("obcięty blok rozszerzony VOC"));
                const quint16 code = le16At(*fields, 0);
                sameRate(code);
                require((*fields)[2] == 0, QStringLiteral("kompresja VOC: %1").arg(quint8((*fields)[2])));
                v.extendedChannels = (*fields)[3] ? 2 : 1;
                v.rate = 256000000 / (65536 - code) / v.extendedChannels;
                break;
            }
            case 4:  // a marker: two bytes, then as many as its length says
                require(2 + qint64(length) <= in.left(), QStringLiteral("blok VOC poza końcem pliku"));
                in.seek(in.pos() + 2 + length);
                break;
            default:  // text, loops and the rest are skipped
                require(qint64(length) <= in.left(), QStringLiteral("blok VOC poza końcem pliku"));
                in.seek(in.pos() + length);
                break;
        }
    }
}

// Walks the file as the loader does. It sizes its buffer by each block of samples it reads in its
// own loop; but when that loop meets a block with no samples, the loader's reader reads the next
// block itself and writes its samples past the end of the buffer.
void checkVoc(Source& in) {
    const std::optional<QByteArray> head = in.bytes(22);
    require(head && head->startsWith(QByteArray("Creative Voice File\x1a", 20)),
            QStringLiteral("nie jest to plik VOC"));
    const quint16 first = le16At(*head, 20);
    require(first <= in.size(), QStringLiteral("początek danych VOC poza końcem pliku"));
    in.seek(first);
    VocState v;
    std::optional<qint64> samples = nextVocSamples(in, v);
    require(samples && *samples > 0 && v.sampleBytes > 0, QStringLiteral("brak dźwięku w pliku VOC"));
    const quint8 channels = v.extendedChannels ? v.extendedChannels : v.blockChannels;
    v.extendedChannels = 0;
    for (;;) {
        require(*samples <= in.left(), QStringLiteral("blok VOC poza końcem pliku"));
        in.seek(in.pos() + *samples);
        if (*samples < v.sampleBytes) {
            break;  // less than one sample read ends the loading
        }
        samples = nextVocSamples(in, v);
        if (!samples || *samples == 0) {
            const std::optional<qint64> after = nextVocSamples(in, v);
            require(!after || *after == 0, QStringLiteral("pusty blok VOC, po którym są dane"));
            break;
        }
    }
    requireRate(quint32(std::min<qint64>(v.rate, 0xffffffff)));
    requireChannels(v.extendedChannels ? v.extendedChannels : channels);
}

// --- MIDI and the rest ---------------------------------------------------------------------------

void checkMidi(Source& in) {
    require(in.size() <= SoundFileCheck::kMaxMidiBytes,
            QStringLiteral("plik MIDI ma %1 MB, więcej niż mieści się w pamięci odtwarzacza")
                .arg(in.size() / (1024 * 1024)));
    const std::optional<QByteArray> head = in.bytes(14);
    require(head && head->startsWith("MThd"), QStringLiteral("brak nagłówka MIDI"));
    require(be32At(*head, 4) >= 6, QStringLiteral("nagłówek MIDI o długości %1 B").arg(be32At(*head, 4)));
    const quint16 tracks = quint16(quint8((*head)[10]) << 8 | quint8((*head)[11]));
    const quint16 division = quint16(quint8((*head)[12]) << 8 | quint8((*head)[13]));
    require(tracks > 0, QStringLiteral("plik MIDI bez ścieżek"));
    require(division != 0, QStringLiteral("podział ćwierćnuty MIDI: 0"));
}

// Returns fewer bytes when the file is shorter, so callers must compare or check the size before
// indexing. It leaves the position behind what it read.
QByteArray leadingBytes(Source& in, qint64 count) {
    in.seek(0);
    const qint64 n = std::min(count, in.size());
    return *in.bytes(n);
}

// --- FLAC ----------------------------------------------------------------------------------------

// The metadata blocks as the mixer's FLAC reader has them parsed before it plays: it holds what
// the stream-information block made when a later block fails, and makes it again for a second
// one, so any failure there is refused.
void checkFlac(Source& in) {
    in.seek(0);
    const std::optional<QByteArray> magic = in.bytes(4);
    require(magic && *magic == "fLaC", QStringLiteral("brak nagłówka FLAC"));
    bool first = true;
    bool seekTable = false;
    for (bool last = false; !last; first = false) {
        const std::optional<QByteArray> head = in.bytes(4);
        require(head.has_value(), QStringLiteral("metadane FLAC bez ostatniego bloku"));
        last = quint8((*head)[0]) & 0x80;
        const int type = quint8((*head)[0]) & 0x7f;
        const quint32 length = be32At(*head, 0) & 0xffffff;
        require(qint64(length) <= in.left(), QStringLiteral("blok metadanych FLAC poza końcem pliku"));
        const qint64 next = in.pos() + length;
        require(first == (type == 0), first ? QStringLiteral("pierwszy blok FLAC nie opisuje strumienia")
                                            : QStringLiteral("drugi blok opisu strumienia FLAC"));
        switch (type) {
            case 0: {  // stream information
                require(length == 34,
                        QStringLiteral("blok opisu strumienia FLAC o długości %1 B").arg(length));
                const QByteArray info = *in.bytes(34);
                requireRate(quint32(quint8(info[10])) << 12 | quint32(quint8(info[11])) << 4 |
                            quint32(quint8(info[12])) >> 4);
                break;
            }
            case 2:  // application: an identifier of four bytes first
                require(length >= 4, QStringLiteral("blok aplikacji FLAC o długości %1 B").arg(length));
                break;
            case 3:  // a second seek table fails to be allocated when it holds no point
                require(!seekTable, QStringLiteral("druga tablica wyszukiwania FLAC"));
                seekTable = true;
                break;
            case 4: {  // comments: the mixer copies each as a string, which an empty one is not
                if (length < 8) {
                    break;
                }
                qint64 left = length - 8;
                // A vendor string longer than the block leaves the reader four bytes short of it.
                const quint32 vendor = in.le32();
                require(vendor <= left, QStringLiteral("nazwa kodera FLAC o długości %1 B").arg(vendor));
                left -= vendor;
                in.seek(in.pos() + vendor);
                const quint32 comments = in.le32();
                require(comments <= 100000, QStringLiteral("komentarzy FLAC: %1").arg(comments));
                for (quint32 i = 0; i < comments && left >= 4; ++i) {
                    left -= 4;
                    const quint32 size = in.le32();
                    if (size > left) {
                        break;
                    }
                    require(size > 0, QStringLiteral("pusty komentarz FLAC"));
                    left -= size;
                    in.seek(in.pos() + size);
                }
                break;
            }
            default:
                break;
        }
        in.seek(next);
    }
}

// --- Modules -------------------------------------------------------------------------------------

// The module player tries its readers in turn, whatever the name says, and reads text tunes (ABC),
// MIDI, patches and WAV before most modules. A module is taken only when its content is the format
// its name gives (or, named otherwise, one of the formats the player reads), and when none of
// those other readers would take it first.
struct ModuleSignature {
    const char* extension;
    qint64 at;
    QByteArray bytes;
};

bool matchesAt(const QByteArray& head, qint64 at, const QByteArray& bytes) {
    return head.size() >= at + bytes.size() && head.mid(at, bytes.size()) == bytes;
}

bool isModMagic(const QByteArray& s) {
    if (s.size() < 4) {
        return false;
    }
    static const std::array<QByteArray, 8> named = {"M.K.", "M!K!", "M&K!", "N.T.",
                                                    "CD81", "OKTA", "16CN", "32CN"};
    if (std::find(named.begin(), named.end(), s) != named.end()) {
        return true;
    }
    const auto digit = [](char c, char from, char to) { return c >= from && c <= to; };
    return (s.startsWith("FLT") && digit(s[3], '4', '9')) || (s.startsWith("TDZ") && digit(s[3], '4', '9')) ||
           (digit(s[0], '2', '9') && s.mid(1) == "CHN") ||
           (digit(s[0], '1', '2') && digit(s[1], '0', '9') && s.mid(2) == "CH") ||
           (s[0] == '3' && digit(s[1], '0', '2') && s.mid(2) == "CH");
}

// Whether `head` (the file's first bytes) holds the signature of the format named by
// `extension` (any when empty).
bool hasModuleSignature(const QByteArray& head, const QString& extension) {
    static const std::vector<ModuleSignature> signatures = {
        {"669", 0, "if"},
        {"669", 0, "JN"},
        {"AMF", 0, "AMF"},
        {"AMF", 0, "ASYLUM Music Format V1.0"},
        {"AMS", 0, "Extreme"},
        {"AMS", 0, "AMShdr\x1a"},
        {"DBM", 0, "DBM0"},
        {"DSM", 8, "DSMF"},
        {"FAR", 0, "FAR\xfe"},
        {"IT", 0, "IMPM"},
        {"MED", 0, "MMD0"},
        {"MED", 0, "MMD1"},
        {"MED", 0, "MMD2"},
        {"MED", 0, "MMD3"},
        {"MDL", 0, "DMDL"},
        {"MTM", 0, "MTM"},
        {"OKT", 0, "OKTASONGCMOD"},
        {"PTM", 44, "PTMF"},
        {"S3M", 44, "SCRM"},
        {"STM", 20, "!Scream!"},
        {"STM", 20, "BMOD2STM"},
        {"ULT", 0, "MAS_UTrack_V00"},
        {"UMX", 0, QByteArray("\xc1\x83\x2a\x9e", 4)},
        {"XM", 0, "Extended Module:"},
    };
    for (const ModuleSignature& s : signatures) {
        if ((extension.isEmpty() || extension == QLatin1String(s.extension)) &&
            matchesAt(head, s.at, s.bytes)) {
            return true;
        }
    }
    // Protracker and its kin: a tag after the 31 samples' headers.
    const bool modName = extension == u"MOD" || extension == u"NST" || extension == u"WOW";
    return (extension.isEmpty() || modName) && isModMagic(head.mid(1080, 4));
}

// The text-tune reader's test: it reads lines of up to 127 bytes (without their newline) and takes the file
// at a "K:" field met before anything that is not text. Bytes above 127 count as letters, as some locales
// have them.
bool textTuneReaderTakes(Source& in) {
    const auto letter = [](int c) { return c >= 0x80 || std::isalpha(c); };
    const auto space = [](int c) { return c < 0x80 && std::isspace(c); };
    const auto valid = [&](int c) {
        return letter(c) || space(c) || (c >= '0' && c <= '9') || c == '%' || c == ':';
    };
    in.seek(0);
    QByteArray buffer;
    qint64 bufferAt = 0;
    const auto at = [&](qint64 pos) {
        if (pos < bufferAt || pos >= bufferAt + buffer.size()) {
            bufferAt = pos;
            in.seek(pos);
            buffer = *in.bytes(std::min<qint64>(64 * 1024, in.size() - pos));
        }
        return quint8(buffer[pos - bufferAt]);
    };
    const qint64 size = in.size();
    qint64 pos = 0;
    bool tagged = false;
    std::array<int, 3> id{};
    while (pos < size) {
        int n = 0;
        id = {0, 0, 0};
        while (n < 127 && pos < size) {
            int c = at(pos++);
            if (c == '\r' && pos < size && at(pos) == '\n') {
                c = '\n';
                ++pos;
            }
            if (c == 0xff || c == '\n') {
                break;  // a byte 0xff reads as the end of the file; the line holds no newline
            }
            if (n < 3) {
                id[size_t(n)] = c;
            }
            ++n;
        }
        if (id[0] == 0) {
            if (!tagged && pos < 120) {
                return false;
            }
            continue;
        }
        if (!valid(id[0]) || !valid(id[1])) {
            return false;
        }
        const bool field = id[1] == ':' && (letter(id[2]) || space(id[2]));
        if (id[0] == 'K' && field) {
            return true;
        }
        tagged = tagged || (id[0] >= 'A' && id[0] <= 'Z' && field);
    }
    return false;
}

void checkModule(Source& in, const QString& extension) {
    require(in.size() <= SoundFileCheck::kMaxModuleBytes,
            QStringLiteral("plik modułu ma %1 MB, więcej niż mieści się w pamięci odtwarzacza")
                .arg(in.size() / (1024 * 1024)));
    const QByteArray head = leadingBytes(in, 1084);
    const QString unknown = QStringLiteral("nieznany format modułu");
    if (!hasModuleSignature(head, extension)) {
        throw Refused{extension.isEmpty() ? unknown : QStringLiteral("nie jest to moduł %1").arg(extension)};
    }
    // Packed modules are unpacked into what no check has seen; the other readers come first.
    for (const char* other : {"ziRCONia", "PP20", "MThd", "GF1PATCH110", "RIFF"}) {
        if (head.startsWith(other) && !(qstrcmp(other, "RIFF") == 0 && matchesAt(head, 8, "DSMF"))) {
            throw Refused{unknown};
        }
    }
    if (textTuneReaderTakes(in)) {
        throw Refused{unknown};
    }
}

// The signature alone is not enough: the version must be 1000 or 2000 and the last 8 of the 32
// bytes zero.
bool isApeHeader(const QByteArray& b) {
    if (b.size() < 32 || !b.startsWith("APETAGEX")) {
        return false;
    }
    const quint32 version = le32At(b, 8);
    return (version == 1000 || version == 2000) && b.mid(24, 8) == QByteArray(8, '\0');
}

// The size a Lyrics3v2 footer gives in its first six bytes, read as strtol reads decimal digits
// (the marker after them ends the number).
qint64 lyricsSize(const QByteArray& digits) {
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    qsizetype at = 0;
    while (at < digits.size() && space(digits[at])) {
        ++at;
    }
    const bool negative = at < digits.size() && digits[at] == '-';
    if (at < digits.size() && (digits[at] == '-' || digits[at] == '+')) {
        ++at;
    }
    qint64 size = 0;
    for (; at < digits.size() && digits[at] >= '0' && digits[at] <= '9'; ++at) {
        size = size * 10 + (digits[at] - '0');
    }
    return negative ? -size : size;
}

// The tags the mixer's reader takes off the end of an MP3 file, as it takes them: an ID3v1 tag,
// then a Lyrics3 tag, then whatever is at the new end. A tag it fails on fails the whole file,
// and by then it may hold the texts of the tags read before, which it never frees; so does a
// file of nothing but tags. A MusicMatch tag, which it measures from offsets of its own, is
// refused wherever it ends, and so is an APE tag.
void checkMp3TagsAtTheEnd(Source& in) {
    qint64 length = in.size();
    // `count` bytes from `back` bytes before the end (`back` at most the length).
    const auto last = [&](qint64 back, qint64 count) {
        in.seek(length - back);
        return *in.bytes(std::min(back, count));
    };
    const auto otherTagsAtTheEnd = [&] {
        require(length < 68 || !last(48, 48).startsWith("Brava Software Inc.             "),
                QStringLiteral("znacznik MusicMatch"));
        require(length < 32 || !isApeHeader(last(32, 32)), QStringLiteral("znacznik APE"));
    };
    otherTagsAtTheEnd();
    if (length >= 128 && last(128, 3) == "TAG") {
        length -= 128;
    }
    const QString lyrics = QStringLiteral("znacznik Lyrics3");
    if (length >= 15) {
        const QByteArray footer = last(15, 15);
        if (footer.mid(6) == "LYRICS200") {
            const qint64 size = lyricsSize(footer.left(6)) + 15;
            require(size >= 15 && size < length && last(size, 11) == "LYRICSBEGIN", lyrics);
            length -= size;
        } else if (footer.mid(6) == "LYRICSEND") {
            require(length >= 20, lyrics);
            const QByteArray searched = last(std::min<qint64>(length, 5120), 5120).chopped(9);
            const qsizetype begin = searched.indexOf("LYRICSBEGIN");
            require(begin >= 0, lyrics);
            length -= searched.size() - begin + 9;
        }
    }
    otherTagsAtTheEnd();
    require(length > 0, QStringLiteral("same znaczniki, bez dźwięku"));
}

// The mixer reads an MP3 file's tags itself before the decoder sees it.
void checkMp3(Source& in) {
    in.seek(0);
    const QByteArray head = *in.bytes(std::min<qint64>(128, in.size()));
    if (isId3v2(head) && id3v2Length(head) < in.size()) {
        checkId3v2Frames(in);
    }
    // Its APE reader writes past its buffer for some item lengths: an APE tag at the start, at
    // the end or before a closing ID3v1 tag is refused.
    bool ape = isApeHeader(head);
    for (const qint64 back : {qint64(32), qint64(128 + 32)}) {
        if (in.size() >= back) {
            in.seek(in.size() - back);
            ape = ape || isApeHeader(*in.bytes(32));
        }
    }
    require(!ape, QStringLiteral("znacznik APE"));
    checkMp3TagsAtTheEnd(in);
}

// --- Choosing the loader -------------------------------------------------------------------------

// Mix_LoadMUS: the name's extension first.
QString extensionOf(const QString& fileName) {
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

std::optional<SoundFormat> formatByExtension(const QString& fileName) {
    const QString ext = extensionOf(fileName);
    if (ext.isEmpty()) {
        return std::nullopt;
    }
    if (ext == u"WAV") {
        return SoundFormat::Wave;
    }
    if (ext == u"MID" || ext == u"MIDI" || ext == u"KAR") {
        return SoundFormat::Midi;
    }
    if (ext == u"OGG") {
        return SoundFormat::Ogg;
    }
    if (ext == u"OPUS") {
        return SoundFormat::Opus;
    }
    if (ext == u"FLAC") {
        return SoundFormat::Flac;
    }
    if (ext == u"MPG" || ext == u"MPEG" || ext == u"MP3" || ext == u"MAD") {
        return SoundFormat::Mp3;
    }
    static const QStringList modules = {
        QStringLiteral("669"), QStringLiteral("AMF"), QStringLiteral("AMS"), QStringLiteral("DBM"),
        QStringLiteral("DSM"), QStringLiteral("FAR"), QStringLiteral("GDM"), QStringLiteral("IT"),
        QStringLiteral("MED"), QStringLiteral("MDL"), QStringLiteral("MOD"), QStringLiteral("MOL"),
        QStringLiteral("MTM"), QStringLiteral("NST"), QStringLiteral("OKT"), QStringLiteral("PTM"),
        QStringLiteral("S3M"), QStringLiteral("STM"), QStringLiteral("ULT"), QStringLiteral("UMX"),
        QStringLiteral("WOW"), QStringLiteral("XM")};
    if (modules.contains(ext)) {
        return SoundFormat::Module;
    }
    return std::nullopt;
}

// detect_music_type: the first twelve bytes (and, for Ogg, the first packet's name).
std::optional<SoundFormat> formatByContent(Source& in) {
    const std::optional<QByteArray> magic = in.bytes(12);
    if (!magic) {
        return std::nullopt;
    }
    // FORM is reported as Wave here; checkMusic changes it to Aiff once it has seen the first four
    // bytes.
    if ((magic->startsWith("RIFF") && magic->mid(8, 4) == "WAVE") || magic->startsWith("FORM")) {
        return SoundFormat::Wave;
    }
    if (magic->startsWith("OggS")) {
        // An Ogg page header with a single segment takes 28 bytes, so the first packet starts
        // here.
        in.seek(28);
        const std::optional<QByteArray> packet = in.bytes(8);
        return packet && *packet == "OpusHead" ? SoundFormat::Opus : SoundFormat::Ogg;
    }
    if (magic->startsWith("fLaC")) {
        return SoundFormat::Flac;
    }
    if (magic->startsWith("MThd")) {
        return SoundFormat::Midi;
    }
    // Without a tag, an MP3 file starts with a frame header. The mask ignores the version and
    // checksum bits and compares the sync and layer bits: FB and F3 both give E2 and match, while
    // FD gives E4 and does not.
    if (magic->startsWith("ID3") || (quint8((*magic)[0]) == 0xff && (quint8((*magic)[1]) & 0xe6) == 0xe2)) {
        return SoundFormat::Mp3;
    }
    return SoundFormat::Module;
}

void checkMusic(Source& in, const QString& fileName, SoundVerdict& verdict) {
    verdict.format = formatByExtension(fileName);
    const bool byName = verdict.format.has_value();
    if (!verdict.format) {
        verdict.format = formatByContent(in);
        if (!verdict.format) {
            throw Refused{QStringLiteral("plik jest za krótki na dźwięk")};
        }
    }
    const QByteArray magic = leadingBytes(in, 4);
    in.seek(4);
    switch (*verdict.format) {
        case SoundFormat::Wave:
            if (magic == "RIFF" || magic == "WAVE") {
                checkWaveMusic(in);
            } else if (magic == "FORM") {
                verdict.format = SoundFormat::Aiff;
                checkAiffMusic(in);
            } else {
                throw Refused{QStringLiteral("nie jest to plik WAV")};
            }
            break;
        case SoundFormat::Midi:
            in.seek(0);
            checkMidi(in);
            break;
        case SoundFormat::Ogg:
        case SoundFormat::Opus:
            require(magic == "OggS", QStringLiteral("brak nagłówka Ogg"));
            break;
        case SoundFormat::Flac:
            checkFlac(in);
            break;
        case SoundFormat::Mp3:
            in.seek(0);
            checkMp3(in);
            break;
        case SoundFormat::Module:
            checkModule(in, byName ? extensionOf(fileName) : QString());
            break;
        case SoundFormat::Aiff:
        case SoundFormat::Voc:
            break;
    }
}

void checkEffect(Source& in, SoundVerdict& verdict) {
    const QByteArray magic = leadingBytes(in, 4);
    require(magic.size() == 4, QStringLiteral("plik jest za krótki na dźwięk"));
    if (magic == "RIFF" || magic == "WAVE") {
        verdict.format = SoundFormat::Wave;
        const QByteArray head = leadingBytes(in, 12);
        require(magic == "WAVE" || head.mid(8, 4) == "WAVE", QStringLiteral("nie jest to plik WAV"));
        // A file without its RIFF header has its chunks right after the WAVE tag.
        checkWaveEffect(in, magic == "WAVE" ? 4 : 12);
        return;
    }
    if (magic == "FORM") {
        verdict.format = SoundFormat::Aiff;
        checkAiffEffect(in);
        return;
    }
    if (magic == "Crea") {
        verdict.format = SoundFormat::Voc;
        in.seek(0);
        checkVoc(in);
        return;
    }
    // Anything else is decoded whole by a music loader chosen by content alone.
    in.seek(0);
    verdict.format = formatByContent(in);
    require(verdict.format.has_value(), QStringLiteral("plik jest za krótki na dźwięk"));
    in.seek(0);
    switch (*verdict.format) {
        case SoundFormat::Midi:
        case SoundFormat::Module:
            // An effect is decoded whole before it plays, and a song can last for hours.
            throw Refused{QStringLiteral("ten format nadaje się tylko do muzyki")};
        case SoundFormat::Mp3:
            checkMp3(in);
            break;
        case SoundFormat::Flac:
            checkFlac(in);
            break;
        default:
            break;
    }
}

}  // namespace

// The Source keeps a reference to `file`, which must therefore stay open during the call. A format
// may already be set when a refusal is recorded, so its presence alone does not mean that the file
// was accepted.
SoundVerdict SoundFileCheck::check(QIODevice& file, const QString& fileName, SoundUse use) {
    Source in(file);
    SoundVerdict verdict;
    try {
        if (use == SoundUse::Music) {
            checkMusic(in, fileName, verdict);
        } else {
            checkEffect(in, verdict);
        }
    } catch (const Refused& refused) {
        verdict.refusal = refused.why;
    }
    return verdict;
}

}  // namespace quellmar
