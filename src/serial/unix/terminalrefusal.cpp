/*
 * Decides whether a character device is a terminal the program must not open as a port. RefusalOf
 * checks the fixed /dev/tty and /dev/ptmx numbers first. It then compares the device with the
 * controlling terminal, which ControllingTerminalOf parses from /proc/self/stat, and with the
 * terminals on the standard streams. The path form stats the path and hands its device number on.
 */
#include "terminalrefusal.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <string_view>

namespace corvane {
namespace {

// The terminal subsystem's own major number: /dev/tty, /dev/console and
// /dev/ptmx.
constexpr unsigned int kTtyAuxMajor = 5;
constexpr unsigned int kCurrentTtyMinor = 0;
constexpr unsigned int kPtmxMinor = 2;

// An unreadable /proc/self/stat gives empty text, which ControllingTerminalOf turns into 0, so
// nothing is refused on that ground.
dev_t OwnControllingTerminal() {
  std::ifstream file("/proc/self/stat");
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  return ControllingTerminalOf(text);
}

bool OnStandardStream(dev_t device) {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat info {};
    // isatty screens out redirected files and pipes; st_rdev is then the device number of the
    // terminal on that stream.
    if (::isatty(fd) && ::fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == device)
      return true;
  }
  return false;
}

}  // namespace

dev_t ControllingTerminalOf(const std::string& statText) {
  const std::size_t close = statText.rfind(')');
  if (close == std::string::npos) return 0;
  // After the command: state, ppid, pgrp, session, tty_nr.
  std::size_t at = close + 1;
  std::string_view field;
  // Each round skips blanks and takes the next space-separated word, so after five rounds `field`
  // holds tty_nr; a text that ends sooner gives 0.
  for (int n = 0; n < 5; ++n) {
    at = statText.find_first_not_of(' ', at);
    if (at == std::string::npos) return 0;
    const std::size_t end = std::min(statText.find(' ', at), statText.size());
    field = std::string_view(statText).substr(at, end - at);
    at = end;
  }
  long long number = 0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), number);
  // A failed parse, trailing characters or a value of 0 or below all give 0.
  if (ec != std::errc{} || end != field.data() + field.size() || number <= 0) return 0;
  // tty_nr packs the numbers as the kernel's old encoding does: minor bits
  // 0-7 and 20-31, major bits 8-19.
  const auto raw = static_cast<unsigned long long>(number);
  const unsigned int major = (raw >> 8) & 0xFFF;
  // For tty_nr 1025 (0x401): major is (0x401 >> 8) & 0xFFF = 4, and minor is 0x01 | (0 & 0xFFF00)
  // = 1, giving device 4:1.
  const unsigned int minor = (raw & 0xFF) | ((raw >> 12) & 0xFFF00);
  return makedev(major, minor);
}

RefusedTerminal RefusalOf(dev_t device) {
  if (major(device) == kTtyAuxMajor && minor(device) == kCurrentTtyMinor)
    return RefusedTerminal::CurrentTerminal;
  if (major(device) == kTtyAuxMajor && minor(device) == kPtmxMinor)
    return RefusedTerminal::PtyMultiplexer;
  const dev_t controlling = OwnControllingTerminal();
  // Without the nonzero check, a parse that found no terminal would match a device number of 0.
  if ((controlling != 0 && controlling == device) || OnStandardStream(device))
    return RefusedTerminal::OwnTerminal;
  return RefusedTerminal::None;
}

RefusedTerminal RefusalOf(const std::string& realPath) {
  struct stat info {};
  if (::stat(realPath.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return RefusedTerminal::None;
  return RefusalOf(info.st_rdev);
}

}  // namespace corvane
