// commission FILE: waits for converters to be plugged in and configures
// each one as it arrives, in parallel when several come together, until
// Ctrl-C, SIGTERM or --count converters.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include "clicommand.h"
#include "commissionjob.h"
#include "commissionreport.h"
#include "corvaneversion.h"
#include "fdwait.h"
#include "hextext.h"
#include "inotifywatcher.h"
#include "linestreams.h"
#include "printabletext.h"
#include "stopsignals.h"
#include "udevwatcher.h"
#include "writeplan.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Where the devices come from, and how that is said to the user.
struct Watch {
  std::unique_ptr<DeviceWatcher> watcher;
  std::string folder;  // where devices present at the start are looked for
  DeviceNameFilter filter;
  std::string description;  // "/dev (ttyUSB*, ttyACM*; udev events)"
};

bool AnyName(std::string_view name) {
  return !name.empty() && name.front() != '.';
}

// --watch FOLDER: every entry there. Otherwise the kernel's /dev through
// udev's events where udevd runs, through inotify where it does not.
std::optional<Watch> StartWatching(const CommandContext& c, std::string& error) {
  Watch watch;
  if (c.options.watch) {
    watch.folder = *c.options.watch;
    watch.filter = AnyName;
    watch.description = watch.folder;
    watch.watcher = WatchFolder(watch.folder, watch.filter, error);
  } else {
    watch.folder = c.environment.deviceRoots.devDir;
    watch.filter = IsUsbSerialName;
    // udev's events name the nodes of the real /dev only.
    if (watch.folder == "/dev" && UdevRuns()) {
      std::string udevError;
      watch.watcher = WatchUdev(watch.filter, udevError);
      if (watch.watcher) watch.description = watch.folder + " (ttyUSB*, ttyACM*; udev events)";
    }
    if (!watch.watcher) {
      watch.watcher = WatchFolder(watch.folder, watch.filter, error);
      watch.description = watch.folder + " (ttyUSB*, ttyACM*)";
    }
  }
  if (!watch.watcher) return std::nullopt;
  return watch;
}

std::string Hex(const std::optional<ParameterBlock>& block) {
  return block ? FormatHexBytes(*block) : std::string();
}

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

class Commissioning {
 public:
  Commissioning(const CommandContext& c, const WritePlan& plan, Watch& watch,
                CommissionReport* report, int stopFd)
      : m_c(c),
        m_watch(watch),
        m_report(report),
        m_stopFd(stopFd),
        m_err(c.streams.err),
        m_setup{c, plan, -1, fs::is_directory(c.environment.deviceRoots.udevDataDir)} {}

  ~Commissioning() {
    for (const int fd : {m_wake[0], m_wake[1], m_halt[0], m_halt[1]})
      if (fd >= 0) ::close(fd);
  }

  // Watches and works converters until stopped; the exit status.
  int Run() {
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0 ||
        ::pipe2(m_halt, O_CLOEXEC | O_NONBLOCK) != 0) {
      m_err.Put("corvane-cli: cannot start: " + std::string(std::strerror(errno)) + "\n");
      return kExitCommunication;
    }
    // The workers end their exchanges once this is readable: on a stop
    // signal, and when the report cannot take their rows any more.
    m_setup.stopFd = m_halt[0];
    for (const std::string& device : FolderDevices(m_watch.folder, m_watch.filter)) {
      if (m_c.options.includePresent) {
        Start(device);
      } else {
        m_devices[device];  // left alone until it is plugged in again
      }
    }
    std::string notice = "corvane-cli: commissioning with " + PrintableText(m_c.args[0]) +
                         ": waiting for converters on " + m_watch.description;
    if (m_c.options.count) notice += ", " + std::to_string(*m_c.options.count) + " in all";
    m_err.Put(notice + "; Ctrl-C ends\n");

