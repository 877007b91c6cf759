#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "app/ProcessSetup.h"
#include "app/QuellmarApp.h"

int main(int argc, char** argv) {
    quellmar::ignoreFileSizeSignal();
    // Test discovery runs the executable without the test environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    quellmar::setUpLookAndLanguage(app);
    return RUN_ALL_TESTS();
}
