// A sound file of any bytes, under any of the names that choose a music loader: whatever the
// check accepts, SDL2_mixer's loaders take from memory without crashing or leaking, as music
// (loaded, then played until a few buffers are mixed, which is when the MIDI player parses its
// song) and as an effect (decoded whole). What the check refuses never reaches them.

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <fluidsynth.h>

#include <QBuffer>
#include <QString>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "sound/SoundFile.h"
#include "sound/SoundFileCheck.h"

using namespace quellmar;

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The mixer's own callback, which this target calls itself: the device's thread gets one that
// only writes silence. Buffers are then mixed as fast as they can be, on this thread, and no
// input waits for a device.
SDL_AudioCallback g_mix = nullptr;
void* g_mixData = nullptr;
int g_mixBytes = 0;
SDL_AudioDeviceID g_device = 0;

void SDLCALL silence(void*, Uint8* stream, int length) {
    SDL_memset(stream, 0, size_t(length));
}

void mixBuffers(int count) {
    static std::vector<Uint8> buffer;
    buffer.resize(size_t(g_mixBytes));
    for (int i = 0; i < count && Mix_PlayingMusic(); ++i) {
        SDL_LockAudioDevice(g_device);
        g_mix(g_mixData, buffer.data(), g_mixBytes);
        SDL_UnlockAudioDevice(g_device);
    }
}

// The MIDI synthesizer's threads would wait for work by spinning, on every core.
void oneSynthesizerThread() {
    using SetThreads = void (*)(int);
    if (const auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) {
        set(1);
    }
}

// The MIDI player makes a synthesizer for every song and loads the sound font into it, which
// takes longer than all the rest of an input. The font is loaded once here instead and lent to
// each of them (see fluid_synth_sfload below).
fluid_sfont_t* g_font = nullptr;

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

template <typename Function>
Function loaded(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

void holdTheSoundFont() {
    const auto newSettings = loaded<decltype(&new_fluid_settings)>("new_fluid_settings");
    const auto newSynth = loaded<decltype(&new_fluid_synth)>("new_fluid_synth");
    const auto fontById = loaded<decltype(&fluid_synth_get_sfont_by_id)>("fluid_synth_get_sfont_by_id");
    if (!newSettings || !newSynth || !fontById) {
        std::abort();
    }
    static fluid_synth_t* const holder = newSynth(newSettings());
    const int id = fluid_synth_sfload(holder, kSoundFont, 0);
    g_font = id == FLUID_FAILED ? nullptr : fontById(holder, id);
    if (!g_font) {
        std::abort();
    }
}

SoundVerdict checked(const QByteArray& bytes, const QString& name, SoundUse use) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return SoundFileCheck::check(buffer, name, use);
}

void playAWhile(Mix_Music* music) {
    if (Mix_PlayMusic(music, 0) == 0) {
        mixBuffers(3);
        Mix_HaltMusic();
    }
}

}  // namespace

// The mixer is linked to SDL and to the synthesizer's library, whose functions below it finds
// here first.
extern "C" SDL_AudioDeviceID SDLCALL SDL_OpenAudioDevice(const char* device, int capture,
                                                         const SDL_AudioSpec* desired,
                                                         SDL_AudioSpec* obtained, int changes) {
    using Open = SDL_AudioDeviceID(SDLCALL*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int);
    static const auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "SDL_OpenAudioDevice"));
    SDL_AudioSpec asked = *desired;
    g_mix = asked.callback;
    g_mixData = asked.userdata;
    asked.callback = silence;
    asked.userdata = nullptr;
    SDL_AudioSpec got{};
    const SDL_AudioDeviceID id = open(device, capture, &asked, &got, changes);
    g_mixBytes = int(got.size);
    g_device = id;
    if (obtained) {
        *obtained = got;
    }
    return id;
}

extern "C" int fluid_synth_sfload(fluid_synth_t* synth, const char* file, int resetPresets) {
    static const auto load = next<decltype(&fluid_synth_sfload)>("fluid_synth_sfload");
    static const auto add = loaded<decltype(&fluid_synth_add_sfont)>("fluid_synth_add_sfont");
    if (g_font && std::strcmp(file, kSoundFont) == 0) {
        return add(synth, g_font);
    }
    return load(synth, file, resetPresets);
}

// A synthesizer deletes the fonts it holds: the lent one is taken back first.
extern "C" void delete_fluid_synth(fluid_synth_t* synth) {
    static const auto erase = next<decltype(&delete_fluid_synth)>("delete_fluid_synth");
    static const auto count = loaded<decltype(&fluid_synth_sfcount)>("fluid_synth_sfcount");
    static const auto font = loaded<decltype(&fluid_synth_get_sfont)>("fluid_synth_get_sfont");
    static const auto remove = loaded<decltype(&fluid_synth_remove_sfont)>("fluid_synth_remove_sfont");
    for (int i = count(synth) - 1; i >= 0; --i) {
        if (font(synth, unsigned(i)) == g_font) {
            remove(synth, g_font);
        }
    }
    erase(synth);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::abort();
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_MID | MIX_INIT_OGG | MIX_INIT_FLAC | MIX_INIT_OPUS | MIX_INIT_MOD);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 256) != 0 || !g_mix || g_mixBytes <= 0) {
        std::abort();
    }
    Mix_SetSoundFonts(kSoundFont);
    oneSynthesizerThread();
    holdTheSoundFont();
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
