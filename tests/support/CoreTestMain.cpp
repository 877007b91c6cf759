#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdlib>

// The main of the tests below the windows: no widgets, no display.
int main(int argc, char** argv) {
    // As in the game: a write past the file-size limit fails with EFBIG instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Test discovery runs the executable without the test environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    // Temporary folders are named after the application, which is the executable's name here.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
