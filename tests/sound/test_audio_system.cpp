#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "sound/AudioSystem.h"
#include "support/TestSupport.h"

namespace quellmar {
namespace {

bool mixerLoaded() {
    void* handle = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (handle) {
        ::dlclose(handle);
    }
    return handle != nullptr;
}

// The sound libraries come with the first sound wanted, not with the program: a game that has
// not played anything yet has not loaded them.
TEST(AudioSystem, TheSoundLibrariesAreLoadedWhenTheDeviceIsFirstWanted) {
    if (mixerLoaded()) {
        GTEST_SKIP() << "an earlier test in this process opened the device";
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioSystem audio;
    EXPECT_FALSE(mixerLoaded());
    EXPECT_TRUE(audio.ensureOpen()) << audio.failure().toStdString();
    EXPECT_TRUE(mixerLoaded());
}

// Once the audio device is open, SIGINT and SIGTERM must still end the game, as they do any
// program: the audio library must not have taken them over.
TEST(AudioSystem, LeavesSigintAndSigtermToEndTheProgram) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(::strsignal(sig));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        test::Child child([&] {
            ::close(ready[0]);
            // As a program started from a terminal has them, whatever this test runner inherited.
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            AudioSystem audio;
            const char opened = audio.ensureOpen() ? 'y' : 'n';
            if (::write(ready[1], &opened, 1) != 1) {
                return 2;
            }
            for (;;) {
                ::pause();
            }
        });
        ::close(ready[1]);
        char opened = 0;
        const bool told = ::read(ready[0], &opened, 1) == 1;
        ::close(ready[0]);
        ASSERT_TRUE(told);
        ASSERT_EQ(opened, 'y') << "the dummy audio device did not open";
        ::kill(child.pid(), sig);
        const test::Child::Outcome outcome = child.wait(20);
        EXPECT_FALSE(outcome.hung) << "the signal was caught and ignored";
        EXPECT_EQ(outcome.signal, sig) << outcome.describe();
    }
}

}  // namespace
}  // namespace quellmar
