// read, write and probe on the ports of --port: one port as the tool has
// always done it, several at once, each on its own channel with its own
// lock, at most --jobs of them at a time.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "clicommand.h"
#include "portrun.h"

namespace corvane {

// What one port's exchange writes to.
struct PortIo {
  const std::string& port;  // as the user gave it
  std::string label;        // "COM1 (/dev/pts/3): " when several ports share the output, else ""
  bool several;
  // This port's part of standard output; the parts come out in --port
  // order, whatever order the ports finish in.
  std::ostream& out;
  // The error stream: only whole lines reach it.
  std::ostream& err;
};

using PortCommand =
    std::function<ExchangeOutcome(ConfigProtocol& protocol, ConverterConfig& config, PortIo& io)>;

// Runs `command` on every port of --port (COM1 when none is given). One
// port: the messages the tool has always printed after the exchange.
// Several: all at once, or --jobs at a time, started in --port order; a
// progress line "LABEL: DOING..." on the error stream as each starts, and
// a summary in --port order once all are done. Names that lead to the same
// device run one after the other, as one port cannot be opened twice.
// Standard output gets each port's part in --port order, `between` between
// two parts that both hold something. Ctrl-C, SIGTERM or a closed terminal
// end every exchange under way and start no more; once every port is
// closed and its lock file removed, the signal ends the program. Returns
// the worst exit status of the ports (2 over 1 over 0).
int RunOnPorts(const CommandContext& c, const char* doing, bool probe, const PortCommand& command,
               const char* between = "");

}  // namespace corvane
