/*
 * Works from argv, the environment and the C library alone, with no Qt call, so it can run before
 * an application object exists. Both display checks reduce the platform request to one name
 * through chosenPlatform and then test the display variables with isSet. No answer is kept: each
 * call reads the environment again, so changing a variable between calls can change the result.
 */
#include "app/ProcessSetup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace quellmar {
namespace {

// A variable set to an empty string counts as unset, so DISPLAY="" names no display.
bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The platform Qt will load: -platform wins over QT_QPA_PLATFORM; a list ("wayland;xcb") is
// tried in order and options follow a colon ("xcb:nograb"), so only the first name counts.
std::string_view chosenPlatform(int argc, char** argv) {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    // Stopping one short of the end keeps argv[i + 1] a real argument; a trailing -platform
    // without a value is ignored. With several, the last wins.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) {
            chosen = argv[i + 1];
        }
    }
    std::string_view name = chosen ? chosen : "";
    // "wayland;xcb" gives "wayland"; without a separator find_first_of returns npos and the whole
    // name stays.
    name = name.substr(0, name.find_first_of(";:"));
    return name;
}

}  // namespace

void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

bool graphicalDisplayMissing(int argc, char** argv) {
    const std::string_view platform = chosenPlatform(argc, argv);
    // Empty means Qt's default, which on Linux is xcb.
    const bool needsDisplay = platform.empty() || platform == "xcb" || platform.substr(0, 7) == "wayland";
    // Either variable is enough, whichever platform was named; "offscreen" needs neither.
    return needsDisplay && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY");
}

bool prefersX11(int argc, char** argv) {
    return chosenPlatform(argc, argv).empty() && isSet("WAYLAND_DISPLAY") && isSet("DISPLAY");
}

void reportMissingDisplay() {
    std::fputs(
        "Quellmar: nie znaleziono ekranu graficznego (zmienne DISPLAY i WAYLAND_DISPLAY są puste).\n"
        "Uruchom grę w sesji graficznej X11 lub Wayland.\n"
        "Quellmar: no graphical display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
        "Start the game in an X11 or Wayland desktop session.\n",
        stderr);
}

const char* commandLineAnswer(int argc, char** argv) {
    static const char* const help =
        "Quellmar 2.0 – gra w wisielca po polsku.\n"
        "\n"
        "Użycie: quellmar [--help] [--version]\n"
        "\n"
        "  --help     pokazuje ten opis i kończy działanie\n"
        "  --version  pokazuje wersję gry i kończy działanie\n"
        "\n"
        "Kategorie ze słowami (kat.ini i pliki *.kat) leżą w katalogu Kat obok programu,\n"
        "a gdy tam nie można zapisywać, w kopii gracza tworzonej przy pierwszym\n"
        "uruchomieniu: $XDG_DATA_HOME/Brenvale/Quellmar/Kat (domyślnie ~/.local/share).\n"
        "Zmienia się je w oknie „Kategorie”. Ustawienia gracza są w pliku\n"
        "$XDG_CONFIG_HOME/Brenvale/Quellmar.reg (domyślnie ~/.config).\n";
    static const char* const version = "Quellmar 2.0\n";
    // The first match in argument order decides. The text returned is static, so the caller must
    // not free it.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            return help;
        }
        if (arg == "--version") {
            return version;
        }
    }
    return nullptr;
}

}  // namespace quellmar
