// Start-up of both programs: the application object, the Chinese catalogue
// for the Chinese build, the main window, and the event loop until the
// window closes.
#pragma once

#include "converterconfig.h"
#include "corvaneversion.h"

namespace corvane {

// Names the running program after the build's desktop entry, "corvane" or
// "corvane-zh": the X11 window class, the Wayland app id and the
// application name. The settings file does not depend on it; both builds
// share one profile.
void SetApplicationIdentity(Build build);

// Runs the program of `build`. Handles --version and --help before any
// window exists. Returns the exit status.
int RunCorvane(int argc, char** argv, Build build);

}  // namespace corvane
