// A child process that runs beside the test: a display server, a window
// manager, a program under test that the test acts on while it runs
// (signals it, looks at what it holds). Stopped when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test {

class BackgroundProcess {
 public:
  BackgroundProcess() = default;
  ~BackgroundProcess();  // Stop()
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  // Starts `argv` (argv[0] found on PATH when it has no slash) with `env`
  // ("NAME=value") replacing or adding to this process's environment.
  // Standard output and standard error go to a file of their own, kept for
  // Output(). `passFd`, when not negative, is handed to the child as its
  // descriptor 3. Returns false, with Error() telling why, when it cannot
  // be started.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
             int passFd = -1);

  // Waits up to `timeout` for the process to end by itself. Its exit
  // status (128 + signal number when a signal ended it), nullopt while it
  // still runs or when it never ran.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

  // Sends `signal` to the process itself (not to its group), as the
  // desktop or a user's kill would. Nothing when not running.
  void Signal(int signal) const;

  // SIGTERM, up to `grace` to end, then SIGKILL. Nothing when not running.
  void Stop(std::chrono::milliseconds grace = std::chrono::seconds(3));

  // What the process wrote on standard output and standard error so far.
  std::string Output() const;

  pid_t Pid() const { return m_pid; }
  bool IsRunning() const { return m_pid > 0; }
  const std::string& Error() const { return m_error; }

 private:
  pid_t m_pid = -1;
  int m_output = -1;
  std::optional<int> m_status;
  std::string m_error;
};

}  // namespace corvane::test
