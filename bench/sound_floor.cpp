// The floor for a sound at the click: a program that does nothing but play one file through
// SDL2_mixer, its device open at the sound server's rate with a 256-frame buffer.
//
// Usage: bench_sound_floor FILE COUNT GAP_MS. Plays FILE COUNT times, GAP_MS apart, and prints the
// CLOCK_MONOTONIC time in nanoseconds just before each play request, one a line.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_sound_floor FILE COUNT GAP_MS\n");
        return 2;
    }
    const int count = std::atoi(argv[2]);
    const int gapMs = std::atoi(argv[3]);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "bench_sound_floor: %s\n", SDL_GetError());
        return 1;
    }
    int rate = 44100;
    SDL_AudioSpec preferred{};
    if (SDL_GetDefaultAudioInfo(nullptr, &preferred, 0) == 0 && preferred.freq > 0) {
        rate = preferred.freq;
    }
    if (Mix_OpenAudioDevice(rate, AUDIO_S16SYS, 2, 256, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        std::fprintf(stderr, "bench_sound_floor: %s\n", Mix_GetError());
        return 1;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(argv[1]);
    if (!chunk) {
        std::fprintf(stderr, "bench_sound_floor: %s\n", Mix_GetError());
        return 1;
    }
    SDL_Delay(500);
    for (int i = 0; i < count; ++i) {
        const std::int64_t t0 = monotonicNs();
        Mix_PlayChannel(-1, chunk, 0);
        std::printf("%lld\n", static_cast<long long>(t0));
        std::fflush(stdout);
        SDL_Delay(static_cast<Uint32>(gapMs));
    }
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
}
