// corvane-cli: the command-line face of the tool, on the same record, codec
// and exchanges as the window. RunCli does all the work on the streams and
// the environment it is given, so tests drive it in process; main() only
// hands over argv and the user's port map.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "deviceroots.h"
#ifndef _WIN32
#include "portlock.h"
#endif

namespace corvane {

class PortMapStore;

enum ExitCode : int {
  kExitOk = 0,
  kExitCommunication = 1,  // an exchange failed, or the port map could not be written
  kExitUsage = 2,          // bad usage or input, a port that cannot be opened, or a port map
                           // that is there but cannot be read
};

struct CliStreams {
  std::ostream& out;
  std::ostream& err;
  std::istream& in;
};

// What the tool finds around it on this machine.
struct CliEnvironment {
  // The per-user port map that COMn names are looked up in and that `map`
  // edits; null for none (COMn then goes to CORVANE_COMn or /dev/ttyS(n-1),
  // and `map` is refused).
  const PortMapStore* portMap = nullptr;
  // Linux: where `ports` and `map` look for devices and stable names.
  DeviceRoots deviceRoots;
#ifndef _WIN32
  // Where the ports' UUCP lock files are made.
  std::string lockDirectory = kLockDirectory;
#endif
};

// `args` excludes the program name. Returns the exit status.
int RunCli(const std::vector<std::string>& args, CliStreams streams,
           const CliEnvironment& environment = {});

}  // namespace corvane
