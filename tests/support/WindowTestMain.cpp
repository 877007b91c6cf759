#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ProcessSetup.h"
#include "app/QuellmarApp.h"

int main(int argc, char** argv) {
    quellmar::ignoreFileSizeSignal();
    // Test discovery runs the executable without the test environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    // The game's own application object: an error that escapes a handler meets the same last
    // line as in the game.
    quellmar::QuellmarApp app(argc, argv);
    // Temporary folders are named after the application: the executable's name, as before, not
    // the game's title with its blank.
    QCoreApplication::setApplicationName(QString());
    return RUN_ALL_TESTS();
}
