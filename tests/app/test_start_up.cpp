/*
 * Runs the built game as a child process with the display variables taken out of its environment,
 * then checks how it ends and what it prints. Both tests send a table of cases through
 * runWithoutDisplay(), which returns exit code, exit status and the two output streams. One test
 * expects a message in two languages and code 2; the other expects help and version to work all
 * the same, with code 0.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace quellmar {
namespace {

const QString kGame = QStringLiteral(QUELLMAR_BINARY_DIR "/quellmar");

// The built game with no display in its environment; `platform` is QT_QPA_PLATFORM when given.
struct GameRun {
    // The defaults describe a failed run, so a game that does not start or has to be killed meets
    // neither test's expectations.
    int code = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString errors;
    QString output;
};

GameRun runWithoutDisplay(const QString& platform, const QStringList& arguments = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        env.remove(QString::fromLatin1(name));
    }
    // A null string leaves the variable unset, while an empty string that is not null is still
    // inserted. Testing isEmpty() would merge the two.
    if (!platform.isNull()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    }
    QProcess game;
    game.setProcessEnvironment(env);
    game.start(kGame, arguments);
    GameRun run;
    // A game still running after a minute is killed and waited for, and the defaults go back
    // without its output.
    if (!game.waitForFinished(60000)) {
        game.kill();
        game.waitForFinished();
        return run;
    }
    run.code = game.exitCode();
    run.status = game.exitStatus();
    run.errors = QString::fromUtf8(game.readAllStandardError());
    run.output = QString::fromUtf8(game.readAllStandardOutput());
    return run;
}

TEST(StartUp, WithoutADisplaySaysSoInPolishAndEnglishAndEndsWithCodeTwo) {
    struct Case {
        const char* name;
        QString platform;  // null: unset
        QStringList arguments;
    };
    // In the last case the variable names a platform that needs no display, so code 2 shows that
    // the argument won.
    const Case cases[] = {
        {"default platform", QString(), {}},
        {"empty QT_QPA_PLATFORM", QStringLiteral(""), {}},
        {"xcb chosen", QStringLiteral("xcb"), {}},
        {"wayland first in a list", QStringLiteral("wayland;xcb"), {}},
        {"xcb with an option", QStringLiteral("xcb:nograb"), {}},
        {"-platform xcb overrides offscreen", QStringLiteral("offscreen"), {"-platform", "xcb"}},
    };
    for (const Case& c : cases) {
        const GameRun run = runWithoutDisplay(c.platform, c.arguments);
        EXPECT_EQ(run.status, QProcess::NormalExit) << c.name;
        EXPECT_EQ(run.code, 2) << c.name << ": " << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(QStringLiteral("nie znaleziono ekranu graficznego"))) << c.name;
        EXPECT_TRUE(run.errors.contains(QStringLiteral("no graphical display found"))) << c.name;
        // Qt's own message about a platform plugin that fails to load speaks of reinstalling the
        // application; it must not appear here.
        EXPECT_FALSE(run.errors.contains(QStringLiteral("Reinstalling"))) << c.name;
    }
}

TEST(StartUp, HelpAndVersionArePrintedWithoutADisplay) {
    struct Case {
        const char* name;
        QStringList arguments;
        const char* printed;
    };
    const Case cases[] = {
        {"help", {"--help"}, "Użycie: quellmar [--help] [--version]"},
        {"version", {"--version"}, "Quellmar 2.0\n"},
        {"help among other arguments", {"-x", "--help", "plik"}, "--version  pokazuje wersję gry"},
        {"the first one counts", {"--version", "--help"}, "Quellmar 2.0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameRun run = runWithoutDisplay(QString(), c.arguments);
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.code, 0) << run.errors.toStdString();
        // The expected text may be any part of the output, so the help cases need just one line of
        // it.
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(c.printed))) << run.output.toStdString();
        EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
    }
    // A version is one line, nothing more.
    EXPECT_EQ(runWithoutDisplay(QString(), {"--version"}).output, QStringLiteral("Quellmar 2.0\n"));
}

}  // namespace
}  // namespace quellmar
