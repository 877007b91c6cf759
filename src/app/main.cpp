#include "app/ProcessSetup.h"
#include "app/QuellmarApp.h"

int main(int argc, char** argv) {
    quellmar::ignoreFileSizeSignal();
    if (quellmar::graphicalDisplayMissing(argc, argv)) {
        quellmar::reportMissingDisplay();
        return quellmar::kNoDisplayExitCode;
    }
    quellmar::QuellmarApp app(argc, argv);
    app.start(QCoreApplication::applicationDirPath());
    return app.exec();
}
