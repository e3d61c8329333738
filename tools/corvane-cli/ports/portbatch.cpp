#include "portbatch.h"

#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "linestreams.h"
#include "stoprequests.h"

namespace corvane {
namespace {

// The messages of one port alone, as the tool has always printed them,
// then a close that failed.
void PrintSingleOutcome(std::ostream& err, const PortRun& run) {
  switch (run.outcome) {
    case PortOutcome::Ok:
    case PortOutcome::Differs:  // the fields that differ are printed already
      // An answer that came only after a retry.
      if (!run.exchangeLine.empty()) err << run.exchangeLine << "\n";
      break;
    case PortOutcome::InvalidPort:
      err << "Invalid serial port!\n" << run.cause << "\n";
      break;
    case PortOutcome::CommunicationError:
      err << "Communication Error!\n";
      if (!run.exchangeLine.empty()) err << run.exchangeLine << "\n";
      if (!run.cause.empty()) err << "corvane-cli: " << run.cause << "\n";
      break;
    case PortOutcome::NotConnected:
      err << run.OutcomeText() << "\n";
      if (!run.exchangeLine.empty()) err << run.exchangeLine << "\n";
      break;
    case PortOutcome::Refused:
      err << "corvane-cli: " << run.OutcomeText() << "\n";
      break;
  }
  if (!run.closeFailure.empty()) err << "corvane-cli: " << run.closeFailure << "\n";
}

// What identifies the device behind a port: two names for one device are
// one port. The device number of a character device, else its path.
std::string DeviceKey(const PortRun& plan) {
  struct stat info {};
  if (!plan.resolved.device.empty() && ::stat(plan.resolved.device.c_str(), &info) == 0 &&
      S_ISCHR(info.st_mode))
    return "c" + std::to_string(info.st_rdev);
  return "p" + (plan.resolved.device.empty() ? plan.port : plan.resolved.device);
}

// The ports in groups that must run one after the other (the same device),
// each group in --port order, the groups by their first port.
std::vector<std::vector<std::size_t>> GroupByDevice(const std::vector<PortRun>& plans) {
  std::vector<std::vector<std::size_t>> groups;
  std::map<std::string, std::size_t> groupOf;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const auto [at, added] = groupOf.emplace(DeviceKey(plans[i]), groups.size());
    if (added) groups.emplace_back();
    groups[at->second].push_back(i);
  }
  return groups;
}

// One port of a batch: its plan, its part of standard output, and its run
// once done.
struct BatchSlot {
  PortRun plan;
  std::ostringstream out;
  std::optional<PortRun> run;
};

class ConcurrentBatch {
 public:
  ConcurrentBatch(const CommandContext& c, const PortAccess& access, const char* doing, bool probe,
                  const PortCommand& command, const char* between)
      : m_c(c),
        m_access(access),
        m_doing(doing),
        m_probe(probe),
        m_command(command),
        m_between(between),
        m_errLines(c.streams.err) {}

  // Runs every port; the runs of those that ran, in --port order.
  std::vector<PortRun> Run(const std::vector<std::string>& ports) {
    std::vector<PortRun> plans;
    for (const std::string& port : ports) plans.push_back(PlanPortRun(port, m_access.lookup));
    m_slots.resize(plans.size());
    for (std::size_t i = 0; i < plans.size(); ++i) m_slots[i].plan = plans[i];
    const std::vector<std::vector<std::size_t>> groups = GroupByDevice(plans);
    const std::size_t jobs = std::max<std::size_t>(1, m_c.options.jobs.value_or(groups.size()));

    std::vector<std::thread> threads;
    std::size_t next = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
      while (m_running < jobs && next < groups.size() && !StopRequested(m_access.stopFd)) {
        ++m_running;
        // Started in --port order, so their progress lines come in that order.
        m_errLines.Put(Label(groups[next].front()) + ": " + m_doing + "...\n");
        threads.emplace_back(&ConcurrentBatch::RunGroup, this, groups[next++]);
      }
      if (m_running == 0) break;
      m_changed.wait(lock);
      PrintFinishedOutput();
    }
    lock.unlock();
    for (std::thread& thread : threads) thread.join();

    std::vector<PortRun> runs;
    for (BatchSlot& slot : m_slots)
      if (slot.run) runs.push_back(std::move(*slot.run));
    return runs;
  }

 private:
  std::string Label(std::size_t slot) const { return m_slots[slot].plan.Label(); }

  void RunGroup(std::vector<std::size_t> group) {
    LineStream err(m_errLines);
    for (std::size_t k = 0; k < group.size(); ++k) {
      const std::size_t i = group[k];
      if (k > 0) {
        if (StopRequested(m_access.stopFd)) break;
        err << Label(i) << ": " << m_doing << "...\n" << std::flush;
      }
      BatchSlot& slot = m_slots[i];
      PortIo io{slot.plan.port, Label(i) + ": ", true, slot.out, err};
      PortRun run =
          RunOnPort(m_c, m_access, slot.plan.port, m_probe, {err, io.label},
                    [&](ConfigProtocol& p, ConverterConfig& r) { return m_command(p, r, io); });
      err.flush();
      const std::lock_guard<std::mutex> lock(m_mutex);
      slot.run = std::move(run);
      m_changed.notify_one();
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    --m_running;
    m_changed.notify_one();
  }

  // Standard output in --port order: the parts of the ports done so far
  // that no unfinished port comes before. Called with the lock held.
  void PrintFinishedOutput() {
    for (; m_printed < m_slots.size() && m_slots[m_printed].run; ++m_printed) {
      const std::string part = m_slots[m_printed].out.str();
      if (part.empty()) continue;
      if (m_printedAny) m_c.streams.out << m_between;
      m_c.streams.out << part << std::flush;
      m_printedAny = true;
    }
  }

  const CommandContext& m_c;
  const PortAccess& m_access;
  const char* m_doing;
  bool m_probe;
  const PortCommand& m_command;
  const char* m_between;
  SharedLines m_errLines;

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<BatchSlot> m_slots;
  std::size_t m_running = 0;
  std::size_t m_printed = 0;
  bool m_printedAny = false;
};

}  // namespace

int RunOnPorts(const CommandContext& c, const char* doing, bool probe, const PortCommand& command,
               const char* between) {
  const std::vector<std::string> ports = c.options.PortsOrDefault();
  std::ostream& err = c.streams.err;
  // Held back from here on, in every thread the batch starts; see below.
  std::optional<StopRequests> stop(std::in_place);
  const PortAccess access{PortMapSnapshot(c), stop->Fd(), ShareHolderSurvey()};

  if (ports.size() == 1) {
    PortIo io{ports[0], "", false, c.streams.out, err};
    const PortRun run =
        RunOnPort(c, access, ports[0], probe, {err, ""},
                  [&](ConfigProtocol& p, ConverterConfig& r) { return command(p, r, io); });
    // The port is closed and its lock file gone: a stop signal that came
    // meanwhile ends the program now, with nothing said about an exchange
    // the user stopped.
    stop.reset();
    PrintSingleOutcome(err, run);
    return run.ExitStatus();
  }

  std::vector<PortRun> runs = ConcurrentBatch(c, access, doing, probe, command, between).Run(ports);
  stop.reset();  // as above, once every port is closed
  err << "Summary:\n";
  int status = kExitOk;
  for (const PortRun& run : runs) {
    err << "  " << run.Label() << ": " << run.ResultText() << "\n";
    if (!run.exchangeLine.empty()) err << "    " << run.exchangeLine << "\n";
    status = std::max(status, run.ExitStatus());
  }
  return status;
}

}  // namespace corvane
