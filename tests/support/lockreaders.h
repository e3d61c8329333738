// How other serial programs judge a UUCP lock file, written down from what
// they are known to do, so that tests can ask whether they would honour a
// lock this program holds.
// Header-only.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace corvane::test {

inline std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

inline bool PidRuns(long pid) {
  return pid > 0 && pid <= INT_MAX && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}

// minicom, cu and socat: the first number in the file (scanf's "%d") is
// the holder; the lock is live while that process runs.
inline bool HdbReaderHonours(const std::string& path) {
  const std::string text = ReadWhole(path);
  int pid = 0;
  return std::sscanf(text.c_str(), "%d", &pid) == 1 && PidRuns(pid);
}

// Qt's lock file class, which its serial port class takes (stale after 30
// seconds by default). A lock is left over, and removed, when
//   - it names a PID on this host (its third line is this host's name, or
//     empty) and that process has ended, or runs a program whose file name
//     (/proc/PID/exe's last part) is not the second line;
//   - or its time stamp is more than `staleAfter` away from now, whatever
//     it holds.
// Everything else is honoured, a lock it cannot make sense of included.
inline bool QtRuleHonours(const std::string& path,
                          std::chrono::seconds staleAfter = std::chrono::seconds(30)) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  std::istringstream lines(ReadWhole(path));
  std::string pidLine, appName, hostName;
  std::getline(lines, pidLine);
  std::getline(lines, appName);
  std::getline(lines, hostName);
  char* end = nullptr;
  const long long pid = std::strtoll(pidLine.c_str(), &end, 10);
  while (end != nullptr && *end == ' ') ++end;
  const bool pidRead = !pidLine.empty() && end != nullptr && *end == '\0' && pid > 0;
  if (pidRead) {
    struct utsname names {};
    ::uname(&names);
    if (hostName.empty() || hostName == names.nodename) {
      if (!PidRuns(static_cast<long>(pid))) return false;
      char target[PATH_MAX] = {};
      const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
      const ssize_t length = ::readlink(exe.c_str(), target, sizeof target - 1);
      if (length > 0) {
        const std::string running(target, static_cast<std::size_t>(length));
        const std::string fileName = running.substr(running.rfind('/') + 1);
        if (fileName != appName) return false;
      }
    }
  }
  const auto modified = std::chrono::system_clock::time_point(std::chrono::seconds(info.st_mtime));
  const auto age = std::chrono::system_clock::now() - modified;
  return age <= staleAfter && age >= -staleAfter;
}

// Sets the file's time stamp `age` into the past, as if that much time had
// gone by since it was last touched.
inline bool Backdate(const std::string& path, std::chrono::seconds age) {
  const auto then = std::chrono::system_clock::now() - age;
  const timespec stamp{std::chrono::system_clock::to_time_t(then), 0};
  const timespec times[2] = {stamp, stamp};
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace corvane::test
