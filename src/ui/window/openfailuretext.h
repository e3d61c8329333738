// The second line of the window's "Invalid serial port!" box: why the port
// could not be opened and what to do about it, in the build's language.
#pragma once

#include <QString>

#include "openfailure.h"

namespace corvane {

// "/dev/ttyUSB0 is busy: minicom (PID 4242) has it open. Close that
// program, then connect again."
QString OpenFailureText(const OpenFailure& failure);

// For a device model the list does not have, which has no link speed.
QString UnknownModelText();

}  // namespace corvane