    while (!Finished()) {
      const bool watching = !m_stopping && m_watchFailure.empty() && m_reportFailure.empty();
      pollfd fds[3] = {{m_wake[0], POLLIN, 0},
                       {watching ? m_watch.watcher->Fd() : -1, POLLIN, 0},
                       {watching ? m_stopFd : -1, POLLIN, 0}};
      if (::poll(fds, 3, -1) < 0 && errno != EINTR) break;
      if (fds[2].revents != 0) {
        m_stopping = true;
        Halt();
      }
      if (fds[1].revents != 0) TakeEvents();
      if (fds[0].revents != 0) CollectFinished();
    }
    return Summarise();
  }

 private:
  struct Device {
    bool working = false;
    bool removed = false;    // pulled while being worked
    bool replugged = false;  // ... and plugged in again
    std::thread thread;
  };

  bool CountReached() const { return m_c.options.count && m_finished >= *m_c.options.count; }

  bool Finished() const {
    return m_running == 0 &&
           (m_stopping || CountReached() || !m_watchFailure.empty() || !m_reportFailure.empty());
  }

  bool MayStart() const {
    return !m_stopping && m_watchFailure.empty() && m_reportFailure.empty() &&
           (!m_c.options.count || m_started < *m_c.options.count);
  }

  // Ends the exchanges under way, once.
  void Halt() {
    if (m_halted) return;
    m_halted = true;
    const char halt = 1;
    (void)::write(m_halt[1], &halt, 1);
  }

  void TakeEvents() {
    for (const DeviceEvent& event : m_watch.watcher->TakeEvents()) {
      const auto found = m_devices.find(event.path);
      if (event.kind == DeviceEvent::Kind::Added) {
        if (found == m_devices.end()) {
          Start(event.path);
        } else if (found->second.working && found->second.removed) {
          found->second.replugged = true;
        }
      } else if (found != m_devices.end()) {
        if (found->second.working) {
          found->second.removed = true;
          found->second.replugged = false;
        } else {
          m_devices.erase(found);
        }
      }
    }
    m_watchFailure = m_watch.watcher->Failure();
    if (!m_watchFailure.empty()) m_err.Put("corvane-cli: " + m_watchFailure + "\n");
  }

  void Start(const std::string& path) {
    if (!MayStart()) return;
    ++m_started;
    ++m_running;
    Device& device = m_devices[path];
    device = {};
    device.working = true;
    const Clock::time_point appeared = Clock::now();
    device.thread = std::thread([this, path, appeared] {
      LineStream err(m_err);
      CommissionResult result = CommissionConverter(m_setup, path, appeared, err);
      err.flush();
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_done.push_back(std::move(result));
      const char wake = 1;
      (void)::write(m_wake[1], &wake, 1);
    });
  }

  void CollectFinished() {
    char drain[64];
    while (::read(m_wake[0], drain, sizeof drain) > 0) {
    }
    std::deque<CommissionResult> done;
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      done.swap(m_done);
    }
    for (CommissionResult& result : done) {
      Device& device = m_devices[result.device];
      device.thread.join();
      device.working = false;
      --m_running;
      ++m_finished;
      (result.ok ? m_ok : m_failed)++;
      Tell(result);
      if (device.replugged) {
        Start(result.device);
      } else if (device.removed) {
        m_devices.erase(result.device);
      }
    }
  }

  // The converter's line, the bell, and its row in the report. A report
  // that cannot take the row ends the commissioning at once: converters
  // worked from then on would be set up without a record of them.
  void Tell(const CommissionResult& result) {
    m_c.streams.out << ResultLine(result) << std::flush;
    m_err.Put("\a");
    if (m_report == nullptr) return;
    if (!m_reportFailure.empty()) {
      m_unreported.push_back(result.Name());
      return;
    }
    CommissionRow row;
    row.time = LocalIsoTime(std::chrono::system_clock::now());
    row.device = result.device;
    row.byId = result.byId;
    row.usbId = result.usb.VendorProduct();
    row.usbSerial = result.usb.serial;
    row.model = DeviceModelName(m_c.options.model);
    row.result = result.result;
    row.before = Hex(result.before);
    row.after = Hex(result.after);
    row.durationMs = result.duration.count();
    row.version = kVersion;
    if (!m_report->Append(row, m_reportFailure)) {
      m_unreported.push_back(result.Name());
      m_err.Put("corvane-cli: " + m_reportFailure +
                "; commissioning stops: no converter is worked without its row\n");
      Halt();
    }
  }

  int Summarise() {
    std::ostream& out = m_c.streams.out;
    out << "Summary: " << m_finished << (m_finished == 1 ? " converter" : " converters")
        << " worked: " << m_ok << " ok, " << m_failed << " failed\n";
    if (!m_unreported.empty()) {
      out << "Missing from the report " << PrintableText(m_report->Path()) << ": "
          << NameList(m_unreported) << "\n";
    }
    out << std::flush;
    return m_failed == 0 && m_reportFailure.empty() && m_watchFailure.empty() ? kExitOk
                                                                              : kExitCommunication;
  }

  const CommandContext& m_c;
  Watch& m_watch;
  CommissionReport* m_report;
  int m_stopFd;
  SharedLines m_err;
  CommissionSetup m_setup;
  int m_wake[2] = {-1, -1};  // a finished worker writes a byte
  int m_halt[2] = {-1, -1};  // written once the workers are to stop
  bool m_halted = false;

  std::map<std::string, Device> m_devices;
  std::mutex m_mutex;
  std::deque<CommissionResult> m_done;
  std::size_t m_started = 0;
  std::size_t m_running = 0;
  std::size_t m_finished = 0;
  std::size_t m_ok = 0;
  std::size_t m_failed = 0;
  bool m_stopping = false;
  // Why the report could not take a row; the converters whose rows it
  // lacks, by name.
  std::string m_reportFailure;
  std::vector<std::string> m_unreported;
  std::string m_watchFailure;
};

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
  std::optional<Watch> watch = StartWatching(c, error);
  if (!watch) {
    c.streams.err << "corvane-cli: " << error << "\n";
    return kExitUsage;
  }
  int status = kExitOk;
  {
    Commissioning commissioning(c, *plan, *watch, report ? &*report : nullptr, stop.Fd());
    status = commissioning.Run();
  }
  stop.Take();
  return status;
}

}  // namespace corvane
