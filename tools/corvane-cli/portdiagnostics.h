// Why a port could not be opened, in words a user can act on: the line
// printed after "Invalid serial port!".
#pragma once

#include <string>
#include <vector>

#include "portdiscovery.h"
#include "portname.h"
#include "serialerror.h"

namespace corvane {

// What is known of the device at the moment the open failed.
struct DeviceFacts {
  DeviceStatus status;
  bool uartMissing = false;  // a ttySn with no UART behind it
  std::vector<DeviceHolder> holders;
};

// Looks the device up: stat, access, UART presence and, with
// `findHolders`, the processes that hold it open.
DeviceFacts GatherDeviceFacts(const std::string& device, const DeviceRoots& roots,
                              bool findHolders);

// One line naming the device and the cause, with what to do about it:
//   /dev/ttyUSB0: permission denied — add your user to the 'dialout' group
//     (sudo usermod -aG dialout $USER) and log in again
//   /dev/ttyUSB0 is busy: another program has it open (minicom, PID 4242)
//   /dev/ttyUSB3: No such file or directory — no such device (unplugged?);
//     'corvane-cli ports' lists the serial devices present
// `error` is the channel's (OS error and device path); `resolved` tells how
// a COMn name came to that device, for the hint on changing it.
std::string DescribeOpenFailure(const SerialError& error, const DeviceFacts& facts,
                                const ResolvedPort& resolved);

// The access part alone, for listings: "you may open it", "missing",
// "no UART behind it", "no access: join group 'dialout'"...
std::string DescribeAccess(const DeviceFacts& facts);

}  // namespace corvane
