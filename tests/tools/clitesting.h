// Running corvane-cli in process, and the pieces of a machine it looks at:
// a temporary folder, environment variables, pseudo-terminals; and the
// program itself run from a shell.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "pseudoterminal.h"
#include "scopedenv.h"
#include "tempdir.h"

namespace corvane::test {

struct CliRun {
  int code;
  std::string out;
  std::string err;
};

inline CliRun RunCliWith(const std::vector<std::string>& args, const CliEnvironment& environment,
                         const std::string& input = {}) {
  std::ostringstream out, err;
  std::istringstream in(input);
  const int code = RunCli(args, {out, err, in}, environment);
  return {code, out.str(), err.str()};
}

inline CliRun RunCliPlain(const std::vector<std::string>& args, const std::string& input = {}) {
  return RunCliWith(args, {}, input);
}

struct ShellRun {
  int status;          // exit status; -1 when the shell did not end normally
  std::string output;  // standard output and standard error together
};

// Runs `command` with /bin/sh, as a user would from a shell.
inline ShellRun RunShell(const std::string& command) {
  ShellRun run{-1, {}};
  FILE* pipe = ::popen(("exec 2>&1; " + command).c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

}  // namespace corvane::test
