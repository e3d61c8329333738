/*
 * Runs one exchange with one converter and turns the result into text and an exit status.
 * RunOnPort resolves the name through PlanPortRun, opens a CSerialComm while stop signals are
 * held, optionally probes, then calls the caller's exchange. Label, ResultText and ExitStatus read
 * the PortRun that comes back.
 */
#include "portrun.h"

#include "portdiagnostics.h"
#include "serialcomm.h"
#include "stopsignals.h"
#include "tracingchannel.h"

namespace corvane {

std::string PortRun::Label() const {
  // For example, "/dev/ttyUSB0" shows as itself, while COM1 resolved to /dev/ttyS0 shows as "COM1
  // (/dev/ttyS0)".
  if (resolved.source == PortSource::Path || resolved.device.empty()) return port;
  return port + " (" + resolved.device + ")";
}

std::string PortRun::ResultText() const {
  switch (outcome) {
    case PortOutcome::Ok:
      return "ok";
    case PortOutcome::CommunicationError:
      return cause.empty() ? "Communication Error!" : "Communication Error! (" + cause + ")";
    case PortOutcome::NotConnected:
      return "Device not connected!";
    case PortOutcome::InvalidPort:
      return "Invalid serial port! " + cause;
    case PortOutcome::Refused:
      return "nothing written: " + cause;
    case PortOutcome::Differs:
      return "verify: " + cause;
  }
  // Reached only if outcome holds a value outside the enumerators.
  return {};
}

int PortRun::ExitStatus() const {
  switch (outcome) {
    case PortOutcome::Ok:
      return kExitOk;
    case PortOutcome::CommunicationError:
    case PortOutcome::NotConnected:
    case PortOutcome::Differs:
      // Failures on the link give the communication status; a port that cannot be used, or a
      // refused write, gives the usage status.
      return kExitCommunication;
    case PortOutcome::InvalidPort:
    case PortOutcome::Refused:
      return kExitUsage;
  }
  return kExitUsage;
}

PortRun PlanPortRun(const CommandContext& c, const std::string& port) {
  PortRun run;
  run.port = port;
  run.resolved = ResolvePortName(port, c.PortLookup());
  return run;
}

PortRun RunOnPort(const CommandContext& c, const std::string& port, bool probe,
                  const PortExchange& exchange) {
  const PortMapLookup lookup = c.PortLookup();
  PortRun run = PlanPortRun(c, port);

  // Ctrl-C, SIGTERM or a closed terminal end the exchange at once; the
  // channel then closes the port and removes its lock file before the
  // signal, let through again as `stop` goes, ends the program.
  const StopSignals stop;
  // Declared after stop, so it is destroyed first: the port closes and its lock file goes before
  // stop's destructor lets a held signal through.
  CSerialComm channel;
  channel.SetPortMap(lookup);
  channel.SetStopFd(stop.Fd());
  channel.SetLockDirectory(c.environment.lockDirectory);
  SerialError error;
  if (!channel.Open(port, LinkSpeedForDevice(c.options.model), 8, 0, 0, &error)) {
    run.outcome = PortOutcome::InvalidPort;
    run.cause =
        DescribeOpenFailure(DiagnoseOpenFailure(error, run.resolved, c.environment.deviceRoots));
    return run;
  }
  TracingChannel tracing(channel, c.streams.err);
  // With trace set, every byte passes through the TracingChannel wrapper on its way to the
  // channel.
  ByteChannel& link = c.options.trace ? static_cast<ByteChannel&>(tracing) : channel;
  ConverterConfig config;
  ConfigProtocol protocol(link, config);
  // A failed probe skips the exchange, and cause stays empty.
  if (probe && !protocol.ProbeDevice(c.options.model)) {
    run.outcome = PortOutcome::NotConnected;
    return run;
  }
  // An exchange that returns bool converts through ExchangeOutcome's implicit constructor, to Ok
  // or CommunicationError.
  ExchangeOutcome outcome = exchange(protocol, config);
  run.outcome = outcome.outcome;
  run.cause = std::move(outcome.cause);
  return run;
}

}  // namespace corvane
