// The floor for a sound at the click: a program that does nothing but play one file through
// SDL2_mixer, its device open at the sound server's rate with a 256-frame buffer.
//
// Usage: bench_sound_floor FILE COUNT GAP_MS. Plays FILE COUNT times, GAP_MS apart, and prints the
// CLOCK_MONOTONIC time in nanoseconds just before each play request, one a line.
// bench_sound_floor --music FILE SECONDS [FRAMES]: loops FILE as music with a buffer of FRAMES
// (2048 unless given) and prints the milliseconds of processor a second of it takes, every thread
// counted.
#include <SDL.h>
#include <SDL_mixer.h>

#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

std::int64_t processorNs() {
    std::int64_t total = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(tasks)) {
            if (entry->d_name[0] == '.') {
                continue;
            }
            const std::string path = std::string("/proc/self/task/") + entry->d_name + "/schedstat";
            if (FILE* f = std::fopen(path.c_str(), "r")) {
                long long onCpu = 0;
                if (std::fscanf(f, "%lld", &onCpu) == 1) {
                    total += onCpu;
                }
                std::fclose(f);
            }
        }
        closedir(tasks);
    }
    return total;
}

int playMusic(const char* file, int seconds, int frames) {
    int rate = 44100;
    SDL_AudioSpec preferred{};
    if (SDL_GetDefaultAudioInfo(nullptr, &preferred, 0) == 0 && preferred.freq > 0) {
        rate = preferred.freq;
    }
    if (Mix_OpenAudioDevice(rate, AUDIO_S16SYS, 2, frames, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        std::fprintf(stderr, "bench_sound_floor: %s\n", Mix_GetError());
        return 1;
    }
    Mix_SetSoundFonts("/usr/share/sounds/sf2/TimGM6mb.sf2");
    Mix_Music* music = Mix_LoadMUS(file);
    if (!music || Mix_PlayMusic(music, -1) != 0) {
        std::fprintf(stderr, "bench_sound_floor: %s\n", Mix_GetError());
        return 1;
    }
    SDL_Delay(1500);
    const std::int64_t cpu0 = processorNs();
    const std::int64_t t0 = monotonicNs();
    SDL_Delay(static_cast<Uint32>(seconds * 1000));
    const double elapsed = double(monotonicNs() - t0) / 1e9;
    std::printf("%.3f\n", double(processorNs() - cpu0) / 1e6 / elapsed);
    Mix_HaltMusic();
    Mix_FreeMusic(music);
    Mix_CloseAudio();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--music") == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "bench_sound_floor: %s\n", SDL_GetError());
            return 1;
        }
        Mix_Init(MIX_INIT_MID);
        const int code = playMusic(argv[2], std::atoi(argv[3]), argc == 5 ? std::atoi(argv[4]) : 2048);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return code;
    }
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
