// What the window says about its settings file, in the build's language:
// a file that is there but cannot be read (said once, at start-up, before
// the window goes on with the factory values), and a profile that could
// not be saved after a Read or Write (said on the result box's second
// line).
#pragma once

#include <QString>

#include "settingsfile.h"

namespace corvane {

// The box at start-up: which file, why, and what the window does instead.
QString SettingsUnreadableText(const SettingsFileProblem& problem);

// The line after "Read Configration Successfully!" or "Write Configration
// Successfully!" when the values could not be remembered.
QString NotRememberedText(const SettingsWriteFailure& failure);

}  // namespace corvane
