// What every command gets: the options, its own arguments, the streams and
// the machine around it. Each command returns the exit status.
#pragma once

#include <string>
#include <vector>

#include "cli.h"
#include "clioptions.h"
#include "portmaplookup.h"

namespace corvane {

struct CommandContext {
  const CliOptions& options;
  const std::string& command;
  const std::vector<std::string>& args;  // the words after the command
  CliStreams streams;
  const CliEnvironment& environment;

  // The port map lookup for COMn names (empty without a port map).
  PortMapLookup PortLookup() const;

  // Refuses the command unless it got exactly `count` arguments; prints the
  // complaint. True when the count is right.
  bool ExpectArgs(std::size_t count) const;
};

int RunDefault(const CommandContext& c);
int RunEncode(const CommandContext& c);
int RunDecode(const CommandContext& c);
int RunRead(const CommandContext& c);
int RunWrite(const CommandContext& c);
int RunProbe(const CommandContext& c);
int RunPorts(const CommandContext& c);
int RunMap(const CommandContext& c);
int RunBtr(const CommandContext& c);
int RunFilter(const CommandContext& c);
int RunCommission(const CommandContext& c);

}  // namespace corvane
