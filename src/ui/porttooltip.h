// What a COM item of the device bar stands for on this machine.
#pragma once

#include <QString>

#include "serialerror.h"

namespace corvane {

// "COM3: /dev/ttyUSB0 (port map)", with "not present" when the device does
// not exist. `comNumber` is 1 for COM1.
QString PortToolTip(int comNumber, const PortMapLookup& portMap);

}  // namespace corvane
