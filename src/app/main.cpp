#include "app/QuellmarApp.h"

int main(int argc, char** argv) {
    quellmar::QuellmarApp app(argc, argv);
    app.start(QCoreApplication::applicationDirPath());
    return app.exec();
}
