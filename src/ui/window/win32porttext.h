// What the window says about COM ports on Windows: the COM list's
// tooltips, from the system's own list of the ports present, and why a
// port could not be opened.
#pragma once

#include <QString>
#include <set>

#include "serialerror.h"

namespace corvane {

// The tooltip of COM item n (1 for COM1): whether the system lists the port
// among those present (`present`, as PresentComPorts gives them).
QString Win32PortToolTip(int comNumber, const std::set<int>& present);

// The lines below "Invalid serial port!" when COMn could not be opened:
// the system's own message for `error` and, for a missing or busy port,
// what to do about it.
QString Win32OpenFailureText(int comNumber, const SerialError& error);

}  // namespace corvane
