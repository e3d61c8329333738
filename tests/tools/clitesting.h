// Running corvane-cli in process, and the pieces of a machine it looks at:
// a temporary folder, environment variables, pseudo-terminals.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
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

// A pseudo-terminal whose master this object holds; the slave is a real
// terminal device nobody has opened yet.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) return;
    if (const char* name = ::ptsname(m_master)) m_slave = name;
  }
  ~PseudoTerminal() {
    if (m_master >= 0) ::close(m_master);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool Ok() const { return !m_slave.empty(); }
  const std::string& SlavePath() const { return m_slave; }

 private:
  int m_master = -1;
  std::string m_slave;
};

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
