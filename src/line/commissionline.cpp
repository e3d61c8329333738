/*
 * Runs a commissioning line on the calling thread. Run loops on poll over a wake pipe, the device
 * watcher and the stop descriptor, and starts one worker thread per device through Start. Each
 * worker runs CommissionConverter, queues its result in m_done under m_mutex and writes a byte to
 * the wake pipe. CollectFinished then joins that worker, counts it, tells the events and appends
 * its report row, in that order. Halt writes once to the halt pipe, which the workers see through
 * an epoll set joined with the stop descriptor. m_devices keeps per-path flags so that a device
 * pulled and plugged in again while being worked is started again once its worker ends.
 */
#include "commissionline.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "hextext.h"

namespace corvane {
namespace {

using Clock = std::chrono::steady_clock;

// No block read gives an empty string, so the report's before or after column stays empty.
std::string Hex(const std::optional<ParameterBlock>& block) {
  return block ? FormatHexBytes(*block) : std::string();
}

// A descriptor readable while `halt` or `stop` (either may be -1) is: an
// epoll set of both, which poll() sees as one.
int WorkerStopFd(int halt, int stop) {
  const int set = ::epoll_create1(EPOLL_CLOEXEC);
  if (set < 0) return -1;
  // An epoll descriptor is readable while any descriptor in its set is; with both inputs at -1 the
  // set is empty and never becomes readable.
  for (const int fd : {halt, stop}) {
    if (fd < 0) continue;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (::epoll_ctl(set, EPOLL_CTL_ADD, fd, &event) != 0) {
      const int error = errno;
      ::close(set);
      // errno is restored after close so that Run's strerror names the epoll_ctl failure, not the
      // close.
      errno = error;
      return -1;
    }
  }
  return set;
}

}  // namespace

CommissionLine::CommissionLine(CommissionSetup setup, ConverterWatch& watch,
                               CommissionReport* report, CommissionLineOptions options, int stopFd,
                               CommissionEvents& events)
    : m_setup(std::move(setup)),
      m_watch(watch),
      m_report(report),
      m_options(std::move(options)),
      m_stopFd(stopFd),
      m_events(events),
      m_holders(m_setup.roots) {
  // udev runs here only when its data folder exists; otherwise there is no record to wait for.
  m_setup.waitForUdev = std::filesystem::is_directory(m_setup.roots.udevDataDir);
  m_setup.holders = &m_holders;
}

CommissionLine::~CommissionLine() {
  for (const int fd : {m_wake[0], m_wake[1], m_halt[0], m_halt[1], m_workerStop})
    if (fd >= 0) ::close(fd);
}

CommissionSummary CommissionLine::Run() {
  // Non-blocking, so CollectFinished's drain loop ends once the pipe is empty, and a worker's
  // one-byte write does not wait.
  if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0 ||
      ::pipe2(m_halt, O_CLOEXEC | O_NONBLOCK) != 0) {
    m_summary.startFailure = std::strerror(errno);
    return m_summary;
  }
  // The workers end their exchanges once this is readable: on a stop, and
  // when the report cannot take their rows any more. They watch the stop
  // itself too, not only the halt this loop writes once it has woken to
  // the stop: a worker that runs on first would send its next request.
  m_workerStop = WorkerStopFd(m_halt[0], m_stopFd);
  if (m_workerStop < 0) {
    m_summary.startFailure = std::strerror(errno);
    return m_summary;
  }
  m_setup.stopFd = m_workerStop;
  for (const std::string& device : FolderDevices(m_watch.folder, m_watch.filter)) {
    if (m_options.includePresent) {
      Start(device);
    } else {
      // The entry's working flag is false, so a later Added for the path is ignored. Only a
      // Removed erases it, so the next Added starts it.
      m_devices[device];  // left alone until it is plugged in again
    }
  }
  m_events.Watching(m_watch);

  while (!Finished()) {
    const bool watching =
        !m_stopping && m_summary.watchFailure.empty() && m_summary.reportFailure.empty();
    // poll ignores descriptors of -1. Once stopping or failed, only the wake pipe is watched, so
    // the loop just collects the remaining workers.
    pollfd fds[3] = {{m_wake[0], POLLIN, 0},
                     {watching ? m_watch.watcher->Fd() : -1, POLLIN, 0},
                     {watching ? m_stopFd : -1, POLLIN, 0}};
    if (::poll(fds, 3, -1) < 0 && errno != EINTR) break;
    // The stop is handled before events, so a device added in the same wake-up is refused by
    // MayStart.
    if (fds[2].revents != 0) {
      m_stopping = true;
      Halt();
    }
    if (fds[1].revents != 0) TakeEvents();
    if (fds[0].revents != 0) CollectFinished();
  }
  return m_summary;
}

