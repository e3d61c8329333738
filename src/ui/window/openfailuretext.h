// The second line of the window's "Invalid serial port!" box: why the port
// could not be opened (the words corvane-cli prints, openfailuretexts.h)
// and what to do about it in the window, in the build's language.
#pragma once

#include <QString>

#include "openfailure.h"

namespace corvane {

// "/dev/ttyUSB0 is busy: another program has it open (minicom, PID 4242).
// Close that program, then connect again."
QString OpenFailureText(const OpenFailure& failure);

}  // namespace corvane
