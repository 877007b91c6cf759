#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <QString>

namespace quellmar {

// SDL2 and SDL2_mixer, loaded when the game first needs a sound instead of with the program: the
// mixer brings some forty libraries of its own (FluidSynth, PulseAudio, JACK, the codecs), and
// loading them at every start would make the first frame wait for them. They are loaded into a
// scope of their own, so the window libraries' symbols are found as fast as without them.
struct SdlLibrary {
    decltype(&::SDL_SetHintWithPriority) SDL_SetHintWithPriority = nullptr;
    decltype(&::SDL_InitSubSystem) SDL_InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem = nullptr;
    decltype(&::SDL_GetError) SDL_GetError = nullptr;
    decltype(&::SDL_SetError) SDL_SetError = nullptr;
    decltype(&::SDL_AllocRW) SDL_AllocRW = nullptr;
    decltype(&::SDL_FreeRW) SDL_FreeRW = nullptr;
    decltype(&::Mix_Init) Mix_Init = nullptr;
    decltype(&::Mix_Quit) Mix_Quit = nullptr;
    decltype(&::Mix_OpenAudioDevice) Mix_OpenAudioDevice = nullptr;
    decltype(&::Mix_CloseAudio) Mix_CloseAudio = nullptr;
    decltype(&::Mix_SetSoundFonts) Mix_SetSoundFonts = nullptr;
    decltype(&::Mix_AllocateChannels) Mix_AllocateChannels = nullptr;
    decltype(&::Mix_LoadMUSType_RW) Mix_LoadMUSType_RW = nullptr;
    decltype(&::Mix_LoadWAV_RW) Mix_LoadWAV_RW = nullptr;
    decltype(&::Mix_FreeMusic) Mix_FreeMusic = nullptr;
    decltype(&::Mix_FreeChunk) Mix_FreeChunk = nullptr;
    decltype(&::Mix_HookMusicFinished) Mix_HookMusicFinished = nullptr;
    decltype(&::Mix_ChannelFinished) Mix_ChannelFinished = nullptr;
    decltype(&::Mix_PlayMusic) Mix_PlayMusic = nullptr;
    decltype(&::Mix_PlayChannelTimed) Mix_PlayChannelTimed = nullptr;
    decltype(&::Mix_PauseMusic) Mix_PauseMusic = nullptr;
    decltype(&::Mix_Pause) Mix_Pause = nullptr;
    decltype(&::Mix_ResumeMusic) Mix_ResumeMusic = nullptr;
    decltype(&::Mix_Resume) Mix_Resume = nullptr;
    decltype(&::Mix_HaltMusic) Mix_HaltMusic = nullptr;
    decltype(&::Mix_HaltChannel) Mix_HaltChannel = nullptr;
    // Since SDL 2.24; nullptr in an older SDL, whose device then runs at 44.1 kHz.
    decltype(&::SDL_GetDefaultAudioInfo) SDL_GetDefaultAudioInfo = nullptr;
};

// The library, loaded by the first call from any thread; nullptr, with the reason in `failure`,
// when it cannot be (it is missing, or lacks a function).
const SdlLibrary* sdlLibrary(QString* failure = nullptr);
// The library for code that runs once it has been loaded: a device opened, a file handed to the
// mixer. Throws SoundError with the reason when it cannot be loaded.
const SdlLibrary& sdl();

}  // namespace quellmar
