#include "portrun.h"

#include <map>

#include "portmapstore.h"
#include "printabletext.h"
#include "tracingchannel.h"

namespace corvane {
namespace {

// The outcome's words as the window says them in English, and where the
// bytes themselves would tell more, how to see them.
std::string ExchangeLineFor(const PortRun& run, const ExchangeResult& result,
                            std::int32_t deviceType) {
  std::string line = EnglishText(ExchangeOutcomeText(result, {run.Label(), deviceType}));
  switch (result.end) {
    case ExchangeEnd::NoByte:
    case ExchangeEnd::NotTheReply:
    case ExchangeEnd::WrongCheck:
      line += " --trace shows every byte sent and received.";
      break;
    default:
      break;
  }
  return line;
}

}  // namespace

std::string PortRun::Label() const {
  // A path, and Windows' own COMn, say all there is to say. The name as
  // given and the device the port map names are shown, never obeyed, by
  // the terminal.
  if (resolved.source == PortSource::Path || resolved.source == PortSource::Windows ||
      resolved.device.empty())
    return PrintableText(port);
  return PrintableText(port) + " (" + PrintableText(resolved.device) + ")";
}

std::string PortRun::OutcomeText() const {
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
  return {};
}

std::string PortRun::ResultText() const {
  if (closeFailure.empty()) return OutcomeText();
  if (outcome == PortOutcome::Ok) return closeFailure;
  return OutcomeText() + "; " + closeFailure;
}

int PortRun::ExitStatus() const {
  switch (outcome) {
    case PortOutcome::Ok:
      return closeFailure.empty() ? kExitOk : kExitCommunication;
    case PortOutcome::CommunicationError:
    case PortOutcome::NotConnected:
    case PortOutcome::Differs:
      return kExitCommunication;
    case PortOutcome::InvalidPort:
    case PortOutcome::Refused:
      return kExitUsage;
  }
  return kExitUsage;
}

PortMapLookup PortMapSnapshot(const CommandContext& c) {
  if (c.environment.portMap == nullptr) return {};
  return [entries = c.environment.portMap->Entries()](int comNumber) -> std::optional<std::string> {
    const auto found = entries.find(comNumber);
    if (found == entries.end()) return std::nullopt;
    return found->second;
  };
}

PortRun PlanPortRun(const std::string& port, const PortMapLookup& lookup) {
  PortRun run;
  run.port = port;
  run.resolved = ResolveCliPort(port, lookup);
  return run;
}

PortRun RunOnPort(const CommandContext& c, const PortAccess& access, const std::string& port,
                  bool probe, const PortTrace& trace, const PortExchange& exchange) {
  PortRun run = PlanPortRun(port, access.lookup);
  const OpenedPort opened =
      OpenCliPort(c, access, port, run.resolved, LinkSpeedForDevice(c.options.model), trace.stream);
  if (!opened.channel) {
    run.outcome = PortOutcome::InvalidPort;
    // It names the device, and may name the program that holds it.
    run.cause = PrintableTextWhole(opened.failure);
    return run;
  }
  {
    TracingChannel tracing(*opened.channel, trace.stream, trace.prefix);
    ByteChannel& link = c.options.trace ? static_cast<ByteChannel&>(tracing) : *opened.channel;
    ConverterConfig config;
    ConfigProtocol protocol(link, config);
    const ExchangeResult probed =
        probe ? protocol.ProbeDevice(c.options.model) : ExchangeResult{};
    if (probe && !probed) {
      run.outcome = PortOutcome::NotConnected;
      run.exchangeLine = ExchangeLineFor(run, probed, c.options.model);
    } else {
      ExchangeOutcome outcome = exchange(protocol, config);
      run.outcome = outcome.outcome;
      run.cause = std::move(outcome.cause);
      if (outcome.exchange)
        run.exchangeLine = ExchangeLineFor(run, *outcome.exchange, c.options.model);
      else if (probe)
        run.exchangeLine = ExchangeLineFor(run, probed, c.options.model);
    }
  }
  // A close that fails is the user's to know of: the last bytes may not
  // have reached the converter, or the port may stay held.
  run.closeFailure = PrintableTextWhole(opened.close());
  return run;
}

}  // namespace corvane
