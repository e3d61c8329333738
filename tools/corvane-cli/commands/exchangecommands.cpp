// read, write and probe: the commands that talk to converters, on one port
// or on several at once.
#include <algorithm>
#include <ostream>

#include "clicommand.h"
#include "configtext.h"
#include "portbatch.h"
#include "recordrules.h"
#include "writeplan.h"

namespace corvane {

// RunOnPorts calls the lambda for each port the command addresses; read passes the --probe option
// through and also hands RunOnPorts a trailing "\n".
int RunRead(const CommandContext& c) {
  if (!c.ExpectArgs(0)) return kExitUsage;
  return RunOnPorts(
      c, "reading", c.options.probe,
      [&](ConfigProtocol& protocol, ConverterConfig& config, PortIo& io) -> ExchangeOutcome {
        config.DeviceType = c.options.model;
        const ExchangeResult read = protocol.ReadConfig();
        if (!read) return read;
        // ConfigPort holds the COM number minus one, so reading on COM3 stores 2. A port that
        // ParseComName does not take as COMn keeps the value that was read.
        if (const auto com = ParseComName(io.port)) config.ConfigPort = *com - 1;
        // With several ports, a "; PORT" line heads each configuration, so the joined output still
        // tells the converters apart.
        if (io.several) io.out << "; " << io.port << "\n";
        io.out << FormatConfigText(RecordForFile(config)) << std::flush;
        return read;
      },
      "\n");
}

int RunWrite(const CommandContext& c) {
  if (!c.ExpectArgs(1)) return kExitUsage;
  const std::optional<WritePlan> plan = WritePlan::Make(c);
  if (!plan) return kExitUsage;
  return RunOnPorts(
      c, "writing", c.options.probe,
      [&](ConfigProtocol& protocol, ConverterConfig& config, PortIo& io) -> ExchangeOutcome {
        // A patch changes only some fields, so the converter's current settings are read into
        // config first. Target then patches them in place, since config is passed as both source
        // and target.
        if (plan->IsPatch()) {
          const ExchangeResult read = protocol.ReadConfig();
          if (!read) return {PortOutcome::CommunicationError, plan->PatchReadFailure(), read};
        }
        const ExchangeOutcome target = plan->Target(config, config, io.err, io.label);
        if (target.outcome != PortOutcome::Ok) return target;
        const ExchangeResult written = protocol.WriteConfig();
        // A failed write, or a write without --verify, ends here with the write's own result.
        // Otherwise VerifyWrite decides the outcome.
        if (!written || !c.options.verify) return written;
        return VerifyWrite(protocol, config, io.err, io.label);
      });
}

int RunProbe(const CommandContext& c) {
  if (!c.ExpectArgs(0)) return kExitUsage;
  // probe always passes true for the argument that read takes from --probe, so reaching the lambda
  // already means the device answered.
  return RunOnPorts(c, "probing", true,
                    [&](ConfigProtocol&, ConverterConfig&, PortIo& io) -> ExchangeOutcome {
                      if (io.several) io.out << io.port << ": ";
                      io.out << "Device connected.\n" << std::flush;
                      return true;
                    });
}

}  // namespace corvane
