#include <cstdio>
#include <cstdlib>

#include "app/ProcessSetup.h"
#include "app/QuellmarApp.h"

int main(int argc, char** argv) {
    quellmar::ignoreFileSizeSignal();
    if (const char* answer = quellmar::commandLineAnswer(argc, argv)) {
        std::fputs(answer, stdout);
        return EXIT_SUCCESS;
    }
    if (quellmar::graphicalDisplayMissing(argc, argv)) {
        quellmar::reportMissingDisplay();
        return quellmar::kNoDisplayExitCode;
    }
    quellmar::QuellmarApp app(argc, argv);
    app.start(QCoreApplication::applicationDirPath());
    const int code = app.exec();
    if (app.musicStillLoading()) {
        // Quitting must not wait for the mixer to finish a load nobody wants: every setting is
        // already saved, so the process ends here, leaving the loader behind.
        app.abandonMusicLoads();
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
