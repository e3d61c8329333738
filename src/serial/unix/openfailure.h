// Why a port could not be opened, as facts: what the window and the
// command line both put into words a user can act on, each in its own.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "deviceaccess.h"
#include "deviceroots.h"
#include "modemmanager.h"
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
// `findHolders`, the processes other than this one that hold it open.
DeviceFacts GatherDeviceFacts(const std::string& device, const DeviceRoots& roots,
                              bool findHolders);

// True when the device's group may read and write it and is not root's:
// joining that group gives access.
bool GroupGivesAccess(const DeviceStatus& status);

enum class OpenFailureCause {
  NoPort,        // "\\.\COM0" and the like: the name stands for no port
  Missing,       // no such device (unplugged?)
  Busy,          // another program holds it (BusyDetail, DeviceFacts::holders)
  Permission,    // this user may not open it (PermissionCase)
  NoUart,        // a ttySn without hardware behind it
  NotAnswering,  // the device is there but does not answer (gone while opened)
  NotADevice,    // a file or folder where the device should be
  NotSerial,     // a device, but not a terminal
  // Terminals refused unopened (RefusedTerminal):
  CurrentTerminal,  // /dev/tty, the terminal of whichever program opens it
  OwnTerminal,      // the terminal this program runs in
  PtyMultiplexer,   // /dev/ptmx, which makes a new pseudo-terminal on each open
  Other,            // anything else: the OS's words
};

enum class PermissionCase {
  PathRefused,     // a folder on the way refuses, the device is not even seen
  JoinGroup,       // the device's group gives access and the user is not in it
  LogInAgain,      // the account is in that group, this session not yet
  RefusedInGroup,  // in the group and still refused
  OwnerOnly,       // no group gives access: only the owner may open it
};

struct OpenFailure {
  OpenFailureCause cause = OpenFailureCause::Other;
  int osError = 0;
  std::string device;     // as the channel names it in its error
  ResolvedPort resolved;  // how a COMn name came to it
  DeviceFacts facts;
  BusyDetail busy;  // for Busy: the lock file, if it was that
  PermissionCase permission = PermissionCase::PathRefused;
  // Set for a busy USB adapter that the running ModemManager may probe.
  std::optional<ModemManagerProbe> modemManager;
};

// The cause and its particulars from what is known; pure. The holders are
// those the error names, else those of `facts`.
OpenFailure ClassifyOpenFailure(const SerialError& error, const DeviceFacts& facts,
                                const ResolvedPort& resolved);

// Looks at the device (its holders only when busy and the error names
// none, ModemManager only when busy) and classifies the failure.
OpenFailure DiagnoseOpenFailure(const SerialError& error, const ResolvedPort& resolved,
                                const DeviceRoots& roots = {});

}  // namespace corvane
