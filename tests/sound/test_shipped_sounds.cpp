// Decodes and plays the shipped sounds through SDL2_mixer on SDL's "disk" audio driver, which writes the
// mixed output to a raw file so the test can check that something audible actually came out.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// Peak that recorded output must exceed to count as heard, about 3% of the 16-bit full scale.
constexpr int kAudible = 1000;
constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

std::string DataFile(const std::string& name) {
    return (fs::path(QUELLMAR_SOURCE_DIR) / "data" / "Data" / name).string();
}

// Widens each sample to int before taking its size, so -32768 gives 32768, which Sint16 cannot
// hold. With no samples the peak is 0.
int PeakOf(const Sint16* samples, std::size_t count) {
    int peak = 0;
    for (std::size_t i = 0; i < count; ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peak;
}

// Opens audio on the disk driver, writing into a temp file named after the running test.
class DiskAudioTest : public testing::Test {
  protected:
    void SetUp() override {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterized tests have slashes in their names, which would turn into folders that do
        // not exist: WinAndLoss/ShippedJingle becomes WinAndLoss_ShippedJingle.
        std::replace(name.begin(), name.end(), '/', '_');
        // The process id keeps test runs going on at the same time from writing to one file.
        output_ = fs::temp_directory_path() /
                  ("quellmar_sound_" + std::to_string(::getpid()) + "_" + name + ".raw");

        // SDL reads the driver name in SDL_Init and the file name when the device opens, so both
        // variables come first.
        ASSERT_EQ(setenv("SDL_AUDIODRIVER", "disk", 1), 0);
        ASSERT_EQ(setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1), 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        // Each flag is set only after its step succeeded. GoogleTest calls TearDown even when an
        // ASSERT ends SetUp early, and the flags tell it what there is to undo.
        sdl_started_ = true;
        ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
        Mix_Init(MIX_INIT_MID);
        ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, 1024), 0) << Mix_GetError();
        audio_open_ = true;

        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        // The tests take loaded and recorded data for 16-bit stereo at 44100 Hz, so a device
        // opened with another format would falsify their lengths and peaks.
        ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
        ASSERT_EQ(rate, kRate);
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(channels, kChannels);
    }

    void TearDown() override {
        CloseAudio();
        if (sdl_started_) {
            Mix_Quit();
            SDL_Quit();
        }
        std::error_code ignored;
        // The error_code overload does not throw, so a file that was never created is no problem.
        fs::remove(output_, ignored);
    }

    // May be called twice, as happens when RecordedOutput has closed the device before TearDown;
    // the flag makes the second call do nothing.
    void CloseAudio() {
        if (audio_open_) {
            Mix_CloseAudio();
            audio_open_ = false;
        }
    }

    // Closes the device so the driver flushes its file, then returns everything it wrote.
    std::vector<Sint16> RecordedOutput() {
        CloseAudio();
        std::ifstream in(output_, std::ios::binary);
        // The extra parentheses round the first iterator keep this from being parsed as a function
        // declaration.
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The division drops an odd last byte, and the copy below takes the same whole number of
        // samples.
        std::vector<Sint16> samples(bytes.size() / sizeof(Sint16));
        std::copy_n(bytes.data(), samples.size() * sizeof(Sint16), reinterpret_cast<char*>(samples.data()));
        return samples;
    }

    fs::path output_;
    bool sdl_started_ = false;
    bool audio_open_ = false;
};

struct Jingle {
    const char* file;
    double min_seconds;
    double max_seconds;
};

// GoogleTest prints a parameter with this operator, so failures name the file instead of dumping
// the struct's bytes.
std::ostream& operator<<(std::ostream& os, const Jingle& j) {
    return os << j.file;
}

class ShippedJingle : public DiskAudioTest, public testing::WithParamInterface<Jingle> {};

