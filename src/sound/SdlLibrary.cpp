/*
 * Loads the mixer library once per process and fills a table of function pointers from it. The
 * first call of sdlLibrary or sdl runs load; later calls read the stored result, so a failure is
 * remembered and not tried again. A non-empty failure text is what marks the load as failed:
 * sdlLibrary answers it with nullptr, and sdl turns it into a SoundError.
 */
#include "sound/SdlLibrary.h"

#include <dlfcn.h>

#include <cstring>

#include "errors/Errors.h"

namespace quellmar {
namespace {

constexpr char kMixerLibrary[] = "libSDL2_mixer-2.0.so.0";

struct Loaded {
    SdlLibrary library;
    QString failure;  // empty when loaded
};

// Looks `name` up in the mixer and the libraries it brought, SDL2 among them.
template <class Function>
bool find(void* handle, const char* name, Function& into, QString& failure) {
    void* found = ::dlsym(handle, name);
    if (!found) {
        failure = QStringLiteral("w bibliotece %1 brakuje funkcji %2")
                      .arg(QLatin1String(kMixerLibrary), QLatin1String(name));
        return false;
    }
    // dlsym gives an object pointer, which standard C++ does not promise to convert to a function
    // pointer, so the bytes are copied; the assert keeps that copy within both variables.
    static_assert(sizeof found == sizeof into);
    std::memcpy(&into, &found, sizeof into);
    return true;
}

Loaded load() {
    Loaded l;
    // RTLD_NOW resolves the library's undefined functions here, so a broken installation fails at
    // this call and not in the middle of playing. RTLD_LOCAL keeps its symbols out of the lookups
    // of libraries loaded later.
    void* handle = ::dlopen(kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        l.failure = QStringLiteral("nie można wczytać biblioteki dźwięku: %1")
                        .arg(reason ? QString::fromLocal8Bit(reason) : QLatin1String(kMixerLibrary));
        return l;
    }
    // Both names refer into l, so each find below writes straight into the result that is
    // returned.
    SdlLibrary& s = l.library;
    QString& f = l.failure;
    // Kept loaded for the life of the process: the mixer's threads and hooks may run until its end.
    const bool all =
        find(handle, "SDL_SetHintWithPriority", s.SDL_SetHintWithPriority, f) &&
        find(handle, "SDL_InitSubSystem", s.SDL_InitSubSystem, f) &&
        find(handle, "SDL_QuitSubSystem", s.SDL_QuitSubSystem, f) &&
        find(handle, "SDL_GetError", s.SDL_GetError, f) && find(handle, "SDL_SetError", s.SDL_SetError, f) &&
        find(handle, "SDL_AllocRW", s.SDL_AllocRW, f) && find(handle, "SDL_FreeRW", s.SDL_FreeRW, f) &&
        find(handle, "Mix_Init", s.Mix_Init, f) && find(handle, "Mix_Quit", s.Mix_Quit, f) &&
        find(handle, "Mix_OpenAudioDevice", s.Mix_OpenAudioDevice, f) &&
        find(handle, "Mix_CloseAudio", s.Mix_CloseAudio, f) &&
        find(handle, "Mix_SetSoundFonts", s.Mix_SetSoundFonts, f) &&
        find(handle, "Mix_AllocateChannels", s.Mix_AllocateChannels, f) &&
        find(handle, "Mix_LoadMUSType_RW", s.Mix_LoadMUSType_RW, f) &&
        find(handle, "Mix_LoadWAV_RW", s.Mix_LoadWAV_RW, f) &&
        find(handle, "Mix_FreeMusic", s.Mix_FreeMusic, f) &&
        find(handle, "Mix_FreeChunk", s.Mix_FreeChunk, f) &&
        find(handle, "Mix_HookMusicFinished", s.Mix_HookMusicFinished, f) &&
        find(handle, "Mix_ChannelFinished", s.Mix_ChannelFinished, f) &&
        find(handle, "Mix_PlayMusic", s.Mix_PlayMusic, f) &&
        find(handle, "Mix_PlayChannelTimed", s.Mix_PlayChannelTimed, f) &&
        find(handle, "Mix_PauseMusic", s.Mix_PauseMusic, f) && find(handle, "Mix_Pause", s.Mix_Pause, f) &&
        find(handle, "Mix_ResumeMusic", s.Mix_ResumeMusic, f) &&
        find(handle, "Mix_Resume", s.Mix_Resume, f) && find(handle, "Mix_HaltMusic", s.Mix_HaltMusic, f) &&
        find(handle, "Mix_HaltChannel", s.Mix_HaltChannel, f);
    // The chain of finds stops at the first missing function, which is the one the failure names.
    // The pointers found before it are cleared, so no half-filled table is kept.
    if (!all) {
        l.library = SdlLibrary{};
    } else if (void* info = ::dlsym(handle, "SDL_GetDefaultAudioInfo")) {
        // This function is optional: its absence sets no failure and leaves the pointer null, so
        // it must be tested before a call.
        std::memcpy(&s.SDL_GetDefaultAudioInfo, &info, sizeof info);
    }
    return l;
}

const Loaded& loaded() {
    // C++ runs this initialiser once even when several threads arrive together; the others wait
    // for it to finish.
    static const Loaded once = load();
    return once;
}

}  // namespace

const SdlLibrary* sdlLibrary(QString* failure) {
    const Loaded& l = loaded();
    if (!l.failure.isEmpty()) {
        if (failure) {
            *failure = l.failure;
        }
        return nullptr;
    }
    return &l.library;
}

const SdlLibrary& sdl() {
    QString failure;
    const SdlLibrary* library = sdlLibrary(&failure);
    if (!library) {
        throw SoundError(failure);
    }
    return *library;
}

}  // namespace quellmar
