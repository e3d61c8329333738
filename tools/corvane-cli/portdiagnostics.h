// Why a port could not be opened, in words a user can act on: the line
// printed after "Invalid serial port!".
#pragma once

#include <string>

#include "openfailure.h"

namespace corvane {

// One line naming the device and the cause, with what to do about it:
//   /dev/ttyUSB0: permission denied — add your user to the 'dialout' group
//     (sudo usermod -aG dialout $USER) and log in again
//   /dev/ttyUSB0 is busy: another program has it open (minicom, PID 4242)
//   /dev/ttyUSB3: No such file or directory — no such device (unplugged?);
//     'corvane-cli ports' lists the serial devices present
std::string DescribeOpenFailure(const OpenFailure& failure);

// The same from the channel's error (OS error and device path) and the
// device facts; `resolved` tells how a COMn name came to that device, for
// the hint on changing it.
std::string DescribeOpenFailure(const SerialError& error, const DeviceFacts& facts,
                                const ResolvedPort& resolved);

// The access part alone, for listings: "you may open it", "missing",
// "no UART behind it", "no access: join group 'dialout'"...
std::string DescribeAccess(const DeviceFacts& facts);

// The paragraph of `corvane-cli ports` on a ModemManager that may probe
// these devices, with the udev rule for each; empty when there are none.
std::string DescribeModemManagerProbes(const std::vector<ModemManagerProbe>& probes);

}  // namespace corvane
