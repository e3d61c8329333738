// commission FILE: waits for converters to be plugged in and configures
// each one as it arrives, in parallel when several come together, until
// Ctrl-C, SIGTERM or --count converters.
//
// The line itself (watching, working each converter, the report) is the
// commissioning library's (commissionline.h); here are the command's
// options, the file's block for each converter, and what is printed.
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "clicommand.h"
#include "commissionline.h"
#include "corvaneversion.h"
#include "linestreams.h"
#include "portdiagnostics.h"
#include "printabletext.h"
#include "recordrules.h"
#include "stopsignals.h"
#include "writeplan.h"

namespace corvane {
namespace {

std::string Seconds(std::chrono::milliseconds duration) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(duration.count()) / 1000.0);
  return text;
}

// The line a converter gets on standard output. A failure's reason may
// name the device as it was found.
std::string ResultLine(const CommissionResult& r) {
  if (r.ok) return r.Name() + ": " + r.result + " in " + Seconds(r.duration) + " - unplug it\n";
  const bool gone = r.result.starts_with("unplugged");
  return r.Name() + ": failed: " + PrintableTextWhole(r.result) + " after " + Seconds(r.duration) +
         (gone ? "\n" : " - unplug it\n");
}

// "ttyUSB1 (usb-...), ttyUSB2".
std::string NameList(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}

// What the line does, as the command prints it: a line per converter on
// standard output, with the bell; the rest on the error stream, in whole
// lines, as the converters' threads write there too.
class PrintedEvents : public CommissionEvents {
 public:
  PrintedEvents(const CommandContext& c, SharedLines& err) : m_c(c), m_err(err) {}

  void Watching(const ConverterWatch& watch) override {
    std::string notice = "corvane-cli: commissioning with " + PrintableText(m_c.args[0]) +
                         ": waiting for converters on " + watch.description;
    if (m_c.options.count) notice += ", " + std::to_string(*m_c.options.count) + " in all";
    m_err.Put(notice + "; Ctrl-C ends\n");
  }

  void Worked(const CommissionResult& result) override {
    std::string differences;
    for (const FieldDifference& d : result.differences)
      differences += result.Name() + ": " + DescribeDifference(d) + "\n";
    m_err.Put(differences);
    m_c.streams.out << ResultLine(result) << std::flush;
    m_err.Put("\a");
  }

  void WatchFailed(const std::string& why) override { m_err.Put("corvane-cli: " + why + "\n"); }

  void ReportFailed(const std::string& why) override {
    m_err.Put("corvane-cli: " + why +
              "; commissioning stops: no converter is worked without its row\n");
  }

 private:
  const CommandContext& m_c;
  SharedLines& m_err;
};

// The summary on standard output; the exit status.
int Summarise(const CommandContext& c, const CommissionSummary& summary,
              const CommissionReport* report) {
  std::ostream& out = c.streams.out;
  out << "Summary: " << summary.worked << (summary.worked == 1 ? " converter" : " converters")
      << " worked: " << summary.ok << " ok, " << summary.failed << " failed\n";
  if (!summary.unreported.empty() && report != nullptr) {
    out << "Missing from the report " << PrintableText(report->Path()) << ": "
        << NameList(summary.unreported) << "\n";
  }
  out << std::flush;
  return summary.AllWell() ? kExitOk : kExitCommunication;
}

}  // namespace

int RunCommission(const CommandContext& c) {
  if (!c.ExpectArgs(1)) return kExitUsage;
  // Everything that can refuse the start does so before anything is
  // watched: the file, the report, the watch itself.
  const std::optional<WritePlan> plan = WritePlan::Make(c);
  if (!plan) return kExitUsage;
  std::string error;
  std::optional<CommissionReport> report;
  if (c.options.report) {
    report.emplace();
    if (!report->Open(*c.options.report, error)) {
      c.streams.err << "corvane-cli: " << error << "\n";
      return kExitUsage;
    }
  }
  // Held back in every thread started from here on; taken at the end, as
  // a stop signal is the normal way to end.
  StopSignals stop;
  std::optional<ConverterWatch> watch =
      WatchForConverters(c.options.watch, c.environment.deviceRoots, error);
  if (!watch) {
    c.streams.err << "corvane-cli: " << error << "\n";
    return kExitUsage;
  }
  SharedLines err(c.streams.err);
  CommissionSetup setup;
  setup.model = c.options.model;
  setup.roots = c.environment.deviceRoots;
  setup.lockDirectory = c.environment.lockDirectory;
  // Each converter gets the block write would give it, with write's
  // warnings after its name.
  setup.target = [&](const ConverterConfig& held, ConverterConfig& target, const std::string& label,
                     std::string& refusal) {
    LineStream lines(err);
    ExchangeOutcome planned = plan->Target(held, target, lines, label);
    if (planned.outcome == PortOutcome::Ok) return true;
    refusal = std::move(planned.cause);
    return false;
  };
  setup.openFailureWords = [](const OpenFailure& failure) { return DescribeOpenFailure(failure); };
  CommissionLineOptions options{c.options.includePresent, c.options.count, kVersion};
  PrintedEvents events(c, err);
  CommissionSummary summary;
  {
    CommissionLine line(std::move(setup), *watch, report ? &*report : nullptr, std::move(options),
                        stop.Fd(), events);
    summary = line.Run();
  }
  if (!summary.startFailure.empty()) {
    err.Put("corvane-cli: cannot start: " + summary.startFailure + "\n");
    stop.Take();
    return kExitCommunication;
  }
  stop.Take();
  return Summarise(c, summary, report ? &*report : nullptr);
}

}  // namespace corvane
