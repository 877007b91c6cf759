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

// Says in Polish and English on standard error that no graphical display was found.
void reportMissingDisplay();

// The text that --help or --version asks for, to print before any window opens (no display is
// needed for it); null when neither is given. Other arguments are left to the toolkit.
const char* commandLineAnswer(int argc, char** argv);

}  // namespace quellmar
