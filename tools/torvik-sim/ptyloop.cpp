#include "ptyloop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hextext.h"
#include "requestparser.h"
#include "simconverter.h"
#include "stopsignals.h"
#include "transmitplan.h"
#include "uniquefd.h"

namespace corvane::sim {
namespace {

using Clock = std::chrono::steady_clock;

// Longest dump in the trace; a flood is summarised instead.
constexpr std::size_t kTraceDumpLimit = 64;

// Before vanishing: how long written bytes take to reach the slave, how
// often to look whether the client has read them, when to give up on a
// client that does not read, and how long to give one whose input queue
// cannot be looked at (it made the terminal exclusive and we are not root).
constexpr auto kVanishSettle = std::chrono::milliseconds(5);
constexpr auto kVanishPoll = std::chrono::milliseconds(5);
constexpr auto kVanishLingerLimit = std::chrono::seconds(2);
constexpr auto kVanishUnseenGrace = std::chrono::milliseconds(300);

struct ScheduledWrite {
  Clock::time_point due;
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> traceLines;  // logged when the write is made
  bool vanishAfter = false;
};

class PtySimulator {
 public:
  PtySimulator(const SimOptions& options, std::ostream& trace)
      : m_options(options),
        m_converter(options),
        m_trace(trace),
        // steady_clock is CLOCK_MONOTONIC, whose zero every process shares.
        m_start(options.traceMonotonic ? Clock::time_point{} : Clock::now()) {}

  int Run(std::ostream& out);

 private:
  bool SetUp(std::string& slavePath);
  void Log(const std::string& line);
  bool Fail(const char* what);  // reports errno; returns false
  void Receive();
  // `request` is the number the trace gives the request answered.
  void Schedule(const SimReply& reply, Clock::time_point requestEnd, std::size_t request);
  void MoveDueWrites(Clock::time_point now);
  bool Flush();
  // Closing the master hangs up the slave and throws away what the client
  // has not read yet; the bytes sent before vanishing must reach it first.
  bool ClientHasReadAll(Clock::time_point now);
  // While no client has the slave open the master reports hang-up without
  // end; it is left out of the wait until the slave is opened again.
  void WatchForClient();

