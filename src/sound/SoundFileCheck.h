#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

class QIODevice;

namespace quellmar {

// How a file is about to be opened: as the looping music (streamed) or as a win or loss sound
// (decoded whole).
enum class SoundUse { Music, Effect };

// The loader of SDL2_mixer 2.6 that a file goes to.
enum class SoundFormat { Wave, Aiff, Voc, Midi, Ogg, Opus, Flac, Mp3, Module };

struct SoundVerdict {
    // The loader the file goes to; absent when no loader would take it.
    std::optional<SoundFormat> format;
    // Why the file must not reach the loader, in Polish, to follow "Nie można odtworzyć pliku …:";
    // empty when it may.
    QString refusal;

    bool accepted() const { return refusal.isEmpty(); }
};

// Decides, before SDL2_mixer 2.6 sees a file, whether its loader can be trusted with it. The mixer
// divides by, allocates by and indexes with header fields it never checks: a WAV header with 0
// channels ends the process with SIGFPE, a sampler chunk's loop count reads past its buffer, a
// text chunk of 4 GB overflows its allocation. Such a file is refused here instead.
//
// The format is chosen the way the mixer chooses its loader: music by the file name's extension
// first (as Mix_LoadMUS does), then by its first bytes; an effect by its first bytes (as
// Mix_LoadWAV does). Music must then be opened with that format (Mix_LoadMUSType_RW), so that the
// loader checked is the loader used.
//
// What is checked, for the loader at hand:
// - WAV: the chunks are walked exactly as the loader walks them (the music loader reads chunks
//   without RIFF's padding and stops at a chunk of length 0; the effect loader pads). Every
//   format chunk must be large enough and hold a sample layout the loader plays: 1 to 8
//   channels, 1 kHz to 384 kHz, a sample size of its own table with a block align of
//   channels × bits / 8; ADPCM (effects only) needs its samples per block to fit its block
//   align. The data chunk must lie within the file. Chunks the music loader reads whole (LIST,
//   smpl, id3) must lie within the file, be at most kMaxTagBytes, and hold what the loader
//   indexes (a LIST INFO entry's length and its terminating NUL, a sampler chunk's loops, loop
//   points inside the data).
// - AIFF/AIFC/8SVX: COMM, SSND (or VHDR, BODY) present, the same channel and rate limits, the
//   sample data inside the file (and, for an effect, not empty), text chunks within the file and
//   at most kMaxTagBytes.
// - VOC (effects): the blocks are walked as the loader walks them (an extended block is four
//   bytes long whatever its length says). Every block within the file; a rate code that every
//   sound block repeats; no block the loader fails on once it holds samples (it would keep them);
//   no block of samples after an empty one (the loader writes it past its buffer); silence
//   blocks are refused (their rate arithmetic can divide by zero).
// - MIDI and modules as effects are refused: an effect is decoded whole, and a song can last
//   for hours.
// - MIDI: starts with an MThd header of one or more tracks and a non-zero division, and is at
//   most kMaxMidiBytes (the loader reads the whole file into memory).
// - Modules (the mixer's guess for anything it does not know): at most kMaxModuleBytes, read whole
//   too, and holding the signature of the module format the name gives (of any format the module
//   player reads when the name gives none). The player tries all its readers whatever the name
//   says, so what its text-tune (ABC), MIDI, patch or WAV reader would take, or what it would
//   unpack first, is refused.
// - FLAC: the stream-information block first and 34 bytes long, every metadata block within the
//   file, the last one marked, and the blocks the reader parses (application, seek table,
//   comments) as it parses them without failing.
// - Ogg Vorbis, Opus: their signature; MP3: nothing more (its decoder resynchronises).
// - ID3v2 tags (of MP3, and in WAV and AIFF chunks): the title, artist, album and copyright
//   frames the mixer decodes fit its buffer and their tag, and hold no UTF-16 text of an odd
//   number of bytes nor any whose conversion to UTF-8 loses its terminating NUL (after a lone
//   surrogate); no APE tag in an MP3 file. The tags at an MP3 file's end (ID3v1, then Lyrics3)
//   are taken off as the mixer's reader takes them, which must not fail and must leave sound
//   before them; no MusicMatch tag, and no APE tag at the end that leaves.
//
// `file` must be open for reading and seekable; it is read from its start and left anywhere.
class SoundFileCheck {
  public:
    static constexpr qint64 kMaxMidiBytes = qint64{16} * 1024 * 1024;
    static constexpr qint64 kMaxModuleBytes = qint64{64} * 1024 * 1024;
    static constexpr qint64 kMaxTagBytes = qint64{16} * 1024 * 1024;
    static constexpr int kMaxChannels = 8;
    static constexpr quint32 kMinRate = 1000;
    static constexpr quint32 kMaxRate = 384000;

    static SoundVerdict check(QIODevice& file, const QString& fileName, SoundUse use);
};

}  // namespace quellmar
