// The COM ports that Windows lists as present on this machine: the serial
// ports' names under HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM,
// where every serial port driver (built in, USB adapter, virtual port) adds
// its port while the port exists.
#pragma once

#include <set>

namespace corvane {

// The numbers n of the ports "COMn" that the system lists now; empty when
// the list cannot be read (no serial port at all has ever been there).
std::set<int> PresentComPorts();

}  // namespace corvane
