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

#include "scopedenv.h"
#include "cli.h"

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

// A fresh folder, removed with everything in it at the end of the scope.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-cli-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return m_path; }
  std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

  // Writes `text` to the relative path, making the folders on the way.
  std::string Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = m_path + "/" + relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    return file.string();
  }

  // A symbolic link at the relative path pointing to `target` (taken as
  // it is, so relative targets stay relative).
  std::string Link(const std::string& relative, const std::string& target) const {
    const std::filesystem::path link = m_path + "/" + relative;
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(target, link);
    return link.string();
  }

 private:
  std::string m_path;
};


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
