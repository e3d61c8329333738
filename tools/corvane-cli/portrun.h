// One exchange with one converter: open the port at the model's link
// speed, optionally probe, run the exchange, close. The outcome keeps what
// a summary needs to say.
#pragma once

#include <functional>
#include <string>

#include "clicommand.h"
#include "configprotocol.h"
#include "portname.h"

namespace corvane {

enum class PortOutcome {
  Ok,
  CommunicationError,  // the exchange failed: "Communication Error!"
  NotConnected,        // the connect probe failed: "Device not connected!"
  InvalidPort,         // the port cannot be opened: "Invalid serial port!"
};

struct PortRun {
  std::string port;       // as the user gave it
  ResolvedPort resolved;  // the device it stands for
  PortOutcome outcome = PortOutcome::Ok;
  std::string cause;  // for InvalidPort: the device and why (portdiagnostics.h)

  // "COM1 (/dev/pts/3)" for a COM name, the path itself otherwise.
  std::string Label() const;
  // "ok", "Communication Error!", "Device not connected!" or
  // "Invalid serial port! " followed by the cause.
  std::string ResultText() const;
  int ExitStatus() const;
};

// A run not yet made: the port and the device it stands for (as the channel
// will resolve it), outcome Ok.
PortRun PlanPortRun(const CommandContext& c, const std::string& port);

// Runs on the open protocol; true when the exchange succeeded.
using PortExchange = std::function<bool(ConfigProtocol& protocol, ConverterConfig& config)>;

// Resolves `port` as the channel will (for the label), opens it, runs the
// connect probe when `probe` is set, then `exchange`. With --trace every
// frame goes to the error stream. Prints nothing else: what to say about
// the outcome is the caller's. SIGHUP, SIGINT and SIGTERM are held back
// while the port is open; one that comes ends the exchange, and the program
// once the port is closed and its lock file removed.
PortRun RunOnPort(const CommandContext& c, const std::string& port, bool probe,
                  const PortExchange& exchange);

}  // namespace corvane
