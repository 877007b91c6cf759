/*
 * Checks a sound file and wraps its descriptor in an SDL stream with callbacks of its own.
 * openSoundFile opens and checks the file, then moves the descriptor, the size and the stale flag
 * into a heap FileState attached to the stream. The callbacks reach that state through stateOf,
 * and closeFile releases descriptor, state and stream together. Every earlier return leaves source
 * null.
 */
#include "sound/SoundFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>

#include "files/SafeRead.h"
#include "sound/SdlLibrary.h"

namespace quellmar {
namespace {

// size is taken once at the open, and pos stays between 0 and size; readFrom relies on this when
// it casts their difference to an unsigned type.
struct FileState {
    int fd = -1;
    Sint64 size = 0;
    Sint64 pos = 0;
    std::shared_ptr<const std::atomic<bool>> stale;
};

FileState& stateOf(SDL_RWops* ops) {
    return *static_cast<FileState*>(ops->hidden.unknown.data1);
}

Sint64 SDLCALL sizeOf(SDL_RWops* ops) {
    return stateOf(ops).size;
}

Sint64 SDLCALL seekIn(SDL_RWops* ops, Sint64 offset, int whence) {
    FileState& s = stateOf(ops);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) {
        base = s.pos;
    } else if (whence == RW_SEEK_END) {
        base = s.size;
    } else if (whence != RW_SEEK_SET) {
        // SDL_SetError returns -1, which is also the result of a failed seek.
        return sdl().SDL_SetError("Unknown value for 'whence'");
    }
    // With a size of 100 and pos 90, moving 20 on from the current position gives 100, not 110.
    s.pos = std::clamp<Sint64>(base + offset, 0, s.size);
    return s.pos;
}

size_t SDLCALL readFrom(SDL_RWops* ops, void* into, size_t size, size_t count) {
    FileState& s = stateOf(ops);
    // A size of 0 would divide by zero below. Without a stale flag the source cannot be cancelled.
    if (size == 0 || count == 0 || (s.stale && s.stale->load())) {
        return 0;
    }
    // With 10 bytes left, a request for 5 objects of 4 bytes gives 2 objects; pos moves by 8 and
    // the last 2 bytes stay unread.
    const size_t whole = std::min<size_t>(count, size_t(s.size - s.pos) / size);
    const size_t bytes = whole * size;
    size_t done = 0;
    while (done < bytes) {
        // pread takes its offset from pos, so it does not matter where the check left the
        // descriptor's own position.
        const ssize_t n =
            ::pread(s.fd, static_cast<char*>(into) + done, bytes - done, off_t(s.pos + Sint64(done)));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // An error, or a file that has become shorter since the open, ends the read with what has
        // arrived.
        if (n <= 0) {
            break;
        }
        done += size_t(n);
    }
    // A partly read object is not counted, and pos does not move over it: 6 bytes of 4-byte
    // objects count as 1 and advance pos by 4.
    const size_t objects = done / size;
    s.pos += Sint64(objects * size);
    return objects;
}

size_t SDLCALL writeTo(SDL_RWops*, const void*, size_t, size_t) {
    sdl().SDL_SetError("The sound file is read only");
    return 0;
}

int SDLCALL closeFile(SDL_RWops* ops) {
    auto* s = static_cast<FileState*>(ops->hidden.unknown.data1);
    ::close(s->fd);
    delete s;
    sdl().SDL_FreeRW(ops);
    return 0;
}

}  // namespace

Mix_MusicType mixerMusicType(SoundFormat format) {
    switch (format) {
        case SoundFormat::Wave:
        case SoundFormat::Aiff:
            return MUS_WAV;
        case SoundFormat::Midi:
            return MUS_MID;
        case SoundFormat::Ogg:
            return MUS_OGG;
        case SoundFormat::Opus:
            return MUS_OPUS;
        case SoundFormat::Flac:
            return MUS_FLAC;
        case SoundFormat::Mp3:
            return MUS_MP3;
        case SoundFormat::Module:
        // The music check never yields Voc, so for music only modules reach the return below.
        case SoundFormat::Voc:
            break;
    }
    return MUS_MOD;
}

OpenedSoundFile openSoundFile(const QString& path, SoundUse use,
                              std::shared_ptr<const std::atomic<bool>> stale) {
    OpenedSoundFile opened;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before fstat could tell what it
    // is.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        opened.failure =
            errno == ENOENT ? QStringLiteral("plik nie istnieje") : QString::fromLocal8Bit(strerror(errno));
        return opened;
    }
    struct stat st {};
    // Tested on the descriptor, not the path, so the file tested is the one later read even if the
    // path is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        opened.failure = QStringLiteral("to nie jest zwykły plik");
        return opened;
    }
    {
        QFile file;
        // DontCloseHandle leaves the descriptor open when this QFile goes out of scope; the stream
        // still needs it.
        if (!file.open(fd.get(), QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
            opened.failure = file.errorString();
            return opened;
        }
        const SoundVerdict verdict = SoundFileCheck::check(file, path, use);
        if (!verdict.accepted()) {
            opened.failure = verdict.refusal;
            return opened;
        }
        opened.format = *verdict.format;
    }
    // Comes after the check, so a refused file does not cause the library to be loaded. Once this
    // succeeds, sdl() below cannot throw.
    if (!sdlLibrary(&opened.failure)) {
        return opened;
    }
    SDL_RWops* ops = sdl().SDL_AllocRW();
    if (!ops) {
        opened.failure = QString::fromUtf8(sdl().SDL_GetError());
        return opened;
    }
    ops->type = SDL_RWOPS_UNKNOWN;
    ops->size = sizeOf;
    ops->seek = seekIn;
    ops->read = readFrom;
    ops->write = writeTo;
    ops->close = closeFile;
    // From here the stream owns the descriptor: closeFile closes it.
    ops->hidden.unknown.data1 = new FileState{fd.release(), Sint64(st.st_size), 0, std::move(stale)};
    opened.source = ops;
    return opened;
}

}  // namespace quellmar
