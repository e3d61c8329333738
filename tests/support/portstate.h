// What a test looks at to see who holds a port: the lock file's path and
// contents, and the terminal's exclusive flag.
// Header-only; the tests that include it link the serial library.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "portlock.h"

namespace corvane::test {

// The lock file of `device` (followed through links) in `directory`.
inline std::string LockPathOf(const std::string& device,
                              const std::string& directory = kLockDirectory) {
  return directory + "/" + LockFileName(std::filesystem::canonical(device)).value_or("");
}

// A lock file's contents for `pid`: ten right-aligned digits and a newline.
inline std::string LockText(pid_t pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
  return text;
}

// The lock file a program of this host holds: its PID as above, then its
// program's file name and the host name.
inline std::string HeldLockText(pid_t pid, const std::string& program) {
  return LockContents(pid, program, OwnHostName());
}

inline std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The terminal's exclusive flag, read through a descriptor of the test's
// own (root opens past the flag).
inline bool ExclusiveFlag(const std::string& device) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int exclusive = 0;
  ::ioctl(fd, TIOCGEXCL, &exclusive);
  ::close(fd);
  return exclusive != 0;
}

}  // namespace corvane::test
