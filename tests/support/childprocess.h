// Runs a program as a child process and tells what it printed and what it
// cost: for tests and benchmarks that look at the programs as they ship.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test {

struct ChildRun {
  int status = -1;                 // exit status; 128 + signal; -1 when it never ran
  std::string out;                 // standard output
  std::optional<double> markerMs;  // spawn to the first line equal to the marker
  double wallMs = 0;               // spawn to exit
  double cpuMs = 0;                // user and system time of the child
  long maxRssKb = 0;               // its peak resident memory
};

// Runs `argv` (argv[0] is the program's path) with `env` ("NAME=value")
// replacing or adding to this process's environment, standard output
// collected, standard error discarded. Killed after `limit`. `marker`, when
// not empty, is a line whose first appearance on standard output is timed.
ChildRun RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  std::chrono::milliseconds limit, const std::string& marker = {});

// This process's environment with `changes` ("NAME=value") replacing or
// adding to it. A name that stood twice in an environment would keep its
// first value for getenv(), so a change has to replace, not append.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes);

// A wait status as a shell tells it: the exit status, or 128 + the number of
// the signal that ended the process; -1 for neither.
int ExitStatus(int waitStatus);

// `strings` as exec and posix_spawn take them: pointers into the strings,
// ended by a null pointer. Valid while `strings` is unchanged.
std::vector<char*> ExecStrings(std::vector<std::string>& strings);

// Everything in the file open as `fd`, from its start (a memfd a child
// writes its output into).
std::string ReadWholeFile(int fd);

}  // namespace corvane::test
