/*
 * Runs the simulator as a child process, takes its first stdout line as the pseudo-terminal path,
 * ends it with SIGTERM and then SIGKILL, and parses its time-stamped trace lines. Start builds
 * argv before forking, points the child's stdout at a pipe and, optionally, its stderr at an
 * in-memory file, then reads the pipe one byte at a time until a newline or the deadline. Only
 * Reap calls waitpid: Stop and WaitForExit both go through it, and it clears m_pid, which is all
 * IsRunning checks.
 */
#include "simprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "childprocess.h"

namespace corvane::test {
namespace {

using Clock = std::chrono::steady_clock;

// Rounds up and clamps at zero, so poll never gets a negative timeout, which would mean waiting
// forever.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

SimProcess::~SimProcess() {
  Stop();
  if (m_stderr >= 0) ::close(m_stderr);
}

bool SimProcess::Start(const std::vector<std::string>& args, bool captureStderr,
                       std::chrono::milliseconds timeout) {
  if (IsRunning()) Stop();
  // The stderr file of an earlier run is dropped here and not in Stop, so Stderr() can still read
  // it after the process has ended.
  if (m_stderr >= 0) ::close(m_stderr);
  m_stderr = -1;
  m_error.clear();
  m_ptyPath.clear();

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    m_error = std::string("pipe2: ") + std::strerror(errno);
    return false;
  }
  if (captureStderr) {
    // A file rather than a pipe: a chatty simulator never blocks on it.
    m_stderr = memfd_create("torvik-sim-stderr", MFD_CLOEXEC);
    if (m_stderr < 0) {
      m_error = std::string("memfd_create: ") + std::strerror(errno);
      ::close(out[0]);
      ::close(out[1]);
      return false;
    }
  }

  // Everything the child needs is prepared before fork.
  std::vector<std::string> argvText{TORVIK_SIM_PATH};
  argvText.insert(argvText.end(), args.begin(), args.end());
  const std::vector<char*> argv = ExecStrings(argvText);
  const pid_t parent = getpid();

  const pid_t pid = fork();
  if (pid < 0) {
    m_error = std::string("fork: ") + std::strerror(errno);
    ::close(out[0]);
    ::close(out[1]);
    CloseFds();
    return false;
  }
  if (pid == 0) {
    // A crashed test must not leave simulators behind.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before PR_SET_PDEATHSIG took effect, the signal would never arrive.
    // Comparing against the pid saved before fork catches that case, and the child exits with 127.
    if (getppid() != parent) _exit(127);
    // The child inherits the test's signal mask. Clearing it lets the SIGTERM from Stop reach the
    // simulator even when the test thread had blocked it.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    dup2(out[1], STDOUT_FILENO);
    if (m_stderr >= 0) dup2(m_stderr, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }

  m_pid = pid;
  // With a pid descriptor, Reap can sleep in poll until the child ends. When the call fails it
  // returns -1, and Reap falls back to 10 ms naps.
  m_pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  ::close(out[1]);
  m_stdout = out[0];

  const Clock::time_point deadline = Clock::now() + timeout;
  std::string line;
  for (;;) {
    pollfd fd{m_stdout, POLLIN, 0};
    const int ready = poll(&fd, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      m_error = "no pseudo-terminal path within the time-out";
      break;
    }
    char c;
    const ssize_t n = ::read(m_stdout, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // End of file arrives only when the child closes its stdout, because the parent's copy of the
    // write end was closed right after the fork.
    if (n <= 0) {
      m_error = "the simulator ended before printing its pseudo-terminal path";
      break;
    }
    if (c == '\n') {
      m_ptyPath = line;
      return true;
    }
    line += c;
  }
  // Every failure after the fork stops the child, and that also closes the pipe and the pid
  // descriptor.
  Stop();
  return false;
}

std::optional<int> SimProcess::Reap(std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(m_pid, &status, WNOHANG);
    // Any waitpid error other than EINTR, for example ECHILD, also ends the wait. It returns
    // nullopt and the process counts as gone.
    if (done == m_pid || (done < 0 && errno != EINTR)) {
      m_pid = -1;
      CloseFds();
      if (done < 0) return std::nullopt;
      return ExitStatus(status);
    }
    const int left = MillisecondsLeft(deadline);
    if (left == 0) return std::nullopt;
    if (m_pidFd >= 0) {
      pollfd fd{m_pidFd, POLLIN, 0};
      poll(&fd, 1, left);
    } else {
      poll(nullptr, 0, std::min(left, 10));
    }
  }
}

std::optional<int> SimProcess::WaitForExit(std::chrono::milliseconds timeout) {
  if (!IsRunning()) return std::nullopt;
  return Reap(timeout);
}

std::optional<int> SimProcess::Stop(std::chrono::milliseconds timeout) {
  if (!IsRunning()) return std::nullopt;
  kill(m_pid, SIGTERM);
  if (auto status = Reap(timeout)) return status;
  // If SIGTERM does not end the process in time, SIGKILL follows and up to five more seconds go to
  // collecting it. No status is returned in that case.
  kill(m_pid, SIGKILL);
  Reap(std::chrono::seconds(5));
  return std::nullopt;
}

std::string SimProcess::Stderr() const {
  return m_stderr < 0 ? std::string() : ReadWholeFile(m_stderr);
}

void SimProcess::CloseFds() {
  for (int* fd : {&m_pidFd, &m_stdout}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

std::vector<TraceLine> ParseTrace(const std::string& trace) {
  std::vector<TraceLine> lines;
  std::istringstream stream(trace);
  for (std::string line; std::getline(stream, line);) {
    long long ms = 0;
    int consumed = 0;
    // The return value counts only the number. consumed stays 0 when the text after the number
    // fails to match, which is why both are checked. "[   12 ms] rx AA" gives ms 12 and text "rx
    // AA".
    if (std::sscanf(line.c_str(), "[ %lld ms] %n", &ms, &consumed) != 1 || consumed == 0) continue;
    lines.push_back({ms, line.substr(static_cast<std::size_t>(consumed))});
  }
  return lines;
}

std::optional<long long> FirstInTrace(const std::vector<TraceLine>& trace,
                                      const std::string& start) {
  for (const TraceLine& line : trace)
    if (line.text.rfind(start, 0) == 0) return line.ms;
  return std::nullopt;
}

std::optional<int> RequestNumberOf(const TraceLine& line) {
  const std::string& text = line.text;
  std::size_t at = std::string::npos;
  // The number has to run to the end of the line. "... (read) #3" yields 3 from after the last "
  // #", and "... for #3" yields 3 from after the last " for #". Lines starting "rx skipped" or "tx
  // stray" never yield a number.
  if (text.starts_with("rx ") && !text.starts_with("rx skipped")) {
    at = text.rfind(" #");
    if (at != std::string::npos) at += 2;
  } else if (text.starts_with("tx ") && !text.starts_with("tx stray")) {
    at = text.rfind(" for #");
    if (at != std::string::npos) at += 6;
  }
  if (at == std::string::npos) return std::nullopt;
  int number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data() + at, end, number);
  // A stop short of the end means text follows the digits, so the line is rejected.
  if (ec != std::errc{} || stop != end) return std::nullopt;
  return number;
}

long long MonotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace corvane::test
