// A sound file of any bytes, under any of the names that choose a music loader: whatever the
// check accepts, SDL2_mixer's loaders take from memory without crashing, as music (loaded, then
// played until a few buffers are mixed, which is when the MIDI player parses its song) and as
// an effect (decoded whole). What the check refuses never reaches them.

#include <SDL.h>
#include <SDL_mixer.h>

#include <QBuffer>
#include <QString>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "FuzzSupport.h"
#include "sound/SoundFile.h"
#include "sound/SoundFileCheck.h"

using namespace quellmar;

namespace {

std::atomic<int> g_mixes{0};

void SDLCALL countMix(void*, Uint8*, int) {
    g_mixes.fetch_add(1);
}

SoundVerdict checked(const QByteArray& bytes, const QString& name, SoundUse use) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return SoundFileCheck::check(buffer, name, use);
}

void playAWhile(Mix_Music* music) {
    if (Mix_PlayMusic(music, 0) != 0) {
        return;
    }
    const int from = g_mixes.load();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (g_mixes.load() < from + 3 && Mix_PlayingMusic() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Mix_HaltMusic();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::abort();
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_MID | MIX_INIT_OGG | MIX_INIT_FLAC | MIX_INIT_OPUS | MIX_INIT_MOD);
    // Small buffers: the music is mixed, and its song parsed, within a few milliseconds.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 256) != 0) {
        std::abort();
    }
    Mix_SetSoundFonts("/usr/share/sounds/sf2/TimGM6mb.sf2");
    Mix_SetPostMix(countMix, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    static const std::array<const char*, 12> names = {"music",     "music.wav",  "music.mid",  "music.mp3",
                                                      "music.ogg", "music.opus", "music.flac", "music.mod",
                                                      "music.xm",  "music.it",   "music.s3m",  "music.kar"};
    const QString name = QString::fromLatin1(names[data[0] % names.size()]);
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const SoundVerdict asMusic = checked(bytes, name, SoundUse::Music);
    if (asMusic.accepted()) {
        FUZZ_CHECK(asMusic.format.has_value());
        SDL_RWops* source = SDL_RWFromConstMem(bytes.constData(), int(bytes.size()));
        Mix_Music* music = Mix_LoadMUSType_RW(source, mixerMusicType(*asMusic.format), SDL_TRUE);
        if (music) {
            playAWhile(music);
            Mix_FreeMusic(music);
        }
    }
    const SoundVerdict asEffect = checked(bytes, name, SoundUse::Effect);
    if (asEffect.accepted()) {
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.constData(), int(bytes.size())), 1);
        if (chunk) {
            Mix_FreeChunk(chunk);
        }
    }
    return 0;
}
