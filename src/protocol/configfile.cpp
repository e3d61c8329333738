#include "configfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <optional>

#include "configfilerules.h"
#include "uniquefd.h"

namespace corvane {
namespace {

// The file's bytes as they are: Windows' C runtime would otherwise turn
// CRLF into LF and stop at the first Ctrl-Z, and the reader handles both
// line ends itself. Opening never waits: a FIFO put in a file's place
// would otherwise hold the program until some writer came.
#ifdef _WIN32
constexpr int kOpenFlags = O_RDONLY | O_BINARY;
#else
constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
#endif

ConfigFileBytes Refused(ConfigIssueKind kind, std::vector<ConfigIssuePart> parts = {},
                        int osError = 0) {
  return {{}, ConfigIssue{0, kind, std::move(parts), osError}};
}

// The system's reason, `errno` now.
ConfigFileBytes SystemRefusal(ConfigIssueKind kind) {
  const int error = errno;
  return Refused(kind, {{IssuePart::Reason, std::strerror(error)}}, error);
}

ConfigFileBytes TooLarge() {
  return Refused(ConfigIssueKind::TooLarge);
}

// What a file that is not a regular one is, for its refusal.
const char* SpecialFileType(unsigned mode) {
#ifndef _WIN32
  if (S_ISFIFO(mode)) return "FIFO";
  if (S_ISCHR(mode)) return "character device";
  if (S_ISBLK(mode)) return "block device";
  if (S_ISSOCK(mode)) return "socket";
#endif
  (void)mode;
  return "special file";
}

// Only a regular file is read: a FIFO or a terminal may never end or
// never answer, and opening a serial device would raise its modem lines.
std::optional<ConfigFileBytes> RefusedForItsType(unsigned mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISDIR(mode)) return Refused(ConfigIssueKind::Directory);
  return Refused(ConfigIssueKind::SpecialFile, {{IssuePart::FileType, SpecialFileType(mode)}});
}

}  // namespace

ConfigFileBytes ReadConfigFile(const std::string& path) {
  // Looked at before it is opened, so that a device is never opened at all.
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if (auto refused = RefusedForItsType(status.st_mode)) return std::move(*refused);
  }
  const UniqueFd file(::open(path.c_str(), kOpenFlags));
  if (file.Get() < 0) {
    // Windows refuses to open a directory at all; say what it is, as Linux
    // lets the check below do.
    const int openError = errno;
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
      return Refused(ConfigIssueKind::Directory);
    errno = openError;
    return SystemRefusal(ConfigIssueKind::CannotOpen);
  }
  // What was opened may not be what was looked at a moment before.
  if (::fstat(file.Get(), &status) != 0) return SystemRefusal(ConfigIssueKind::CannotRead);
  if (auto refused = RefusedForItsType(status.st_mode)) return std::move(*refused);
  if (static_cast<std::size_t>(status.st_size) > kConfigFileLimit) return TooLarge();

  ConfigFileBytes bytes;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SystemRefusal(ConfigIssueKind::CannotRead);
    if (n == 0) break;
    bytes.text.append(buffer, static_cast<std::size_t>(n));
    // A file may grow while it is read.
    if (bytes.text.size() > kConfigFileLimit) return TooLarge();
  }
  return bytes;
}

ConfigFileBytes ReadConfigStream(std::istream& in) {
  ConfigFileBytes bytes;
  char buffer[16384];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.text.size() > kConfigFileLimit) return TooLarge();
  }
  if (in.bad()) return Refused(ConfigIssueKind::CannotRead);
  return bytes;
}

ConfigText ParseConfigFileBytes(const ConfigFileBytes& bytes, const ConverterConfig& base) {
  if (!bytes.error) return ParseConfigText(bytes.text, base);
  ConfigText result;
  result.config = base;
  result.readable = false;
  result.errors.push_back(*bytes.error);
  return result;
}

ConfigText LoadConfigFile(const std::string& path, const ConverterConfig& base) {
  return ParseConfigFileBytes(ReadConfigFile(path), base);
}

}  // namespace corvane
