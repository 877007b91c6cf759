#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/ProcessSetup.h"
#include "app/QuellmarApp.h"
#include "categories/GameFolders.h"
#include "categories/SharedCategories.h"
#include "settings/SharedSettings.h"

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
    // The choice goes to Qt as arguments, not as QT_QPA_PLATFORM, so programs the game starts
    // (a browser for a link) keep the desktop's own platform.
    std::vector<char*> arguments(argv, argv + argc);
    static char platformOption[] = "-platform";
    static char x11[] = "xcb";
    if (quellmar::prefersX11(argc, argv)) {
        arguments.push_back(platformOption);
        arguments.push_back(x11);
    }
    arguments.push_back(nullptr);
    int qtArgc = static_cast<int>(arguments.size()) - 1;
    quellmar::QuellmarApp app(qtArgc, arguments.data());
    const QString programDir = QCoreApplication::applicationDirPath();
    const QString sharedDir = QDir::cleanPath(programDir + QStringLiteral("/" QUELLMAR_SHARED_DIR));
    const QStringList sharedKats =
        quellmar::sharedKatDirs(qEnvironmentVariable("XDG_DATA_DIRS"), sharedDir + QStringLiteral("/Kat"));
    quellmar::GameFolders folders = quellmar::chooseGameFolders(
        programDir, sharedDir, quellmar::playerKatDir(), quellmar::folderWritable, sharedKats);
    folders.sharedSettingsFile = quellmar::SharedSettings::defaultFilePath();
    folders.recordFile = quellmar::playerRecordFile();
    app.start(folders);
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