bool CommissionLine::CountReached() const {
  return m_options.count && m_summary.worked >= *m_options.count;
}

bool CommissionLine::Finished() const {
  // Requires m_running to be 0, so every worker thread has been joined before Run returns.
  return m_running == 0 && (m_stopping || CountReached() || !m_summary.watchFailure.empty() ||
                            !m_summary.reportFailure.empty());
}

bool CommissionLine::MayStart() const {
  // m_started counts starts, not results: with count 2 and two workers running, no third starts.
  return !m_stopping && m_summary.watchFailure.empty() && m_summary.reportFailure.empty() &&
         (!m_options.count || m_started < *m_options.count);
}

void CommissionLine::Halt() {
  if (m_halted) return;
  // The halt byte is never read, so the halt pipe stays readable from then on.
  m_halted = true;
  const char halt = 1;
  (void)::write(m_halt[1], &halt, 1);
}

void CommissionLine::TakeEvents() {
  for (const DeviceEvent& event : m_watch.watcher->TakeEvents()) {
    const auto found = m_devices.find(event.path);
    if (event.kind == DeviceEvent::Kind::Added) {
      if (found == m_devices.end()) {
        Start(event.path);
      } else if (found->second.working && found->second.removed) {
        // An Added counts for a worked device only after its Removed; each removal clears
        // replugged again.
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
  m_summary.watchFailure = m_watch.watcher->Failure();
  if (!m_summary.watchFailure.empty()) m_events.WatchFailed(m_summary.watchFailure);
}

void CommissionLine::Start(const std::string& path) {
  if (!MayStart()) return;
  ++m_started;
  ++m_running;
  Device& device = m_devices[path];
  // Clears flags left from an earlier run of the same path; its thread was already joined in
  // CollectFinished.
  device = {};
  device.working = true;
  const Clock::time_point appeared = Clock::now();
  // Captures this, so the line must outlive the thread; Finished keeps Run going until all are
  // joined.
  device.thread = std::thread([this, path, appeared] {
    CommissionResult result = CommissionConverter(m_setup, path, appeared);
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_done.push_back(std::move(result));
    const char wake = 1;
    (void)::write(m_wake[1], &wake, 1);
  });
}

void CommissionLine::CollectFinished() {
  char drain[64];
  while (::read(m_wake[0], drain, sizeof drain) > 0) {
  }
  std::deque<CommissionResult> done;
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Swapped under the lock so that joins, events and report writes run without holding the mutex
    // the workers need.
    done.swap(m_done);
  }
  for (CommissionResult& result : done) {
    Device& device = m_devices[result.device];
    device.thread.join();
    device.working = false;
    --m_running;
    ++m_summary.worked;
    (result.ok ? m_summary.ok : m_summary.failed)++;
    m_events.Worked(result);
    Record(result);
    if (device.replugged) {
      // Goes through Start, so a replug is still refused after a stop, a failure or a reached
      // count.
      Start(result.device);
    } else if (device.removed) {
      m_devices.erase(result.device);
    }
  }
}

void CommissionLine::Record(const CommissionResult& result) {
  if (m_report == nullptr) return;
  if (!m_summary.reportFailure.empty()) {
    m_summary.unreported.push_back(result.Name());
    return;
  }
  CommissionRow row;
  row.time = LocalIsoTime(std::chrono::system_clock::now());
  row.device = result.device;
  row.byId = result.byId;
  row.usbId = result.usb.VendorProduct();
  row.usbSerial = result.usb.serial;
  row.model = DeviceModelName(m_setup.model);
  row.result = result.result;
  row.before = Hex(result.before);
  row.after = Hex(result.after);
  row.durationMs = result.duration.count();
  row.version = m_options.version;
  // On failure, Halt ends the exchanges under way, and the now non-empty reportFailure blocks
  // further starts.
  if (!m_report->Append(row, m_summary.reportFailure)) {
    m_summary.unreported.push_back(result.Name());
    m_events.ReportFailed(m_summary.reportFailure);
    Halt();
  }
}

}  // namespace corvane
