#pragma once

namespace quellmar {

// Exit code of a start without a graphical display.
constexpr int kNoDisplayExitCode = 2;

// A write past the file-size limit (ulimit -f) then fails with EFBIG like any other failed
// write, which the saves report, instead of ending the process with SIGXFSZ.
void ignoreFileSizeSignal();

// True when the windows would go to X11 or Wayland (the default, or chosen by QT_QPA_PLATFORM
// or -platform) while neither DISPLAY nor WAYLAND_DISPLAY names a display. Qt would abort
// there with a core dump and advice to reinstall.
bool graphicalDisplayMissing(int argc, char** argv);

// True on a Wayland session that also offers an X server (DISPLAY beside WAYLAND_DISPLAY, as
// XWayland gives) when the user chose no platform (QT_QPA_PLATFORM empty, no -platform): the game
// then asks Qt for X11, where its windows can be placed and kept above the main window, which
// Wayland clients cannot ask for.
bool prefersX11(int argc, char** argv);

// Says in Polish and English on standard error that no graphical display was found.
void reportMissingDisplay();

// The text that --help or --version asks for, to print before any window opens (no display is
// needed for it); null when neither is given. Other arguments are left to the toolkit.
const char* commandLineAnswer(int argc, char** argv);

}  // namespace quellmar
