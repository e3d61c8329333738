// One exchange with one converter: open the port at the model's link
// speed, optionally probe, run the exchange, close. The outcome keeps what
// a summary needs to say.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "clicommand.h"
#include "configprotocol.h"
#include "portchannel.h"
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
  // What the last exchange met, when that needs saying: why it failed, or
  // that the converter answered only after a retry (exchangeoutcome.h),
  // with the advice of this program; empty otherwise.
  std::string exchangeLine;
  // Why the port could not be closed once open ("closing DEVICE failed:
  // REASON"); empty when it closed or never opened.
  std::string closeFailure;

  // "COM1 (/dev/pts/3)" for a COM name on Linux, the name itself for a
  // path and on Windows.
  std::string Label() const;
  // "ok", "Communication Error!", "Device not connected!" or
  // "Invalid serial port! " followed by the cause; "nothing written: " or
  // "verify: " followed by the cause.
  std::string OutcomeText() const;
  // OutcomeText, and a close that failed after "; "; that alone in place
  // of "ok".
  std::string ResultText() const;
  // The outcome's status; kExitCommunication for an exchange that went
  // well on a port that then could not be closed.
  int ExitStatus() const;
};

// The port map of `c` read once: a lookup that answers from what the file
// held now. Empty without a port map.
PortMapLookup PortMapSnapshot(const CommandContext& c);

// A run not yet made: the port and the device it stands for (as the channel
// will resolve it), outcome Ok.
PortRun PlanPortRun(const std::string& port, const PortMapLookup& lookup);

// What an exchange on one port came to.
struct ExchangeOutcome {
  // true: Ok; false: CommunicationError, as most exchanges only succeed or
  // fail.
  ExchangeOutcome(bool ok)  // NOLINT(google-explicit-constructor)
      : outcome(ok ? PortOutcome::Ok : PortOutcome::CommunicationError) {}
  ExchangeOutcome(PortOutcome o, std::string c) : outcome(o), cause(std::move(c)) {}
  // Ok or CommunicationError as the exchange ended, with what it met.
  ExchangeOutcome(const ExchangeResult& result)  // NOLINT(google-explicit-constructor)
      : outcome(result ? PortOutcome::Ok : PortOutcome::CommunicationError), exchange(result) {}
  ExchangeOutcome(PortOutcome o, std::string c, const ExchangeResult& result)
      : outcome(o), cause(std::move(c)), exchange(result) {}

  PortOutcome outcome;
  std::string cause;
  // The last exchange of the command, when there was one.
  std::optional<ExchangeResult> exchange;
};

// Runs on the open protocol.
using PortExchange =
    std::function<ExchangeOutcome(ConfigProtocol& protocol, ConverterConfig& config)>;

// Where one port's --trace goes, and what each of its lines starts with
// ("COM1: " when several ports share the stream, else nothing).
struct PortTrace {
  std::ostream& stream;
  std::string prefix;
};

// Opens `port` (resolved through `access.lookup`; portchannel.h), runs the
// connect probe when `probe` is set, then `exchange`; closes the port (and
// on Linux removes its lock file) before it returns, keeping what a failed
// close said. With --trace every frame goes to `trace`. Prints nothing
// else: what to say about the outcome is the caller's. Once
// `access.stopFd` is readable every wait on the port ends at once, so the
// exchange fails quickly; the caller, which holds the stop signals back,
// decides what then happens.
PortRun RunOnPort(const CommandContext& c, const PortAccess& access, const std::string& port,
                  bool probe, const PortTrace& trace, const PortExchange& exchange);

}  // namespace corvane
