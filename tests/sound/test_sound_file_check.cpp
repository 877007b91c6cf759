/*
 * Builds sound files byte by byte and checks the verdict that SoundFileCheck::check gives each of
 * them as music and as an effect. Small pure functions encode numbers, wrap them in chunks, blocks
 * or tags, and assemble whole files; several take a declared length or count apart from the real
 * content, so a header can lie while the rest stays well formed. The table in cases() feeds these
 * files to one parameterized test through an in-memory buffer. Later tests compare exact refusal
 * texts and chosen formats, then check files on disk, including sparse ones at the size limits.
 * The constants are initialized from top to bottom, so each must stand below the constants it
 * uses.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <optional>

#include "sound/SoundFileCheck.h"

namespace quellmar {
namespace {

// --- Building files ------------------------------------------------------------------------------

QByteArray le16(quint16 v) {
    // The buffer must have exactly the width of the number, since the conversion writes straight
    // into it. The result does not depend on the machine: 0x1129 becomes the bytes 29 11 on either
    // byte order.
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
QByteArray be16(quint16 v) {
    // The big-endian pair serves AIFF, MIDI, FLAC and ID3 fields: 0x1129 becomes 11 29 here.
    // Mixing the two families up would damage a field that the case does not mean to damage.
    QByteArray b(2, '\0');
    qToBigEndian(v, b.data());
    return b;
}
QByteArray be32(quint32 v) {
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// A chunk whose length field says `declared` (its real length when absent).
QByteArray chunk(const char* id, const QByteArray& body, std::optional<quint32> declared = std::nullopt) {
    // Exactly four characters of the id are taken, so a short one needs its trailing space, as in
    // "fmt ". No padding byte follows a body of odd length; such a body is best kept for the last
    // chunk of a file.
    return QByteArray(id, 4) + le32(declared.value_or(quint32(body.size()))) + body;
}

QByteArray riff(const QByteArray& chunks) {
    // The size field counts the form type "WAVE" but not itself or "RIFF", hence the 4. For plain
    // 16-bit mono the chunks take 24 + 408 = 432 bytes, so it says 436 and the file is 444 bytes
    // long.
    return "RIFF" + le32(quint32(chunks.size() + 4)) + "WAVE" + chunks;
}

QByteArray fmt(quint16 encoding, quint16 channels, quint32 rate, quint16 align, quint16 bits) {
    // Gives the 16 bytes of the basic format body; ADPCM and extensible formats append their own
    // fields. The byte rate is derived, 8000 * 2 = 16000 for the plain case, so it follows
    // whatever rate and alignment a case passes, zero included.
    return le16(encoding) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

// The sound baseline that many rows share: mono, 8000 Hz, 2 bytes per frame. Rows that damage
// something else rely on it being accepted.
const QByteArray kPcm16Mono = fmt(1, 1, 8000, 2, 16);
// At 2 bytes per frame these are 200 frames, numbered 0 to 199. The sampler rows depend on that: a
// loop from 10 to 99 lies inside the data, one that ends at 200 lies just past it.
const QByteArray kSamples(400, '\x10');

QByteArray wave(const QByteArray& format, const QByteArray& more = {}) {
    // Extra chunks go after the samples, so a reader that stops at the data chunk does not meet
    // them. That is why a row can differ between music and effect with the same bytes.
    return riff(chunk("fmt ", format) + chunk("data", kSamples) + more);
}

// MS ADPCM: 7 coefficient pairs after the samples per block.
QByteArray msAdpcm(quint16 samplesPerBlock) {
    // The 32 counts the extra bytes that follow it: 2 for the samples per block, 2 for the number
    // of pairs and 7 * 4 for the pairs. A mono block of 256 bytes has a 7-byte header that already
    // holds 2 samples, and 2 samples in each remaining byte: 2 + 249 * 2 = 500. So 500 fits
    // exactly and 600 is too many.
    QByteArray f = fmt(2, 1, 8000, 256, 4) + le16(32) + le16(samplesPerBlock) + le16(7);
    for (int i = 0; i < 7; ++i) {
        // The loop must run as often as the count written above says, or the extra size of 32
        // would be wrong in the rows meant to be valid.
        f += le16(256) + le16(0);
    }
    return f;
}

QByteArray imaAdpcm(quint16 samplesPerBlock) {
    // Only the samples per block follow, so the extra size is 2. A mono block of 256 bytes has a
    // 4-byte header holding 1 sample, then 2 samples per byte: 1 + 252 * 2 = 505. The table uses
    // 505 as the largest valid value and 506 as the first one too large.
    return fmt(0x11, 1, 8000, 256, 4) + le16(2) + le16(samplesPerBlock);
}

QByteArray listInfo(const QByteArray& entries) {
    // Each entry is passed in ready-made as id, little-endian length and text, so a row can cut an
    // entry anywhere or leave out its NUL.
    return "INFO" + entries;
}

QByteArray sampler(quint32 loopCount, const QList<std::pair<quint32, quint32>>& loops) {
    // The header is 28 + 4 + 4 = 36 bytes. The loop count is written as given and not taken from
    // the list, which lets a row claim 1000000 loops while holding one.
    QByteArray s = QByteArray(28, '\0') + le32(loopCount) + le32(0);
    for (const auto& [start, end] : loops) {
        // A loop takes 24 bytes, with its start and end as the third and fourth numbers. Both are
        // frame numbers, not byte offsets.
        s += le32(0) + le32(0) + le32(start) + le32(end) + le32(0) + le32(0);
    }
    return s;
}

// ID3 sizes carry 7 bits in each byte, highest first, so that no size byte can look like the start
// of an MPEG frame. For example 300 = 2 * 128 + 44 becomes 00 00 02 2c. Bits above the 28th are
// lost, which is far beyond the tags built here.
QByteArray synchsafe(quint32 n) {
    QByteArray b;
    for (const int shift : {21, 14, 7, 0}) {
        b += char((n >> shift) & 0x7f);
    }
    return b;
}

// An ID3v2.3 tag holding one frame; `declared` is the size the frame's header gives.
QByteArray id3Tag(const char* frame, quint32 declared, const QByteArray& content) {
    // The frame's size is a plain big-endian number in version 2.3, while the tag's size is
    // synchsafe. The tag always counts the real body: a title that declares 3000000 bytes over 100
    // real ones still sits in a tag of 10 + 100 = 110 bytes, so the frame's own size is the only
    // lie.
    const QByteArray body = QByteArray(frame, 4) + be32(declared) + QByteArray(2, '\0') + content;
    return "ID3" + QByteArray("\x03\x00\x00", 3) + synchsafe(quint32(body.size())) + body;
}

// Silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz).
QByteArray mp3Frames(int count) {
    // Such a frame is 144 * 128000 / 44100 = 417 bytes long, rounded down: 4 of header and 413 of
    // zeros. The length has to be exact, because a reader looks for the next frame header right
    // where the previous frame ends.
    return (QByteArray("\xff\xfb\x90\x64", 4) + QByteArray(413, '\0')).repeated(count);
}

// An MP3 file with a title, and the tags that may end one.
const QByteArray kTitled = id3Tag("TIT2", 6, QByteArray("\0Title", 6)) + mp3Frames(8);
// This older kind of lyrics tag has no size field; a reader finds its start only by searching back
// for the opening mark. The rows without that mark test exactly this search.
const QByteArray kLyrics = "LYRICSBEGINla la laLYRICSEND";
// The tag has a fixed length of 3 + 30 + 95 = 128 bytes and is recognized by its place at the very
// end of a file, so it must come last in any row that uses it.
const QByteArray kId3v1 = "TAG" + QByteArray("Song").leftJustified(30, '\0') + QByteArray(95, '\0');
// The footer is 32 bytes: the mark, four numbers and 8 reserved bytes. Its size field counts the
// footer itself, so 32 with an item count of 0 describes an empty tag.
const QByteArray kApeFooter = "APETAGEX" + le32(2000) + le32(32) + le32(0) + le32(0) + QByteArray(8, '\0');

// Lyrics3v2: the size before its end mark counts from its beginning mark, off by `error`.
QByteArray lyrics3v2(int error) {
    // The fields are 11 + 8 + 2 = 21 bytes long, so an error of 0 writes "000021" and an error of
    // 1 writes "000022", one byte before the real beginning. The number is padded to six digits
    // because the format gives it a fixed width.
    const QByteArray fields = "LYRICSBEGININD00002" + QByteArray("10");
    return fields + QByteArray::number(fields.size() + error).rightJustified(6, '0') + "LYRICS200";
}

// The 80-bit rate of AIFF.
QByteArray extendedRate(quint32 rate) {
    // The format is a sign and exponent in 16 bits, biased by 16383, then a 64-bit mantissa whose
    // top bit is written out. For 8000 the highest set bit is 12, giving the exponent 16395 (40
    // 0b) and a mantissa that starts with fa.
    int exponent = 31;
    while (exponent > 0 && !(rate & (1u << exponent))) {
        --exponent;
    }
    // Shifting by 63 - exponent moves the highest set bit to the top. A rate of 0 has no such bit;
    // the search then ends at exponent 0, and both parts are written as zero, the format's form of
    // zero.
    const quint64 mantissa = rate == 0 ? 0 : quint64(rate) << (63 - exponent);
    QByteArray b = be16(quint16(rate == 0 ? 0 : 16383 + exponent));
    for (int i = 7; i >= 0; --i) {
        b += char((mantissa >> (8 * i)) & 0xff);
    }
    return b;
}

QByteArray aiffChunk(const char* id, const QByteArray& body, std::optional<quint32> declared = std::nullopt) {
    // AIFF uses the same chunk layout as WAV but with big-endian lengths, so the WAV helper cannot
    // stand in for it. Here too no padding byte is added.
    return QByteArray(id, 4) + be32(declared.value_or(quint32(body.size()))) + body;
}

QByteArray aiff(quint16 channels, quint32 rate, quint32 frames, const QByteArray& more = {}) {
    // These are 2 + 4 + 2 + 10 = 18 bytes, the full length of a common chunk. The sample size is
    // fixed at 16 bits.
    const QByteArray common = be16(channels) + be32(frames) + be16(16) + extendedRate(rate);
    // The two zeros are the sound's offset and block size, and the samples start after them. Two
    // bytes per frame is right for one channel, whatever channel count the caller writes in the
    // header. With 200 frames the whole file is 454 bytes, so cutting it to 300 ends inside the
    // samples.
    const QByteArray sound = be32(0) + be32(0) + QByteArray(int(frames) * 2, '\x01');
    const QByteArray chunks = aiffChunk("COMM", common) + aiffChunk("SSND", sound) + more;
    return "FORM" + be32(quint32(chunks.size() + 4)) + "AIFF" + chunks;
}

QByteArray vocBlock(quint8 type, const QByteArray& body) {
    // The length has only 24 bits, lowest byte first, so a body must stay below 16 MB. It covers
    // the body alone, not the type byte and the length.
    const quint32 n = quint32(body.size());
    return QByteArray(1, char(type)) + char(n & 0xff) + char((n >> 8) & 0xff) + char((n >> 16) & 0xff) + body;
}

QByteArray voc(const QByteArray& blocks) {
    // The text and its end byte make 20 bytes, and three 16-bit numbers bring the header to 26,
    // which is the offset written first. The last number is a checksum of the version: the
    // complement of 0x010a plus 0x1234, cut to 16 bits, is 0x1129. The closing zero byte is the
    // end mark, so anything a row appends to the result lies after the end.
    return QByteArray("Creative Voice File\x1a", 20) + le16(26) + le16(0x010a) + le16(0x1129) + blocks + '\0';
}

// The rate is stored as 256 - 1000000 / rate, so 256 - 125 = 131 (0x83) means 8000 Hz; the rows
// that write \x83 themselves use the same rate. The zero after it chooses plain 8-bit samples,
// where 0x80 is silence.
const QByteArray kVocSound = vocBlock(1, QByteArray(1, char(256 - 125)) + '\0' + QByteArray(300, '\x80'));

// A FLAC metadata block; `declared` is the length its header gives.
QByteArray flacBlock(bool last, quint8 type, const QByteArray& body,
                     std::optional<quint32> declared = std::nullopt) {
    // The length is 24 bits, highest byte first, the reverse of a VOC block. The top bit of the
    // first byte marks the last metadata block and the other seven give the type, so a type has to
    // stay below 128.
    const quint32 n = declared.value_or(quint32(body.size()));
    return QByteArray(1, char((last ? 0x80 : 0) | type)) + char((n >> 16) & 0xff) + char((n >> 8) & 0xff) +
           char(n & 0xff) + body;
}

// 16-bit stereo at `rate`: block sizes, frame sizes, rate, channels, bits, samples, MD5.
QByteArray streamInfo(quint32 rate) {
    // Four fields share 64 bits: 20 for the rate, 3 for the channels minus one, 5 for the bits per
    // sample minus one, and 36 for the number of samples. So 1 means stereo, 15 means 16 bits, and
    // the sound claims 4096 samples. The rate must fit in 20 bits, as 44100 does.
    const quint64 packed = quint64(rate) << 44 | quint64(1) << 41 | quint64(15) << 36 | 4096;
    QByteArray b = be16(4096) + be16(4096) + QByteArray(6, '\0');
    for (int i = 7; i >= 0; --i) {
        b += char((packed >> (8 * i)) & 0xff);
    }
    // The 16 bytes of MD5 bring the body to 4 + 6 + 8 + 16 = 34 bytes, its fixed length; the row
    // with 39 bytes adds 5 to it.
    return b + QByteArray(16, '\0');
}

QByteArray flac(const QByteArray& blocks) {
    // After the metadata comes only the beginning of an audio frame followed by zeros. The rows
    // built with this are about the metadata blocks, so no decodable sound is needed.
    return "fLaC" + blocks + QByteArray("\xff\xf8\x69\x18", 4) + QByteArray(60, '\0');
}

// Comments: a vendor string, then each comment behind its length.
QByteArray flacComments(const QList<QByteArray>& comments) {
    // These lengths are little-endian, unlike the rest of FLAC, because the block takes over the
    // comment layout of Vorbis. Cutting 3 bytes off the result leaves the last comment shorter
    // than its length says, while the block around it still gets its real size.
    QByteArray b = le32(4) + "test" + le32(quint32(comments.size()));
    for (const QByteArray& c : comments) {
        b += le32(quint32(c.size())) + c;
    }
    return b;
}

// It is marked as not the last block, so a row must put at least one more block after it; the row
// without a last-block mark shows what happens when none closes the list.
const QByteArray kFlacInfo = flacBlock(false, 0, streamInfo(44100));

// Module headers holding their format's signature and nothing else.
QByteArray s3m() {
    // Each replacement has the same length as what it replaces, which keeps "SCRM" at offset 44.
    // Rows that overwrite the title with text must do the same to remain recognizable as this
    // module.
    QByteArray b(400, '\0');
    b.replace(0, 4, "Song");
    b[28] = '\x1a';
    b[29] = 16;
    b.replace(44, 4, "SCRM");
    return b;
}
QByteArray protracker() {
    // The signature stands at offset 1080, so the buffer has to reach past it; 1200 bytes leave
    // room for it and some of what follows.
    QByteArray b(1200, '\0');
    b.replace(1080, 4, "M.K.");
    return b;
}
QByteArray xm() {
    // This signature stands at the very start, so the content is recognized without any field
    // further in.
    return "Extended Module: Song" + QByteArray(400, '\0');
}

QByteArray midi(quint16 tracks, quint16 division) {
    // The track's 4 bytes are a zero delay and the end-of-track event, the shortest valid track.
    // The header is 14 bytes and a track 12, so one track makes 26 bytes. With 0 tracks only the
    // header is left, and the count in it stays true.
    const QByteArray track = "MTrk" + be32(4) + QByteArray("\x00\xff\x2f\x00", 4);
    return "MThd" + be32(6) + be16(1) + be16(tracks) + be16(division) + track.repeated(tracks);
}

// The content and the name are passed separately, so a row can pair any bytes with any extension
// without a file on disk.
SoundVerdict check(const QByteArray& bytes, const QString& name, SoundUse use) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return SoundFileCheck::check(buffer, name, use);
}

SoundVerdict checkFile(const QString& path, SoundUse use) {
    QFile file(path);
    // The function returns a value, so a fatal ASSERT cannot be used here. If the file does not
    // open, the failure is recorded with its path and the check still runs on the closed file.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return SoundFileCheck::check(file, path, use);
}

// --- Damaged headers -----------------------------------------------------------------------------

enum class Expect { Accepted, Refused };

// One row of the table: a file and the verdict expected for each use. The two expectations are
// separate because the mixer loads music and effects with different loaders, which may accept
// different files.
struct Case {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    QByteArray bytes;
    QString fileName;
    Expect asMusic;
    Expect asEffect;
};

// Without this operator GoogleTest would print a failing row as a dump of the struct's raw bytes.
// It stands in the namespace of Case so that argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

const QString kWav = QStringLiteral("music.wav");
// Short names keep a row of the table narrow; the column for music comes first, then the one for
// effects.
constexpr Expect A = Expect::Accepted;
constexpr Expect R = Expect::Refused;

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. Damaged rows mostly stand beside an accepted neighbour that differs in one detail;
// keep such pairs together, since the accepted one shows that the refusal comes from that detail.
const std::vector<Case>& cases() {
    // Some numbers are tied to the bytes beside them. A UTF-16 title of 13 bytes is one encoding
    // byte and six 2-byte characters, so 14 leaves an odd 13 bytes of text. In the VOC extended
    // block, 65536 - 256000000 / 22050 codes 22050 Hz; it is accepted before the first sound but
    // refused once a sound at 8000 Hz has been read.
    static const std::vector<Case> all = {
        // The layout of the samples: every field the loaders divide by or size buffers with.
        {"Pcm16Mono", wave(kPcm16Mono), kWav, A, A},
        {"Pcm8Stereo", wave(fmt(1, 2, 22050, 2, 8)), kWav, A, A},
        {"ZeroChannels", wave(fmt(1, 0, 44100, 2, 16)), kWav, R, R},
        {"ChannelsWrappingToZeroInAByte", wave(fmt(1, 256, 44100, 512, 16)), kWav, R, R},
        {"NineChannels", wave(fmt(1, 9, 44100, 18, 16)), kWav, R, R},
        {"ZeroRate", wave(fmt(1, 1, 0, 2, 16)), kWav, R, R},
        {"RateOfFourMegahertz", wave(fmt(1, 1, 4000000, 2, 16)), kWav, R, R},
        {"ZeroBlockAlign", wave(fmt(1, 1, 8000, 0, 16)), kWav, R, R},
        {"BlockAlignNotChannelsTimesBytes", wave(fmt(1, 2, 8000, 3, 16)), kWav, R, R},
        {"TwelveBitSamples", wave(fmt(1, 1, 8000, 2, 12)), kWav, R, R},
        {"FloatOf64Bits", wave(fmt(3, 1, 8000, 8, 64)), kWav, R, R},
        {"FloatOf32Bits", wave(fmt(3, 1, 8000, 4, 32)), kWav, A, A},
        {"MuLaw", wave(fmt(7, 1, 8000, 1, 8)), kWav, A, A},
        // Chunk sizes.
        {"FormatChunkOf14Bytes", riff(chunk("fmt ", kPcm16Mono.left(14)) + chunk("data", kSamples)), kWav, R,
         R},
        {"FormatChunkClaiming4GB", riff(chunk("fmt ", kPcm16Mono, 0xfffffff0u) + chunk("data", kSamples)),
         kWav, R, R},
        {"ExtensibleFormatOf18Bytes", wave(fmt(0xfffe, 1, 8000, 2, 16) + le16(0)), kWav, R, R},
        {"DataPastTheEnd", riff(chunk("fmt ", kPcm16Mono) + chunk("data", kSamples, 0x7fffffffu)), kWav, R,
         R},
        {"NoDataChunk", riff(chunk("fmt ", kPcm16Mono)), kWav, R, R},
        {"NoFormatChunk", riff(chunk("data", kSamples)), kWav, R, R},
        {"SecondFormatChunkWithZeroChannelsAfterTheData",
         wave(kPcm16Mono, chunk("fmt ", fmt(1, 0, 8000, 2, 16))), kWav, R, A},
        // ADPCM keeps its own per-block fields; only the effect loader decodes it.
        {"MsAdpcm", wave(msAdpcm(500)), kWav, R, A},
        {"MsAdpcmWithZeroSamplesPerBlock", wave(msAdpcm(0)), kWav, R, R},
        {"MsAdpcmWithMoreSamplesThanItsBlockHolds", wave(msAdpcm(600)), kWav, R, R},
        {"ImaAdpcm", wave(imaAdpcm(505)), kWav, R, A},
        {"ImaAdpcmWithZeroSamplesPerBlock", wave(imaAdpcm(0)), kWav, R, R},
        {"ImaAdpcmWithMoreSamplesThanItsBlockHolds", wave(imaAdpcm(506)), kWav, R, R},
        // Chunks the music loader reads whole and indexes into; the effect loader skips them.
        {"ListInfoWithATitle",
         wave(kPcm16Mono, chunk("LIST", listInfo("INAM" + le32(6) + QByteArray("Title\0", 6)))), kWav, A, A},
        {"ListOfTwoBytes", wave(kPcm16Mono, chunk("LIST", "IN")), kWav, R, A},
        {"ListClaiming4GB", wave(kPcm16Mono, chunk("LIST", listInfo({}), 0xfffffff0u)), kWav, R, A},
        {"ListTitleWithoutItsNul", wave(kPcm16Mono, chunk("LIST", listInfo("INAM" + le32(6) + "Titles"))),
         kWav, R, A},
        {"ListTitleLengthCutOff", wave(kPcm16Mono, chunk("LIST", listInfo("INAM" + QByteArray("\x06", 1)))),
         kWav, R, A},
        {"SamplerLoopInsideTheData", wave(kPcm16Mono, chunk("smpl", sampler(1, {{10, 99}}))), kWav, A, A},
        {"SamplerWithMoreLoopsThanItHolds", wave(kPcm16Mono, chunk("smpl", sampler(1000000, {{10, 99}}))),
         kWav, R, A},
        {"SamplerLoopPastTheData", wave(kPcm16Mono, chunk("smpl", sampler(1, {{10, 200}}))), kWav, R, A},
        {"SamplerLoopEndingAtTheLastFrame", wave(kPcm16Mono, chunk("smpl", sampler(1, {{0, 0xffffffffu}}))),
         kWav, R, A},
        {"SamplerShorterThanItsHeader", wave(kPcm16Mono, chunk("smpl", QByteArray(20, '\0'))), kWav, R, A},
        {"Id3ChunkWithAShortTitle",
         wave(kPcm16Mono, chunk("id3 ", id3Tag("TIT2", 6, QByteArray("\0Title", 6)))), kWav, A, A},
        {"Id3ChunkWithATitleLongerThanTheReadersBuffer",
         wave(kPcm16Mono, chunk("id3 ", id3Tag("TIT2", 3000000, QByteArray(100, 'A')))), kWav, R, A},
        // The name chooses the music loader, the content the effect loader.
        {"WaveNamedAsMidi", wave(kPcm16Mono), QStringLiteral("music.mid"), R, A},
        {"MidiNamedAsWave", midi(1, 96), kWav, R, R},
        {"Midi", midi(1, 96), QStringLiteral("music.mid"), A, R},
        {"MidiWithoutTracks", midi(0, 96), QStringLiteral("music.mid"), R, R},
        {"MidiWithZeroDivision", midi(1, 0), QStringLiteral("music.mid"), R, R},
        {"Mp3Frames", mp3Frames(8), QStringLiteral("music.mp3"), A, A},
        {"Mp3WithAShortTitle", id3Tag("TIT2", 6, QByteArray("\0Title", 6)) + mp3Frames(8),
         QStringLiteral("music.mp3"), A, A},
        {"Mp3WithATitleLongerThanTheReadersBuffer",
         id3Tag("TIT2", 3000000, QByteArray(100, 'A')) + mp3Frames(8), QStringLiteral("music.mp3"), R, R},
        // Found by fuzzing: the mixer converts UTF-16 text of an odd length past the end of its copy.
        {"Mp3WithAUtf16Title", id3Tag("TIT2", 13, QByteArray("\x02\0H\0e\0l\0l\0o\0!", 13)) + mp3Frames(8),
         QStringLiteral("music.mp3"), A, A},
        {"Mp3WithAUtf16TitleOfAnOddLength", id3Tag("TCOP", 14, QByteArray("\x02\0H\0e\0l\0l\0o\0!A", 14)) + mp3Frames(8),
         QStringLiteral("music.mp3"), R, R},
        {"Mp3WithAUtf16TitleWithItsByteOrderOfAnOddLength",
         id3Tag("TPE1", 16, QByteArray("\x01\xfe\xff\0H\0e\0l\0l\0o\0!A", 16)) + mp3Frames(8), QStringLiteral("music.mp3"),
         R, R},
        // Found by fuzzing: past a lone surrogate the mixer's converter reads the pairs one byte out
        // of step, so the two zero bytes after the text never make a NUL and its copy of the string
        // reads past the end.
        {"Mp3WithAUtf16CopyrightOutOfStepAfterALoneSurrogate",
         QByteArray::fromHex("494433042b000000002c54434f500000002708000282008000d988888888fffffff7"
                             "8888888854888888888888888288888820a688888897979797979797979797979797"
                             "9797979797979797978800"),
         QStringLiteral("music.s3m"), R, R},
        {"Mp3WithAUtf16TitleOutOfStepAfterALoneSurrogate",
         id3Tag("TIT2", 9, QByteArray::fromHex("020048d9880065006c")) + mp3Frames(8), QStringLiteral("music.mp3"),
         R, R},
        {"Mp3WithAUtf16TitleInStepAgainAfterTwoLoneSurrogates",
         id3Tag("TIT2", 9, QByteArray::fromHex("020048d9dc0065006c")) + mp3Frames(8), QStringLiteral("music.mp3"),
         A, A},
        // The pair made of the text's own last byte and a zero byte is not a NUL in little-endian order.
        {"Mp3WithAUtf16LittleEndianArtistOutOfStepAfterALoneSurrogate",
         id3Tag("TPE1", 11, QByteArray::fromHex("01fffe480000d941004201")) + mp3Frames(8), QStringLiteral("music.mp3"),
         R, R},
        {"Mp3WithAUtf16LittleEndianArtistEndingInAsciiAfterALoneSurrogate",
         id3Tag("TPE1", 11, QByteArray::fromHex("01fffe4800d98865006c00")) + mp3Frames(8), QStringLiteral("music.mp3"),
         A, A},
        // The converter's buffer is full right after the skip: it stops there, at bytes it zeroed.
        {"Mp3WithAUtf16AlbumStoppingWhereItsBufferIsFull",
         id3Tag("TALB", 9, QByteArray::fromHex("024ed9880165d9dc01")) + mp3Frames(8), QStringLiteral("music.mp3"),
         A, A},
        // Text of neither byte order is not converted at all.
        {"Mp3WithAUtf16TitleOfNoByteOrderAndALoneSurrogate",
         id3Tag("TIT2", 11, QByteArray::fromHex("0141420048d9880065006c")) + mp3Frames(8),
         QStringLiteral("music.mp3"), A, A},
        {"Id3ChunkWithAUtf16TitleOutOfStepAfterALoneSurrogate",
         wave(kPcm16Mono, chunk("id3 ", id3Tag("TIT2", 9, QByteArray::fromHex("020048d9880065006c")))), kWav, R,
         A},
        {"Mp3WithAnApeTag",
         mp3Frames(8) + "APETAGEX" + le32(2000) + le32(32) + le32(0) + le32(0) + QByteArray(8, '\0'),
         QStringLiteral("music.mp3"), R, R},
        // Found by fuzzing: the tag reader fails on a tag at the end after it took the title, which
        // it then keeps.
        {"Mp3WithLyrics", kTitled + kLyrics, QStringLiteral("music.mp3"), A, A},
        {"Mp3WithLyricsWithoutTheirBeginning", kTitled + "la la la LYRICSEND", QStringLiteral("music.mp3"), R, R},
        {"Mp3WithLyricsOfTheSecondKind", kTitled + lyrics3v2(0), QStringLiteral("music.mp3"), A, A},
        {"Mp3WithLyricsOfTheSecondKindOfAWrongSize", kTitled + lyrics3v2(1), QStringLiteral("music.mp3"), R, R},
        {"Mp3WithLyricsBeforeAnId3v1Tag", kTitled + kLyrics + kId3v1, QStringLiteral("music.mp3"), A, A},
        {"Mp3WithLyricsWithoutTheirBeginningBeforeAnId3v1Tag", mp3Frames(8) + "la la la LYRICSEND" + kId3v1,
         QStringLiteral("music.mp3"), R, R},
        {"Id3v1TagAlone", kId3v1, QStringLiteral("music.mp3"), R, R},
        {"Mp3WithAMusicMatchTag", kTitled + "Brava Software Inc.             3.00" + QByteArray(12, ' '),
         QStringLiteral("music.mp3"), R, R},
        {"Mp3WithAnApeTagBeforeItsLyrics", kTitled + kApeFooter + kLyrics, QStringLiteral("music.mp3"), R, R},
        {"OggNamedAsOggWithoutItsSignature", QByteArray(64, 'x'), QStringLiteral("music.ogg"), R, R},
        // AIFF: the WAV music loader reads it too.
        {"Aiff", aiff(1, 8000, 200), QStringLiteral("music.aiff"), A, A},
        {"AiffWithZeroChannels", aiff(0, 8000, 200), QStringLiteral("music.aiff"), R, R},
        // Found by fuzzing: the effect loader fails to read no samples and keeps what it holds.
        {"AiffWithNoFrames", aiff(1, 8000, 0), QStringLiteral("music.aiff"), A, R},
        {"AiffWithZeroRate", aiff(1, 0, 200), QStringLiteral("music.aiff"), R, R},
        {"AiffSoundPastTheEnd", aiff(1, 8000, 200).left(300), QStringLiteral("music.aiff"), R, R},
        // Cut two bytes into the sound chunk's offset: the loader keeps the memory it took.
        {"AiffWithItsSoundChunkCutOff",
         QByteArray::fromHex("464f524d0000028641494646434f4d4d000000120001000000010010"
                             "400bfa0000340000000053534e4400000260b594"),
         QStringLiteral("music"), R, R},
        {"AiffEndingInHalfAChunkHeader", aiff(1, 8000, 200) + "NA", QStringLiteral("music.aiff"), R, A},
        {"AiffNameClaiming4GB", aiff(1, 8000, 200, aiffChunk("NAME", "Title", 0xffffffffu)),
         QStringLiteral("music.aiff"), R, A},
        // VOC: effects only (music takes it for a module, which it is not).
        {"Voc", voc(kVocSound), QStringLiteral("music.voc"), R, A},
        {"VocWithSilence", voc(kVocSound + vocBlock(3, le16(100) + char(256 - 125))),
         QStringLiteral("music.voc"), R, R},
        {"VocSixteenBitsWithZeroChannels",
         voc(vocBlock(9, le32(8000) + char(16) + char(0) + QByteArray(6, '\0') + QByteArray(200, '\0'))),
         QStringLiteral("music.voc"), R, R},
        {"VocSixteenBitsStereo",
         voc(vocBlock(9, le32(22050) + char(16) + char(2) + QByteArray(6, '\0') + QByteArray(400, '\0'))),
         QStringLiteral("effect"), R, A},
        {"VocWithAContinuation", voc(kVocSound + vocBlock(2, QByteArray(200, '\x80'))),
         QStringLiteral("effect"), R, A},
        {"VocWithTextAndAnExtendedBlockBeforeItsSound",
         voc(vocBlock(5, "made by hand") + vocBlock(8, le16(65536 - 256000000 / 22050) + '\0' + '\0') +
             kVocSound),
         QStringLiteral("effect"), R, A},
        {"VocEndingInAnEmptyContinuation", voc(kVocSound + vocBlock(2, {})), QStringLiteral("effect"), R, A},
        // Found by fuzzing: samples after a block of none are written past the loader's buffer.
        {"VocEmptyContinuationThenSamples",
         voc(vocBlock(1, "\x83" + QByteArray(1, '\0') + QByteArray(4, '\x80')) + vocBlock(2, {}) +
             vocBlock(2, QByteArray(100, '\x80'))),
         QStringLiteral("effect"), R, R},
        {"VocEmptySoundBlockThenSamples",
         voc(kVocSound + vocBlock(1, "\x83" + QByteArray(1, '\0')) + vocBlock(2, QByteArray(100, '\x80'))),
         QStringLiteral("effect"), R, R},
        {"VocSamplesAfterItsEndMark", voc(kVocSound) + vocBlock(2, QByteArray(100, '\x80')) + '\0',
         QStringLiteral("effect"), R, R},
        // Found by fuzzing: the loader fails on the second block and keeps the first one's samples.
        {"VocRateCodesDiffer",
         voc(vocBlock(1, "\x83" + QByteArray(1, '\0') + QByteArray(4, '\x80')) +
             vocBlock(1, "\x84" + QByteArray(1, '\0') + QByteArray(4, '\x80'))),
         QStringLiteral("effect"), R, R},
        {"VocSoundBlockShorterThanItsFields", voc(kVocSound + vocBlock(1, "\x83")), QStringLiteral("effect"),
         R, R},
        {"VocExtendedBlockOfAnotherRate",
         voc(kVocSound + vocBlock(8, le16(65536 - 256000000 / 22050) + '\0' + '\0') + kVocSound),
         QStringLiteral("effect"), R, R},
        // FLAC: the metadata blocks the reader parses before it plays.
        {"Flac", flac(flacBlock(true, 0, streamInfo(44100))), QStringLiteral("music.flac"), A, A},
        {"FlacWithPaddingAndComments",
         flac(kFlacInfo + flacBlock(false, 1, QByteArray(100, '\0')) +
              flacBlock(true, 4, flacComments({"TITLE=Song", "ARTIST=Me"}))),
         QStringLiteral("music.flac"), A, A},
        {"FlacWithoutTheLastBlockMark", flac(kFlacInfo + flacBlock(false, 1, QByteArray(10, '\0'))),
         QStringLiteral("music.flac"), R, R},
        {"FlacStreamInfoOf39Bytes", flac(flacBlock(true, 0, streamInfo(44100) + QByteArray(5, '\0'))),
         QStringLiteral("music.flac"), R, R},
        {"FlacStreamInfoNotFirst",
         flac(flacBlock(false, 1, QByteArray(4, '\0')) + flacBlock(true, 0, streamInfo(44100))),
         QStringLiteral("music.flac"), R, R},
        {"FlacSecondStreamInfo", flac(kFlacInfo + flacBlock(true, 0, streamInfo(44100))),
         QStringLiteral("music.flac"), R, R},
        {"FlacBlockPastTheEnd", flac(kFlacInfo + flacBlock(true, 1, QByteArray(10, '\0'), 0xd0d0d0)),
         QStringLiteral("music.flac"), R, R},
        {"FlacApplicationWithoutItsIdentifier", flac(kFlacInfo + flacBlock(true, 2, "ab")),
         QStringLiteral("music.flac"), R, R},
        {"FlacVendorLongerThanItsBlock",
         flac(kFlacInfo + flacBlock(true, 4, le32(0xff000004) + QByteArray(35, '\xff'))),
         QStringLiteral("music.flac"), R, R},
        {"FlacCommentLongerThanItsBlock", flac(kFlacInfo + flacBlock(true, 4, flacComments({"TITLE=Song"}).chopped(3))),
         QStringLiteral("music.flac"), A, A},
        {"FlacEmptyComment", flac(kFlacInfo + flacBlock(true, 4, flacComments({"TITLE=Song", ""}))),
         QStringLiteral("music.flac"), R, R},
        {"FlacRateZero", flac(flacBlock(true, 0, streamInfo(0))), QStringLiteral("music.flac"), R, R},
        // Found by fuzzing: a header, a reserved block, then a failing one.
        {"FlacFailingMetadata",
         QByteArray::fromHex("664c61434900000000000027000252e7") + QByteArray(56, '\xd0') + '\x02',
         QStringLiteral("music.flac"), R, R},
        // Modules: the content must be the module the name gives.
        {"S3m", s3m(), QStringLiteral("music.s3m"), A, R},
        {"ProtrackerModule", protracker(), QStringLiteral("music.mod"), A, R},
        {"XmNamedOtherwise", xm(), QStringLiteral("music.dat"), A, R},
        {"XmNamedS3m", xm(), QStringLiteral("music.s3m"), R, R},
        // Found by fuzzing: a text tune (ABC) under a module's name.
        {"TextTuneNamedS3m", "K:K", QStringLiteral("music.s3m"), R, R},
        {"S3mThatIsATextTuneToo", "X:1\nK:C\n" + s3m().mid(8), QStringLiteral("music.s3m"), R, R},
        {"S3mWithAKeyFieldAfterBinaryBytes",
         [] {
             // The text-tune reader gives up at a line that starts with a byte no text holds.
             QByteArray b = s3m();
             // The byte lies past the signature at offset 44, so the content is still this module.
             // It is the only difference from the row with the key field after blank lines, which
             // is refused.
             b[127] = '\x10';
             return b + "\nK:C\n";
         }(),
         QStringLiteral("music.s3m"), A, R},
        // Found by fuzzing: the text-tune reader reads an empty line as blank, not as the end.
        {"S3mThatIsATextTuneWithAnEmptyLine",
         [] {
             QByteArray b = s3m();
             // The text is 12 bytes, as many as it replaces, so the signature keeps its offset.
             // replace() returns a reference to the local array, but the lambda's deduced return
             // type is a value, so a copy leaves it.
             return b.replace(0, 12, "T:Tune\n\nK:G\n");
         }(),
         QStringLiteral("music.s3m"), R, R},
        {"S3mWithAKeyFieldAfterBlankLines", s3m() + "\nK:C\n", QStringLiteral("music.s3m"), R, R},
        {"MidiNamedAsModule", midi(1, 96) + protracker().mid(14), QStringLiteral("music.mod"), R, R},
        {"TextNamedOtherwise", QByteArray("just some text\n").repeated(20), QStringLiteral("music"), R, R},
        {"TooShortForAnyLoader", QByteArray("RIF"), QStringLiteral("music"), R, R},
    };
    return all;
}

// Holds no state of its own. It makes each row a separate test, so a failing row neither stops nor
// hides the others and can be run alone by its name.
class DamagedHeader : public ::testing::TestWithParam<Case> {};

// Checks one row for both uses. The rows that must be accepted go through here as well, which
// guards against a check that refuses too much.
TEST_P(DamagedHeader, IsRefusedBeforeTheLoaderSeesIt) {
    const Case& c = GetParam();
    for (const SoundUse use : {SoundUse::Music, SoundUse::Effect}) {
        // Chooses both the trace text and the expected column, so the two cannot disagree about
        // which use failed.
        const bool music = use == SoundUse::Music;
        SCOPED_TRACE(music ? "as music" : "as an effect");
        const SoundVerdict verdict = check(c.bytes, c.fileName, use);
        const Expect expected = music ? c.asMusic : c.asEffect;
        // A non-fatal check, so the effect is still tested when music fails. The refusal is
        // printed because it tells which rule rejected a file that should have passed.
        EXPECT_EQ(verdict.accepted(), expected == Expect::Accepted) << verdict.refusal.toStdString();
        // Follows the actual verdict, not the expected one: whatever the outcome, an accepted file
        // must name its format and a refused one must give a reason.
        if (verdict.accepted()) {
            EXPECT_TRUE(verdict.format.has_value());
        } else {
            EXPECT_FALSE(verdict.refusal.isEmpty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedHeader, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest would number the rows without this. It rejects duplicate
                             // or malformed names when it registers the tests, so a bad row name
                             // stops the whole program and not just its own test.
                             return std::string(info.param.name);
                         });

// The player reads why: the refusal names the field that is wrong.
TEST(SoundFileCheck, ARefusalNamesTheFieldInPolish) {
    // With 0 channels the alignment of 2 is inconsistent too, so the exact text also fixes which
    // of the two faults is reported.
    EXPECT_EQ(check(wave(fmt(1, 0, 44100, 2, 16)), kWav, SoundUse::Music).refusal,
              QStringLiteral("plik jest uszkodzony (liczba kanałów: 0)"));
    EXPECT_EQ(check(wave(fmt(1, 1, 0, 2, 16)), kWav, SoundUse::Effect).refusal,
              QStringLiteral("plik jest uszkodzony (częstotliwość próbkowania: 0 Hz)"));
    // The text after the encoding byte is 0048 d988 0065 006c: d988 opens a surrogate pair, but
    // 0065 cannot close it. The message names the frame, so it has to carry the id TIT2 from the
    // file.
    EXPECT_EQ(check(id3Tag("TIT2", 9, QByteArray::fromHex("020048d9880065006c")) + mp3Frames(8),
                    QStringLiteral("music.mp3"), SoundUse::Effect)
                  .refusal,
              QStringLiteral("plik jest uszkodzony (ramka ID3 TIT2 z niesparowanym surogatem UTF-16)"));
    // The title and the frames are the same as in accepted rows; only the end mark without its
    // beginning is left to blame.
    EXPECT_EQ(check(kTitled + "la la la LYRICSEND", QStringLiteral("music.mp3"), SoundUse::Music).refusal,
              QStringLiteral("plik jest uszkodzony (znacznik Lyrics3)"));
}

TEST(SoundFileCheck, NamesTheLoaderTheMixerWouldChoose) {
    const struct {
        QByteArray bytes;
        QString name;
        SoundUse use;
        SoundFormat format;
    } choices[] = {
        {wave(kPcm16Mono), QStringLiteral("a.wav"), SoundUse::Music, SoundFormat::Wave},
        {wave(kPcm16Mono), QStringLiteral("no-extension"), SoundUse::Music, SoundFormat::Wave},
        {aiff(1, 8000, 200), QStringLiteral("a.wav"), SoundUse::Music, SoundFormat::Aiff},
        {mp3Frames(4), QStringLiteral("a.bin"), SoundUse::Music, SoundFormat::Mp3},
        {midi(1, 96), QStringLiteral("a.KAR"), SoundUse::Music, SoundFormat::Midi},
        {xm(), QStringLiteral("a.xm"), SoundUse::Music, SoundFormat::Module},
        {s3m(), QStringLiteral("a.mid.unknown"), SoundUse::Music, SoundFormat::Module},
        {flac(flacBlock(true, 0, streamInfo(8000))), QStringLiteral("a.bin"), SoundUse::Effect,
         SoundFormat::Flac},
        {voc(kVocSound), QStringLiteral("a.wav"), SoundUse::Effect, SoundFormat::Voc},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(c.name.toStdString());
        const SoundVerdict verdict = check(c.bytes, c.name, c.use);
        // Fatal, unlike the check in the table test: a refused file has no format worth comparing.
        // It ends the whole test, so later choices are not tried after a refusal.
        ASSERT_TRUE(verdict.accepted()) << verdict.refusal.toStdString();
        // The format is optional, and an empty optional never equals a plain value, so a missing
        // format fails here as well.
        EXPECT_EQ(verdict.format, c.format);
    }
}

// --- Real files ----------------------------------------------------------------------------------

TEST(SoundFileCheck, AcceptsTheShippedSounds) {
    // The macro must expand to a string literal, since it is joined to the path at compile time.
    // The path points into the source tree, so the test does not depend on the working directory.
    const QString data = QStringLiteral(QUELLMAR_SOURCE_DIR "/data/Data/");
    for (const char* name : {"win.wav", "kill.wav"}) {
        SCOPED_TRACE(name);
        // Both uses are tried because each has its own rules; a shipped file refused by either
        // would no longer play in that role.
        for (const SoundUse use : {SoundUse::Music, SoundUse::Effect}) {
            const SoundVerdict verdict = checkFile(data + QLatin1String(name), use);
            EXPECT_TRUE(verdict.accepted()) << verdict.refusal.toStdString();
            EXPECT_EQ(verdict.format, SoundFormat::Wave);
        }
    }
    // Tried as music only: the table expects MIDI content to be refused as an effect.
    const SoundVerdict tune = checkFile(data + QStringLiteral("SoundMid.mid"), SoundUse::Music);
    EXPECT_TRUE(tune.accepted()) << tune.refusal.toStdString();
    EXPECT_EQ(tune.format, SoundFormat::Midi);
}

// Covers the same fault as the ZeroChannels row with a real damaged file. Only the check reads it
// here, no mixer is involved, so the test needs no child process.
TEST(SoundFileCheck, RefusesTheWaveWhoseHeaderSaysNoChannels) {
    const QString damaged =
        QStringLiteral(QUELLMAR_SOURCE_DIR "/tests/sound/data/wav-header-zero-channels.wav");
    for (const SoundUse use : {SoundUse::Music, SoundUse::Effect}) {
        const SoundVerdict verdict = checkFile(damaged, use);
        // An accepted file would leave a different refusal text, so this one comparison covers
        // both the verdict and its reason.
        EXPECT_EQ(verdict.refusal, QStringLiteral("plik jest uszkodzony (liczba kanałów: 0)"));
    }
}

// Files read whole by their loader are refused by their size alone, before anything is read.
TEST(SoundFileCheck, RefusesSongsTooLargeToHoldInMemory) {
    // The directory and the files in it are removed when the test ends, also after a fatal
    // assertion.
    QTemporaryDir dir;
    const struct {
        const char* name;
        // A header that the check accepts at a permitted size, so that within each pair only the
        // size can cause the refusal.
        QByteArray head;
        // Needs 64 bits: 4 << 30 is 4294967296, whose lower 32 bits are all zero, so a size cut to
        // 32 bits would look like an empty file. The limits themselves are inclusive: the exact
        // limit passes and one byte more does not.
        qint64 size;
        bool accepted;
    } files[] = {
        {"at-the-limit.mid", midi(1, 96), SoundFileCheck::kMaxMidiBytes, true},
        {"over-the-limit.mid", midi(1, 96), SoundFileCheck::kMaxMidiBytes + 1, false},
        {"four-gigabytes.mid", midi(1, 96), qint64{4} << 30, false},
        {"at-the-limit.mod", protracker(), SoundFileCheck::kMaxModuleBytes, true},
        {"over-the-limit.xm", xm(), SoundFileCheck::kMaxModuleBytes + 1, false},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        // The extension matters here, since it leads the music check to the rule for MIDI or for
        // modules.
        const QString path = dir.filePath(QLatin1String(f.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.head);
        ASSERT_TRUE(file.resize(f.size));  // sparse: nothing is written past the header
        // Closed before checkFile opens the same path, so that the header is in the file and not
        // in this object's buffer.
        file.close();
        EXPECT_EQ(checkFile(path, SoundUse::Music).accepted(), f.accepted);
    }
}

}  // namespace
}  // namespace quellmar
