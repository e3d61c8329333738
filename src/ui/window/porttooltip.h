// What a COM item of the device bar stands for on this machine.
#pragma once

#include <QString>

#include "portmaplookup.h"

namespace corvane {

// "COM3: /dev/ttyUSB0 (port map)", with "not present" when the device does
// not exist. `comNumber` is 1 for COM1. `goneWhileOpen` says the port is
// connected and its device has gone since (an adapter pulled out): the tip
// then says so and what to do, whether or not a device is there again.
QString PortToolTip(int comNumber, const PortMapLookup& portMap, bool goneWhileOpen = false);

}  // namespace corvane
