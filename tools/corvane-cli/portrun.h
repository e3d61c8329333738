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
  Refused,             // write --strict found warnings: nothing written
  Differs,             // write --verify read back other values than written
};

struct PortRun {
  std::string port;       // as the user gave it
  ResolvedPort resolved;  // the device it stands for
  PortOutcome outcome = PortOutcome::Ok;
  // InvalidPort: the device and why (portdiagnostics.h); the other
  // failures: what went wrong beyond the outcome itself, may be empty.
  std::string cause;

  // "COM1 (/dev/pts/3)" for a COM name on Linux, the name itself for a
  // path and on Windows.
  std::string Label() const;
  // "ok", "Communication Error!", "Device not connected!" or
  // "Invalid serial port! " followed by the cause; "nothing written: " or
  // "verify: " followed by the cause.
  std::string ResultText() const;
  int ExitStatus() const;
};

// A run not yet made: the port and the device it stands for (as the channel
// will resolve it), outcome Ok.
PortRun PlanPortRun(const CommandContext& c, const std::string& port);

// What an exchange on one port came to.
struct ExchangeOutcome {
  // true: Ok; false: CommunicationError, as most exchanges only succeed or
  // fail.
  ExchangeOutcome(bool ok)  // NOLINT(google-explicit-constructor)
      : outcome(ok ? PortOutcome::Ok : PortOutcome::CommunicationError) {}
  ExchangeOutcome(PortOutcome o, std::string c) : outcome(o), cause(std::move(c)) {}

  PortOutcome outcome;
  std::string cause;
};

// Runs on the open protocol.
using PortExchange =
    std::function<ExchangeOutcome(ConfigProtocol& protocol, ConverterConfig& config)>;

// Resolves `port` as the channel will (for the label), opens it
// (portchannel.h), runs the connect probe when `probe` is set, then
// `exchange`. With --trace every frame goes to the error stream. Prints
// nothing else: what to say about the outcome is the caller's. On Linux,
// SIGHUP, SIGINT and SIGTERM are held back while the port is open; one that
// comes ends the exchange, and the program once the port is closed and its
// lock file removed.
PortRun RunOnPort(const CommandContext& c, const std::string& port, bool probe,
                  const PortExchange& exchange);

}  // namespace corvane
