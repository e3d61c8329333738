#include "portlock.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "deviceaccess.h"
#include "deviceholders.h"

namespace corvane {
namespace {

// Rounds of finding a stale lock, removing it and trying again before the
// port counts as busy: more only when others keep taking and dropping it.
constexpr int kAttempts = 5;

// Enough for every form's first line; Qt's ids after it are not needed.
constexpr std::size_t kReadLimit = 128;

// No PID is larger (PID_MAX_LIMIT of 64-bit kernels): a larger number is
// not a process that might still run.
constexpr std::int32_t kLargestPid = 4 * 1024 * 1024;

enum class Creation { Created, Exists, Unavailable };

struct LockContent {
  int readError = 0;
  std::optional<pid_t> pid;  // nullopt: the file names no process
  bool regular = false;      // a plain file (what lstat says, also when unreadable)
  dev_t device = 0;
  ino_t inode = 0;
  uid_t owner = 0;
  std::chrono::system_clock::duration age{};  // since its last change; negative in the future
};

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = ::write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

std::chrono::system_clock::duration AgeOf(const struct stat& info) {
  const auto modified = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(info.st_mtim.tv_sec) +
          std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
  return std::chrono::system_clock::now() - modified;
}

// True when the time stamp is at least `limit` away from now, either way:
// a clock set back leaves time stamps in the future, which age-going
// readers count as old too.
bool AtLeast(std::chrono::system_clock::duration age, std::chrono::seconds limit) {
  return age >= limit || age <= -limit;
}

// The lock is written under a temporary name and then linked into place:
// link() fails when the name exists, as O_EXCL does, and the file appears
// complete or not at all, so nobody reads a half-written lock as stale.
Creation CreateLockFile(const std::string& directory, const std::string& path) {
  std::string temporary = directory + "/LTMP.XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return Creation::Unavailable;  // no such folder, or not ours to write in
  const std::string contents = LockContents(::getpid(), OwnProgramName(), OwnHostName());
  const bool written = ::fchmod(fd, 0644) == 0 && WriteAll(fd, contents);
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

// Reads a lock file without following a link planted in its place and
// without waiting on a FIFO. With `touch`, also renews its time stamp.
LockContent ReadLockFile(const std::string& path, bool touch = false) {
  LockContent content;
  struct stat info {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    content.readError = errno;
    // Who left it and when, for the refusal and for judging its age.
    if (::lstat(path.c_str(), &info) == 0) {
      content.regular = S_ISREG(info.st_mode);
      content.device = info.st_dev;
      content.inode = info.st_ino;
      content.owner = info.st_uid;
      content.age = AgeOf(info);
    }
    return content;
  }
  std::array<char, kReadLimit> text{};
  ssize_t got = -1;
  if (::fstat(fd, &info) != 0) {
    content.readError = errno;
  } else if (!S_ISREG(info.st_mode)) {
    content.readError = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  } else {
    content.regular = true;
    do {
      got = ::read(fd, text.data(), text.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) content.readError = errno;
  }
  content.device = info.st_dev;
  content.inode = info.st_ino;
  content.owner = info.st_uid;
  content.age = AgeOf(info);
  if (got >= 0)
    content.pid = ParseLockPid(std::string_view(text.data(), static_cast<std::size_t>(got)));
  if (touch && content.pid == ::getpid()) ::futimens(fd, nullptr);
  ::close(fd);
  return content;
}

BusyDetail LockBusy(const std::string& path, int readError = 0,
                    std::vector<DeviceHolder> holders = {}) {
  BusyDetail busy;
  busy.lockFile = path;
  busy.lockReadError = readError;
  busy.holders = std::move(holders);
  return busy;
}

bool ProcessAlive(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

enum class Removal { Removed, Replaced, NotAllowed };

// Removes the stale lock that was read, unless another has taken its place
// since.
Removal RemoveStale(const std::string& path, const LockContent& read) {
  struct stat now {};
  if (::lstat(path.c_str(), &now) != 0) return Removal::Replaced;
  if (now.st_dev != read.device || now.st_ino != read.inode) return Removal::Replaced;
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return Removal::Removed;
  return Removal::NotAllowed;
}

}  // namespace

std::optional<pid_t> ParseLockPid(std::string_view contents) {
  // The old binary form: exactly the bytes of a native int. Four ASCII
  // digits read as one would be a number far beyond any PID, so text is
  // tried first.
  std::string_view text = contents;
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  int pid = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), pid);
  const bool digits = ec == std::errc{} && end != text.data() && text.front() != '-';
  // The number ends at the end or at white space: "4242 minicom root" is
  // HDB's long form, "4242abc" names nothing.
  const bool ended =
      end == text.data() + text.size() || std::isspace(static_cast<unsigned char>(*end));
  if (digits && ended) {
    if (pid <= 0 || pid > kLargestPid) return std::nullopt;
    return pid;
  }
  if (contents.size() == sizeof(std::int32_t)) {
    std::int32_t binary = 0;
    std::memcpy(&binary, contents.data(), sizeof binary);
    if (binary > 0 && binary <= kLargestPid) return binary;
  }
  return std::nullopt;
}

std::string LockContents(pid_t pid, const std::string& programName, const std::string& hostName) {
  char number[24];
  std::snprintf(number, sizeof number, "%10d\n", static_cast<int>(pid));
  return number + programName + "\n" + hostName + "\n";
}

std::string OwnProgramName() {
  std::array<char, PATH_MAX> target{};
  const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size() - 1);
  if (length <= 0) return "?";
  const std::string_view path(target.data(), static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string OwnHostName() {
  struct utsname names {};
  if (::uname(&names) != 0) return {};
  return names.nodename;
}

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
    const Creation creation = CreateLockFile(directory, path);
    if (creation == Creation::Created) {
      m_path = path;
      return true;
    }
    const LockContent content = ReadLockFile(path);
    if (content.readError == ENOENT) {
      // Released while we looked; without a folder to write in there is
      // no lock to take, and none of another's to honour.
      if (creation == Creation::Unavailable) return true;
      continue;
    }
    const bool live = content.readError == 0 && content.pid && ProcessAlive(*content.pid);
    if (live) {
      busy = LockBusy(path, 0, {{*content.pid, ProcessCommand(*content.pid)}});
      return false;
    }
    // A folder that cannot take our lock cannot lose another's either: the
    // port is used without one, as when there is no folder at all.
    if (creation == Creation::Unavailable) return true;
    const bool unreadableFile = content.readError == EACCES && content.regular;
    if (content.readError != 0 && !unreadableFile) {
      // A folder, a link or a device in the lock's place: nothing a program
      // writes, so nothing to judge or remove.
      busy = LockBusy(path, content.readError);
      busy.lockOwner = UserName(content.owner);
      return false;
    }
    const bool ended = content.pid.has_value();
    if (!ended && !AtLeast(content.age, kLockWriteGrace)) {
      // Names nobody yet: another program is still writing it.
      busy = LockBusy(path);
      busy.lockNamesNobodyYet = true;
      return false;
    }
    switch (RemoveStale(path, content)) {
      case Removal::Removed:
      case Removal::Replaced:
        continue;
      case Removal::NotAllowed:
        // Using the port beside it would leave the port without a lock that
        // others honour: they would take this one as left over and open
        // the port during our exchange.
        busy = LockBusy(path, unreadableFile ? EACCES : 0);
        busy.staleLock = !unreadableFile;
        busy.lockOwner = UserName(content.owner);
        return false;
    }
  }
  busy = LockBusy(path);
  return false;
}

void PortLock::KeepFresh() noexcept {
  if (m_path.empty()) return;
  struct stat info {};
  if (::lstat(m_path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  if (!AtLeast(AgeOf(info), kLockRefreshAge)) return;
  ReadLockFile(m_path, /*touch=*/true);
}

void PortLock::Release() noexcept {
  if (m_path.empty()) return;
  // Someone who wrongly took it over keeps theirs.
  const LockContent content = ReadLockFile(m_path);
  if (content.readError == 0 && content.pid == ::getpid()) ::unlink(m_path.c_str());
  m_path.clear();
}

}  // namespace corvane
