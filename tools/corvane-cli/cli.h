// corvane-cli: the command-line face of the tool, on the same record, codec
// and exchanges as the window. RunCli does all the work on the streams it is
// given, so tests drive it in process; main() only hands over argv.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "serialerror.h"

namespace corvane {

enum ExitCode : int {
  kExitOk = 0,
  kExitCommunication = 1,  // an exchange failed
  kExitUsage = 2,          // bad usage or input, or a port that cannot be opened
};

struct CliStreams {
  std::ostream& out;
  std::ostream& err;
  std::istream& in;
};

// `args` excludes the program name. `portMap` is the per-user port map the
// COMn names are looked up in (may be empty).
int RunCli(const std::vector<std::string>& args, CliStreams streams,
           const PortMapLookup& portMap = {});

}  // namespace corvane
