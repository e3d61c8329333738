// read, write and probe: the commands that talk to converters, on one port
// or on several one after the other.
#include <algorithm>
#include <ostream>

#include "clicommand.h"
#include "configfile.h"
#include "configtext.h"
#include "portrun.h"

namespace corvane {
namespace {

// The exchange for one port; `several` tells it that more ports share the
// output, so what it prints must say which port it is about.
using PortCommand =
    std::function<bool(ConfigProtocol&, ConverterConfig&, const std::string& port, bool several)>;

// One port: the messages the tool has always printed. Several: a progress
// line per port while it works and a summary at the end; the exit status
// is the worst of the ports' (2 over 1 over 0).
int RunOnPorts(const CommandContext& c, const char* doing, bool probe, const PortCommand& command) {
  const std::vector<std::string> ports = c.options.PortsOrDefault();
  std::ostream& err = c.streams.err;
  if (ports.size() == 1) {
    const PortRun run = RunOnPort(c, ports[0], probe, [&](ConfigProtocol& p, ConverterConfig& r) {
      return command(p, r, ports[0], false);
    });
    switch (run.outcome) {
      case PortOutcome::Ok:
        break;
      case PortOutcome::InvalidPort:
        err << "Invalid serial port!\n" << run.cause << "\n";
        break;
      default:
        err << run.ResultText() << "\n";
        break;
    }
    return run.ExitStatus();
  }

  std::vector<PortRun> runs;
  for (const std::string& port : ports) {
    err << PlanPortRun(c, port).Label() << ": " << doing << "...\n" << std::flush;
    runs.push_back(RunOnPort(c, port, probe, [&](ConfigProtocol& p, ConverterConfig& r) {
      return command(p, r, port, true);
    }));
  }
  err << "Summary:\n";
  int status = kExitOk;
  for (const PortRun& run : runs) {
    err << "  " << run.Label() << ": " << run.ResultText() << "\n";
    status = std::max(status, run.ExitStatus());
  }
  return status;
}

}  // namespace

int RunRead(const CommandContext& c) {
  if (!c.ExpectArgs(0)) return kExitUsage;
  bool first = true;
  return RunOnPorts(c, "reading", c.options.probe,
                    [&](ConfigProtocol& protocol, ConverterConfig& config, const std::string& port,
                        bool several) {
                      config.DeviceType = c.options.model;
                      if (!protocol.ReadConfig()) return false;
                      if (const auto com = ParseComName(port)) config.ConfigPort = *com - 1;
                      if (several) c.streams.out << (first ? "" : "\n") << "; " << port << "\n";
                      first = false;
                      c.streams.out << FormatConfigText(config) << std::flush;
                      return true;
                    });
}

int RunWrite(const CommandContext& c) {
  if (!c.ExpectArgs(1)) return kExitUsage;
  const auto fileConfig = LoadConfigFile(c.args[0], c.streams);
  if (!fileConfig) return kExitUsage;
  return RunOnPorts(
      c, "writing", c.options.probe,
      [&](ConfigProtocol& protocol, ConverterConfig& config, const std::string&, bool) {
        config = *fileConfig;
        return protocol.WriteConfig();
      });
}

int RunProbe(const CommandContext& c) {
  if (!c.ExpectArgs(0)) return kExitUsage;
  return RunOnPorts(c, "probing", true,
                    [&](ConfigProtocol&, ConverterConfig&, const std::string& port, bool several) {
                      if (several) c.streams.out << port << ": ";
                      c.streams.out << "Device connected.\n" << std::flush;
                      return true;
                    });
}

}  // namespace corvane
