#include "portlock.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <string_view>
#include <utility>

#include "portdiscovery.h"

namespace corvane {
namespace {

// Rounds of finding a stale lock, removing it and trying again before the
// port counts as busy: more only when others keep taking and dropping it.
constexpr int kAttempts = 5;

enum class Creation { Created, Exists, Unavailable };

struct LockContent {
  int readError = 0;
  std::optional<pid_t> pid;  // nullopt: the file holds no PID
  dev_t device = 0;
  ino_t inode = 0;
};

std::string LockText(pid_t pid) {
  char text[24];
  std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
  return text;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// The lock is written under a temporary name and then linked into place:
// link() fails when the name exists, as O_EXCL does, and the file appears
// complete or not at all, so nobody reads a half-written lock as stale.
Creation CreateLockFile(const std::string& directory, const std::string& path) {
  std::string temporary = directory + "/LTMP.XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return Creation::Unavailable;  // no such folder, or not ours to write in
  const bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, LockText(::getpid()));
  const bool closed = ::close(fd) == 0;
  Creation result = Creation::Unavailable;
  if (written && closed) {
    if (::link(temporary.c_str(), path.c_str()) == 0) {
      result = Creation::Created;
    } else if (errno == EEXIST) {
      result = Creation::Exists;
    }
  }
  ::unlink(temporary.c_str());
  return result;
}

// "      4242\n" and the like: blanks, digits, then only white space.
std::optional<pid_t> ParsePid(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  int pid = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), pid);
  if (ec != std::errc{} || end == text.data() || pid <= 0) return std::nullopt;
  const std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
  if (rest.find_first_not_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
  return pid;
}

LockContent ReadLockFile(const std::string& path) {
  LockContent content;
  // Neither a link planted in the lock folder nor a FIFO can make us follow
  // it elsewhere or wait.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    content.readError = errno;
    return content;
  }
  struct stat info {};
  char text[64];
  ssize_t got = -1;
  if (::fstat(fd, &info) != 0) {
    content.readError = errno;
  } else if (!S_ISREG(info.st_mode)) {
    content.readError = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  } else {
    do {
      got = ::read(fd, text, sizeof text);
    } while (got < 0 && errno == EINTR);
    if (got < 0) content.readError = errno;
  }
  ::close(fd);
  content.device = info.st_dev;
  content.inode = info.st_ino;
  if (got >= 0) content.pid = ParsePid({text, static_cast<std::size_t>(got)});
  return content;
}

bool ProcessAlive(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Removes the stale lock that was read, unless another has taken its place
// since. False when it stays because we may not remove it.
bool RemoveStale(const std::string& path, const LockContent& read) {
  struct stat now {};
  if (::lstat(path.c_str(), &now) != 0) return true;
  if (now.st_dev != read.device || now.st_ino != read.inode) return true;  // look again
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

std::optional<std::string> LockFileName(const std::string& realDevice) {
  constexpr std::string_view kDev = "/dev/";
  if (!realDevice.starts_with(kDev) || realDevice.size() == kDev.size()) return std::nullopt;
  std::string name = realDevice.substr(kDev.size());
  std::replace(name.begin(), name.end(), '/', '_');
  return "LCK.." + name;
}

PortLock::PortLock(PortLock&& other) noexcept : m_path(std::exchange(other.m_path, {})) {}

PortLock& PortLock::operator=(PortLock&& other) noexcept {
  if (this != &other) {
    Release();
    m_path = std::exchange(other.m_path, {});
  }
  return *this;
}

bool PortLock::Acquire(const std::string& realDevice, const std::string& directory,
                       BusyDetail& busy) {
  Release();
  const std::optional<std::string> name = LockFileName(realDevice);
  if (!name) return true;
  const std::string path = directory + "/" + *name;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    switch (CreateLockFile(directory, path)) {
      case Creation::Created:
        m_path = path;
        return true;
      case Creation::Unavailable:
        return true;
      case Creation::Exists:
        break;
    }
    const LockContent content = ReadLockFile(path);
    if (content.readError == ENOENT) continue;  // released while we looked
    if (content.readError != 0) {
      busy = {path, content.readError, {}};
      return false;
    }
    if (content.pid && ProcessAlive(*content.pid)) {
      busy = {path, 0, {{*content.pid, ProcessCommand(*content.pid)}}};
      return false;
    }
    // Its process has ended (or it names none): nobody holds the port.
    if (!RemoveStale(path, content)) return true;
  }
  busy = {path, 0, {}};
  return false;
}

void PortLock::Release() noexcept {
  if (m_path.empty()) return;
  // Someone who wrongly took it over keeps theirs.
  const LockContent content = ReadLockFile(m_path);
  if (content.readError == 0 && content.pid == ::getpid()) ::unlink(m_path.c_str());
  m_path.clear();
}

}  // namespace corvane
