// A torvik-sim child process for tests: started with chosen options, its
// pseudo-terminal path read from its first output line, stopped with
// SIGTERM when the test is done with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test {

class SimProcess {
 public:
  SimProcess() = default;
  ~SimProcess();  // stops a running simulator (SIGTERM, then SIGKILL)
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // Starts TORVIK_SIM_PATH with `args` and waits up to `timeout` for the
  // pseudo-terminal path. With `captureStderr`, what the simulator writes
  // on standard error (its --trace, its complaints) is kept for Stderr();
  // otherwise it goes to the test's own standard error. Returns false, with
  // Error() telling why, when the process cannot be started or prints no
  // path in time (it is stopped then).
  bool Start(const std::vector<std::string>& args, bool captureStderr = false,
             std::chrono::milliseconds timeout = std::chrono::seconds(5));

  // Sends SIGTERM and waits up to `timeout` for the process to end; after
  // that it is killed. Returns the exit status (128 + signal number when a
  // signal ended it), nullopt when it had to be killed or never ran.
  std::optional<int> Stop(std::chrono::milliseconds timeout = std::chrono::seconds(5));

  // Waits up to `timeout` for the process to end by itself. Returns its
  // exit status as Stop() does, nullopt while it still runs.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

  // Everything written on standard error so far (only with captureStderr).
  std::string Stderr() const;

  const std::string& PtyPath() const { return m_ptyPath; }
  const std::string& Error() const { return m_error; }
  pid_t Pid() const { return m_pid; }
  bool IsRunning() const { return m_pid > 0; }

 private:
  std::optional<int> Reap(std::chrono::milliseconds timeout);
  void CloseFds();

  pid_t m_pid = -1;
  int m_pidFd = -1;
  int m_stdout = -1;
  int m_stderr = -1;
  std::string m_ptyPath;
  std::string m_error;
};

// One line of a simulator's --trace: "[   12345 ms] rx F7 F8 03 01 AA A7".
struct TraceLine {
  long long ms = 0;  // the time stamp (with --trace-monotonic: the machine's monotonic clock)
  std::string text;  // "rx F7 F8 03 01 AA A7"
};

// The time-stamped lines of a trace, in order; other lines are left out.
std::vector<TraceLine> ParseTrace(const std::string& trace);

// The time of the first line of `trace` that starts with `start`; nullopt
// when there is none.
std::optional<long long> FirstInTrace(const std::vector<TraceLine>& trace,
                                      const std::string& start);

// The request a trace line is about: the number of a request received
// ("rx F7 F8 03 01 AA A7 (read) #3"), or of the request a reply answers
// ("tx F7 F8 03 1C ... for #3"); nullopt for any other line.
std::optional<int> RequestNumberOf(const TraceLine& line);

// The machine's monotonic clock in milliseconds, as --trace-monotonic
// stamps it.
long long MonotonicMs();

// The --trace lines of the requests the tool sends: a read, and the start
// of a write (its block follows).
inline const std::string kReadRequestTrace = "rx F7 F8 03 01 AA A7";
inline const std::string kWriteRequestTrace = "rx F7 F8 01 1C";

// How many frames of one kind a simulator's --trace shows ("rx F7 F8 03").
inline int CountInTrace(const std::string& trace, const std::string& frame) {
  int count = 0;
  for (auto at = trace.find(frame); at != std::string::npos; at = trace.find(frame, at + 1))
    ++count;
  return count;
}

}  // namespace corvane::test
