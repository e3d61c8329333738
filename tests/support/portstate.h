// What a test looks at to see who holds a port: the lock file's path and
// contents, the terminal's exclusive flag, and its line settings.
// Header-only; the tests that include it link the serial library.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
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

// The terminal's line settings, through a descriptor of the test's own held
// only for the look; nullopt when it cannot be opened or is no terminal.
inline std::optional<termios> LineSettingsOf(const std::string& device) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  termios line{};
  const bool read = ::tcgetattr(fd, &line) == 0;
  ::close(fd);
  if (!read) return std::nullopt;
  return line;
}

// Whether two line settings are the same: mode flags, speeds and the
// control characters.
inline bool SameLineSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && cfgetispeed(&a) == cfgetispeed(&b) &&
         cfgetospeed(&a) == cfgetospeed(&b) && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace corvane::test
