#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "app/ProcessSetup.h"
#include "app/QuellmarApp.h"
#include "categories/GameFolders.h"

// Where an installation keeps the shipped categories and sounds, relative to the executable's
// folder; empty where they lie beside it.
#ifndef QUELLMAR_SHARED_DIR
#define QUELLMAR_SHARED_DIR ""
#endif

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
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString sharedDir = QDir::cleanPath(programDir + QStringLiteral("/" QUELLMAR_SHARED_DIR));
    app.start(quellmar::chooseGameFolders(programDir, sharedDir, quellmar::playerKatDir()));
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
