// Runs a program as a child process and tells what it printed and what it
// cost: for tests and benchmarks that look at the programs as they ship.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test {

struct ChildRun {
  int status = -1;                  // exit status; 128 + signal; -1 when it never ran
  std::string out;                  // standard output
  std::optional<double> markerMs;   // spawn to the first line equal to the marker
  double wallMs = 0;                // spawn to exit
  double cpuMs = 0;                 // user and system time of the child
  long maxRssKb = 0;                // its peak resident memory
};

// Runs `argv` (argv[0] is the program's path) with `env` ("NAME=value")
// added to this process's environment, standard output collected, standard
// error discarded. Killed after `limit`. `marker`, when not empty, is a line
// whose first appearance on standard output is timed.
ChildRun RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  std::chrono::milliseconds limit, const std::string& marker = {});

// A program started in the background, for tests that act on it while it
// runs (signal it, look at what it holds): standard output and standard
// error go together into one file that Output() reads back. A child still
// running at the end of the scope is killed.
class BackgroundChild {
 public:
  // Starts `argv` (argv[0] is the program's path) with `env` ("NAME=value")
  // added to this process's environment. Running() tells whether it did.
  BackgroundChild(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
  ~BackgroundChild();
  BackgroundChild(const BackgroundChild&) = delete;
  BackgroundChild& operator=(const BackgroundChild&) = delete;

  bool Running() const { return m_pid > 0; }
  pid_t Pid() const { return m_pid; }
  void Signal(int signal) const;

  // Waits up to `timeout` for the end. Returns the exit status (128 +
  // signal number when a signal ended it), nullopt while it still runs.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

  // Everything written so far.
  std::string Output() const;

 private:
  pid_t m_pid = -1;
  int m_output = -1;
};

// `strings` as exec and posix_spawn take them: pointers into the strings,
// ended by a null pointer. Valid while `strings` is unchanged.
std::vector<char*> ExecStrings(std::vector<std::string>& strings);

// Everything in the file open as `fd`, from its start (a memfd a child
// writes its output into).
std::string ReadWholeFile(int fd);

}  // namespace corvane::test