TEST_P(ShippedJingle, LoadsAsAShortJingleAtAModestLevelWithoutClicksAtTheEnds) {
    // The mixer converts a chunk to the format of the open device while loading, which is why the
    // buffer can be read as Sint16 stereo below.
    Mix_Chunk* chunk = Mix_LoadWAV(DataFile(GetParam().file).c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();

    const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
    const std::size_t count = chunk->alen / sizeof(Sint16);
    // alen counts bytes: 352800 bytes are 176400 samples, or 88200 stereo frames, or 2.0 seconds.
    const double seconds = static_cast<double>(count / kChannels) / kRate;
    EXPECT_GE(seconds, GetParam().min_seconds);
    EXPECT_LE(seconds, GetParam().max_seconds);

    // Loud enough to be heard next to the music, yet with headroom (between about -6 and -1 dBFS).
    const int peak = PeakOf(samples, count);
    EXPECT_GE(peak, 16000);
    EXPECT_LE(peak, 29500);

    // A sound that starts or stops away from zero clicks on every play.
    ASSERT_GE(count, 2u * kChannels);
    // With two channels and interleaved samples, the first frame is at 0 and 1 and the last at
    // count - 2 and count - 1.
    for (int c = 0; c < kChannels; ++c) {
        EXPECT_LT(std::abs(static_cast<int>(samples[c])), 64) << "first frame, channel " << c;
        EXPECT_LT(std::abs(static_cast<int>(samples[count - kChannels + c])), 64)
            << "last frame, channel " << c;
    }
    Mix_FreeChunk(chunk);
}

TEST_P(ShippedJingle, PlaysAudiblyToTheEnd) {
    Mix_Chunk* chunk = Mix_LoadWAV(DataFile(GetParam().file).c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    const std::size_t chunk_samples = chunk->alen / sizeof(Sint16);

    // -1 takes the first free channel, and 0 repeats means the sound plays once.
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    ASSERT_GE(channel, 0) << Mix_GetError();
    // One second more than the longest allowed length, so 3000 ms for win.wav; a sound that never
    // ends fails the test instead of hanging it.
    const Uint32 deadline = SDL_GetTicks() + static_cast<Uint32>(GetParam().max_seconds * 1000) + 1000;
    while (Mix_Playing(channel) != 0 && SDL_GetTicks() < deadline) {
        SDL_Delay(20);
    }
    EXPECT_EQ(Mix_Playing(channel), 0) << "still playing well past its length";
    Mix_HaltChannel(-1);

    const std::vector<Sint16> out = RecordedOutput();
    Mix_FreeChunk(chunk);
    // The file holds all that was mixed while the device was open, silence included, so it can be
    // longer than the chunk but not shorter.
    EXPECT_GE(out.size(), chunk_samples);
    EXPECT_GT(PeakOf(out.data(), out.size()), kAudible);
}

INSTANTIATE_TEST_SUITE_P(
    WinAndLoss, ShippedJingle, testing::Values(Jingle{"win.wav", 1.2, 2.0}, Jingle{"kill.wav", 1.5, 2.5}),
    [](const testing::TestParamInfo<Jingle>& info) {
        // Test names may not contain a dot, so win.wav becomes win.
        return std::string(info.param.file).substr(0, std::string(info.param.file).find('.'));
    });

TEST_F(DiskAudioTest, BackgroundTuneLoadsAsMidiAndPlaysThroughTheSoundFont) {
    if (!fs::exists(kSoundFont)) {
        GTEST_SKIP() << "soundfont not installed: " << kSoundFont;
    }
    // The font has to be set before the tune is played, as MIDI holds notes and no recorded sound.
    ASSERT_NE(Mix_SetSoundFonts(kSoundFont), 0) << Mix_GetError();

    Mix_Music* music = Mix_LoadMUS(DataFile("SoundMid.mid").c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    EXPECT_EQ(Mix_GetMusicType(music), MUS_MID);

    ASSERT_EQ(Mix_PlayMusic(music, 0), 0) << Mix_GetError();
    SDL_Delay(1000);
    EXPECT_NE(Mix_PlayingMusic(), 0) << "the tune stopped within its first second";
    Mix_HaltMusic();
    Mix_FreeMusic(music);

    // Of the second played, only half is demanded: 44100 / 2 * 2 = 44100 samples, which leaves
    // room for a slow start.
    const std::vector<Sint16> out = RecordedOutput();
    // The tune starts straight away, so its first second must already carry sound, and without clipping.
    ASSERT_GE(out.size(), static_cast<std::size_t>(kRate / 2 * kChannels));
    const int peak = PeakOf(out.data(), out.size());
    EXPECT_GT(peak, kAudible);
    // A sample at the limit in either direction fails, because -32768 counts as 32768.
    EXPECT_LT(peak, 32767);
}

}  // namespace