  SimOptions m_options;
  SimConverter m_converter;
  RequestParser m_parser;
  std::ostream& m_trace;
  Clock::time_point m_start;
  UniqueFd m_master;
  StopSignals m_stop;     // SIGHUP, SIGINT, SIGTERM end the loop
  UniqueFd m_slaveOpens;  // inotify: someone has opened the slave
  std::string m_slavePath;
  bool m_clientAway = false;
  std::deque<ScheduledWrite> m_queue;
  std::size_t m_requests = 0;  // well-formed requests received, numbered in the trace
  std::size_t m_replies = 0;   // replies scheduled, which pick their delays in turn
  Clock::time_point m_busyUntil{};
  std::vector<std::uint8_t> m_writing;
  bool m_vanishArmed = false;
  std::optional<Clock::time_point> m_vanishFlushedAt;
};

void PtySimulator::Log(const std::string& line) {
  if (!m_options.trace) return;
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%8lld ms] ", static_cast<long long>(ms));
  m_trace << stamp << line << std::endl;
}

bool PtySimulator::Fail(const char* what) {
  m_trace << "torvik-sim: " << what << ": " << std::strerror(errno) << std::endl;
  return false;
}

bool PtySimulator::SetUp(std::string& slavePath) {
  if (m_stop.Fd() < 0) return Fail("signalfd");
  // A client vanishing must not kill us through a write to the pty.
  ::signal(SIGPIPE, SIG_IGN);

  m_master.Reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (m_master.Get() < 0) return Fail("posix_openpt");
  if (grantpt(m_master.Get()) != 0) return Fail("grantpt");
  if (unlockpt(m_master.Get()) != 0) return Fail("unlockpt");
  char name[128];
  if (ptsname_r(m_master.Get(), name, sizeof name) != 0) return Fail("ptsname_r");
  slavePath = name;
  if (fcntl(m_master.Get(), F_SETFL, fcntl(m_master.Get(), F_GETFL) | O_NONBLOCK) != 0) {
    return Fail("fcntl");
  }

  // The simulator holds no descriptor of the slave: a real converter holds
  // none of its port either, and a client that finds another process
  // holding the port refuses it as busy. The terminal keeps its settings
  // while the master lives, so raw is set once, here, so that replies
  // written before a client has set its own line settings are neither
  // echoed nor translated.
  UniqueFd slave(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (slave.Get() < 0) return Fail("open slave");
  for (int fd : {m_master.Get(), slave.Get()}) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return Fail("tcgetattr");
    cfmakeraw(&tio);
    if (tcsetattr(fd, TCSANOW, &tio) != 0) return Fail("tcsetattr");
  }
  // Each open of the slave is an event here, which wakes us to watch the
  // master again after a client has closed it.
  m_slaveOpens.Reset(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (m_slaveOpens.Get() < 0) return Fail("inotify_init1");
  if (inotify_add_watch(m_slaveOpens.Get(), name, IN_OPEN) < 0) return Fail("inotify_add_watch");
  m_slavePath = name;
  return true;
}

void PtySimulator::WatchForClient() {
  char events[4096];
  while (::read(m_slaveOpens.Get(), events, sizeof events) > 0) {
  }
  m_clientAway = false;
}

void PtySimulator::Receive() {
  std::uint8_t buffer[4096];
  for (;;) {
    const ssize_t n = ::read(m_master.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // EAGAIN: drained
    const Clock::time_point received = Clock::now();
    for (const ParsedInput& input : m_parser.Feed({buffer, static_cast<std::size_t>(n)})) {
      if (input.kind == ParsedInput::Kind::Skipped) {
        Log("rx skipped " + FormatHexBytes(input.bytes));
        continue;
      }
      const SimReply reply = m_converter.Answer(input.bytes);
      const std::size_t number = ++m_requests;
      Log("rx " + FormatHexBytes(input.bytes) + " (" + reply.note + ") #" + std::to_string(number));
      Schedule(reply, received, number);
    }
  }
}

void PtySimulator::Schedule(const SimReply& reply, Clock::time_point requestEnd,
                            std::size_t request) {
  if (reply.bytes.empty()) return;
  const std::size_t count = reply.vanishAt.value_or(reply.bytes.size());
  const Pacing pacing = PacingFor(m_options, m_replies++);
  std::vector<TransmitStep> steps = PlanTransmission(count, pacing);
  if (steps.empty()) steps.push_back({pacing.delay, 0, 0});

  // Replies leave one after the other, as from a real UART.
  const Clock::time_point base = std::max(requestEnd, m_busyUntil);
  for (const TransmitStep& step : steps) {
    ScheduledWrite write;
    write.due = base + std::chrono::duration_cast<Clock::duration>(step.at);
    write.bytes.assign(reply.bytes.begin() + step.begin, reply.bytes.begin() + step.end);
    m_queue.push_back(std::move(write));
  }
  m_busyUntil = m_queue.back().due;
  m_queue.back().vanishAfter = reply.vanishAt.has_value();

  ScheduledWrite& first = m_queue[m_queue.size() - steps.size()];
  const std::span<const std::uint8_t> all(reply.bytes);
  if (reply.strayCount > 0) {
    first.traceLines.push_back("tx stray " + FormatHexBytes(all.first(reply.strayCount)));
  }
  const auto answer = all.first(count).subspan(reply.strayCount);
  std::string line = answer.size() <= kTraceDumpLimit
                         ? "tx " + FormatHexBytes(answer)
                         : "tx " + std::to_string(answer.size()) + " bytes";
  if (steps.size() > 1) line += " in " + std::to_string(steps.size()) + " writes";
  if (reply.vanishAt) line += ", then vanishing";
  line += " for #" + std::to_string(request);
  first.traceLines.push_back(line);
}

void PtySimulator::MoveDueWrites(Clock::time_point now) {
  while (!m_vanishArmed && !m_queue.empty() && m_queue.front().due <= now) {
    ScheduledWrite& write = m_queue.front();
    for (const std::string& line : write.traceLines) Log(line);
    m_writing.insert(m_writing.end(), write.bytes.begin(), write.bytes.end());
    m_vanishArmed = write.vanishAfter;
    m_queue.pop_front();
  }
}

bool PtySimulator::ClientHasReadAll(Clock::time_point now) {
  if (!m_vanishFlushedAt) m_vanishFlushedAt = now;
  // The tty layer hands written bytes to the slave asynchronously.
  const auto since = now - *m_vanishFlushedAt;
  if (since < kVanishSettle) return false;
  if (since > kVanishLingerLimit) return true;  // nobody is reading
  // A glance at the client's input queue, through a descriptor held only
  // for that moment.
  UniqueFd slave(::open(m_slavePath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (slave.Get() < 0) return since > kVanishUnseenGrace;
  int queued = 0;
  return ioctl(slave.Get(), TIOCINQ, &queued) != 0 || queued == 0;
}

bool PtySimulator::Flush() {
  while (!m_writing.empty()) {
    const ssize_t n = ::write(m_master.Get(), m_writing.data(), m_writing.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // EAGAIN: the client is not reading; wait for room
    m_writing.erase(m_writing.begin(), m_writing.begin() + n);
  }
  return true;
}

int PtySimulator::Run(std::ostream& out) {
  std::string slavePath;
  if (!SetUp(slavePath)) return 1;
  out << slavePath << std::endl;
  Log("serving " + slavePath);

  for (;;) {
    const Clock::time_point now = Clock::now();
    MoveDueWrites(now);
    std::optional<Clock::time_point> wake;
    if (Flush() && m_vanishArmed) {
      if (ClientHasReadAll(now)) {
        Log("vanished");
        m_master.Reset();
        return 0;
      }
      wake = now + kVanishPoll;
    } else if (!m_vanishArmed && !m_queue.empty()) {
      wake = m_queue.front().due;
    }

    timespec wait{};
    timespec* waitPtr = nullptr;
    if (wake) {
      const auto left = std::max(Clock::duration::zero(), *wake - now);
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      wait.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
      wait.tv_nsec = static_cast<long>(ns % 1'000'000'000);
      waitPtr = &wait;
    }
    // Writes go on while no client is there: the slave keeps them as a
    // terminal keeps what arrives while nobody reads it.
    const short masterEvents = static_cast<short>(POLLIN | (m_writing.empty() ? 0 : POLLOUT));
    pollfd fds[3] = {
        {m_stop.Fd(), POLLIN, 0},
        {m_clientAway ? -1 : m_master.Get(), masterEvents, 0},
        {m_slaveOpens.Get(), POLLIN, 0},
    };
    if (ppoll(fds, 3, waitPtr, nullptr) < 0) {
      if (errno == EINTR) continue;
      Fail("ppoll");
      return 1;
    }
    if (fds[0].revents & POLLIN) {
      if (const int signal = m_stop.Take(); signal != 0)
        Log("stopped by signal " + std::to_string(signal));
      return 0;
    }
    if (fds[1].revents & POLLIN) Receive();
    // Hang-up without input: the last client has closed the slave. An open
    // after this point is an inotify event, one before it already cleared
    // the hang-up, so the master is never left out while a client waits.
    if ((fds[1].revents & POLLHUP) && !(fds[1].revents & POLLIN)) m_clientAway = true;
    if (fds[2].revents & POLLIN) WatchForClient();
  }
}

}  // namespace

int RunPtySimulator(const SimOptions& options, std::ostream& out, std::ostream& trace) {
  PtySimulator simulator(options, trace);
  return simulator.Run(out);
}

}  // namespace corvane::sim
