// CSerialComm on Linux: a terminal device through termios, held under its
// UUCP lock file, made exclusive, and refused when another program holds
// it.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include "deviceholders.h"
#include "fdwait.h"
#include "holdersurvey.h"
#include "portlock.h"
#include "portname.h"
#include "serialcomm.h"
#include "terminalrefusal.h"
#include "termiosline.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kOpenReadTimeout = 1000ms;
constexpr std::chrono::milliseconds kNoWriteTimeout = 0ms;

// Pseudo-terminals and some USB adapters have no modem lines or break and
// refuse those requests as unsupported; any other refusal is a real fault.
bool Unsupported(int osError) {
  return osError == ENOTTY || osError == EINVAL;
}

// What a read or write fails with once the device itself has gone.
bool DeviceFailure(int osError) {
  return osError == EIO || osError == ENXIO || osError == ENODEV;
}

// True when the kernel reports the terminal hung up (an adapter pulled
// out, the other end of a pseudo-terminal closed).
bool HungUp(int fd) {
  pollfd watched{fd, 0, 0};
  int result = 0;
  do {
    result = ::poll(&watched, 1, 0);
  } while (result < 0 && errno == EINTR);
  return result > 0 && (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Sets the line up on a terminal this channel holds; returns 0 or the OS
// error of the step that failed.
int ConfigureLine(int fd, termios attributes, const LineSettings& line) {
  if (!ApplyLineSettings(attributes, line)) return EINVAL;
  if (::tcsetattr(fd, TCSANOW, &attributes) != 0) return errno;

  const int modemLines = TIOCM_DTR | TIOCM_RTS;
  if (::ioctl(fd, TIOCMBIC, &modemLines) != 0 && !Unsupported(errno)) return errno;
  if (::ioctl(fd, TIOCCBRK) != 0 && !Unsupported(errno)) return errno;
  // Whatever a previous user left in either queue is not part of this session.
  if (::tcflush(fd, TCIOFLUSH) != 0) return errno;
  return 0;
}

struct TakenTerminal {
  int error = 0;  // 0 when the terminal is ours and set up
  BusyDetail busy;
  bool setExclusive = false;
  termios found{};  // the line settings as the terminal had them
};

// Brings a freshly opened device into the channel's state, unless it turns
// out to be someone else's; on failure the terminal is given up again.
TakenTerminal TakeTerminal(int fd, const std::string& realDevice, const LineSettings& line,
                           HolderSurvey* survey) {
  TakenTerminal taken;
  // Not a terminal at all: say so before anything else. Some drivers (the
  // random devices) answer a terminal request with EINVAL rather than
  // ENOTTY; either way the device is no terminal.
  termios attributes{};
  if (::tcgetattr(fd, &attributes) != 0) {
    taken.error = errno == EINVAL ? ENOTTY : errno;
    return taken;
  }
  taken.found = attributes;
  // A terminal program that takes no lock file still shows in /proc.
  // This process's own descriptors (a test's, an earlier channel's being
  // closed) are not another program's.
  taken.busy.holders =
      survey != nullptr ? survey->OthersHolding(realDevice) : FindOtherDeviceHolders(realDevice);
  if (!taken.busy.holders.empty()) {
    taken.error = EBUSY;
    return taken;
  }
  // Root walks past another holder's exclusive flag, and everything here
  // may run as root, so the flag is read back, and a second channel is also
  // turned away by an advisory lock. Only the lock holder may touch the
  // flag: a turned-away opener clearing it would open the door for
  // everybody else.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    taken.error = errno == EWOULDBLOCK ? EBUSY : errno;
    return taken;
  }
  int exclusive = 0;
  if (::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0 &&
      DeviceDescriptors(::getpid(), realDevice) != std::vector<int>{fd}) {
    // A terminal already marked exclusive is someone else's, unless nobody
    // but this new descriptor has it open: then the mark is a leftover of a
    // program that ended without taking it back (a pseudo-terminal keeps it
    // while its other end lives), taken over here and taken back at the
    // close like one set here.
    taken.error = EBUSY;
    return taken;
  }
  if (::ioctl(fd, TIOCEXCL) != 0) {
    taken.error = errno;
    return taken;
  }
  taken.error = ConfigureLine(fd, attributes, line);
  if (taken.error != 0) {
    // A step after the line settings failed: the terminal goes back as it
    // was found.
    ::tcsetattr(fd, TCSANOW, &taken.found);
    ::ioctl(fd, TIOCNXCL);
  } else {
    taken.setExclusive = true;
  }
  return taken;
}

// The device behind `path` after links, or the OS error.
std::pair<std::string, int> RealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.c_str(), nullptr),
                                                          &::free);
  if (!resolved) return {{}, errno};
  return {resolved.get(), 0};
}

bool IsCharDevice(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

int BitsPerCharacter(const LineSettings& line) {
  const int start = 1;
  const int parity = line.parity == 0 ? 0 : 1;
  const int stop = line.stopBits == 0 ? 1 : 2;
  return start + line.byteSize + parity + stop;
}

}  // namespace

struct CSerialComm::Impl {
  int fd = -1;
  std::string devicePath;
  PortLock lock;
  std::string lockDirectory = kLockDirectory;
  bool setExclusive = false;
  // The line settings the open found, given back at the close; empty while
  // closed.
  std::optional<termios> foundLine;
  bool deviceGone = false;
  bool writeRefused = false;  // the last write left bytes the driver never took
  int stopFd = -1;
  LineSettings line;  // of the open port
  std::chrono::milliseconds readTimeout = kOpenReadTimeout;
  std::chrono::milliseconds writeTimeout = kNoWriteTimeout;  // 0: no write time-out
  PortMapLookup portMap;
  HolderSurvey* holderSurvey = nullptr;

  std::chrono::milliseconds WireTime(std::size_t count) const;
  std::chrono::milliseconds WriteLimitWithoutTimeout(std::size_t count) const;
  std::size_t BytesNotYetSent() const;
  // Waits until the output has left or the deadline has passed; a readable
  // `stop` (-1: none) ends the wait at once.
  void WaitUntilSent(std::chrono::steady_clock::time_point deadline, int stop);
};

namespace {

bool Fail(const SerialError& failure, SerialError* error) {
  if (error != nullptr) *error = failure;
  return false;
}

}  // namespace

CSerialComm::CSerialComm() : m_impl(std::make_unique<Impl>()) {}

CSerialComm::~CSerialComm() {
  CloseQuietly();
}

bool CSerialComm::IsOpen() const {
  return m_impl->fd >= 0;
}

const std::string& CSerialComm::DevicePath() const {
  return m_impl->devicePath;
}

bool CSerialComm::DeviceGone() const {
  return m_impl->deviceGone;
}

const std::string& CSerialComm::LockFile() const {
  return m_impl->lock.Path();
}

void CSerialComm::SetPortMap(PortMapLookup lookup) {
  m_impl->portMap = std::move(lookup);
}

void CSerialComm::SetStopFd(int fd) {
  m_impl->stopFd = fd;
}

void CSerialComm::SetLockDirectory(std::string directory) {
  m_impl->lockDirectory = std::move(directory);
}

void CSerialComm::SetHolderSurvey(HolderSurvey* survey) {
  m_impl->holderSurvey = survey;
}

bool CSerialComm::Open(const std::string& name, SerialError* error) {
  CloseQuietly();
  Impl& port = *m_impl;
  ResolvedPort resolved = ResolvePortName(name, port.portMap);
  if (resolved.source == PortSource::NoPort) return Fail(SerialError(ENOENT, name), error);
  const auto [realDevice, pathError] = RealPath(resolved.device);
  if (pathError != 0) return Fail(SerialError(pathError, resolved.device), error);
  // Before the lock and the open: neither is any business of a terminal
  // that is no port (and /dev/tty without a terminal would fail the open
  // with a misleading ENXIO).
  if (const RefusedTerminal refused = RefusalOf(realDevice); refused != RefusedTerminal::None)
    return Fail(SerialError(resolved.device, refused), error);

  // The lock comes first: opening a serial port raises its modem lines,
  // which the program using it would feel.
  PortLock lock;
  BusyDetail busy;
  if (IsCharDevice(realDevice) && !lock.Acquire(realDevice, port.lockDirectory, busy))
    return Fail(SerialError(resolved.device, std::move(busy)), error);

  // Non-blocking, or the open would wait for a carrier that a converter
  // without modem lines never raises; the channel stays non-blocking and
  // does all its waiting in poll().
  const int fd = ::open(resolved.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == EBUSY) {
    // The kernel turns a terminal's openers away only for its exclusive
    // mark: who set it, if anyone still holds it, is the diagnosis's to find.
    BusyDetail marked;
    marked.exclusiveMark = true;
    return Fail(SerialError(resolved.device, std::move(marked)), error);
  }
  if (fd < 0) return Fail(SerialError(errno, resolved.device), error);
  TakenTerminal taken = TakeTerminal(fd, realDevice, m_line, port.holderSurvey);
  if (taken.error != 0) {
    ::close(fd);  // the set-up's error is the one worth reporting
    return Fail(taken.error == EBUSY ? SerialError(resolved.device, std::move(taken.busy))
                                     : SerialError(taken.error, resolved.device),
                error);
  }
  port.fd = fd;
  port.devicePath = std::move(resolved.device);
  port.lock = std::move(lock);
  port.setExclusive = taken.setExclusive;
  port.foundLine = taken.found;
  port.deviceGone = false;
  port.writeRefused = false;
  port.line = m_line;
  port.readTimeout = kOpenReadTimeout;
  port.writeTimeout = kNoWriteTimeout;
  return true;
}

void CSerialComm::KeepLockFresh() {
  m_impl->lock.KeepFresh();
}

bool CSerialComm::Stopping() const {
  return FdReadable(m_impl->stopFd);
}

ByteChannel::PortState CSerialComm::State() const {
  if (m_impl->deviceGone) return PortState::Gone;
  if (m_impl->writeRefused) return PortState::Refused;
  return PortState::Working;
}

bool CSerialComm::CheckDeviceGone() {
  if (!IsOpen()) return false;
  Impl& port = *m_impl;
  if (port.deviceGone) return true;
  struct stat node {};
  if (HungUp(port.fd) || (::stat(port.devicePath.c_str(), &node) != 0 && errno == ENOENT))
    port.deviceGone = true;
  return port.deviceGone;
}

std::size_t CSerialComm::DiscardInput() {
  if (!IsOpen()) return 0;
  int waiting = 0;
  if (::ioctl(m_impl->fd, FIONREAD, &waiting) != 0 || waiting < 0) waiting = 0;
  ::tcflush(m_impl->fd, TCIFLUSH);
  return static_cast<std::size_t>(waiting);
}

std::size_t CSerialComm::Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) {
  if (buffer.empty() || !IsOpen() || Stopping()) return 0;
  KeepLockFresh();
  Impl& port = *m_impl;
  if (timeout > 0ms) port.readTimeout = timeout;
  const auto deadline = std::chrono::steady_clock::now() + port.readTimeout;
  for (;;) {
    const ssize_t got = ::read(port.fd, buffer.data(), buffer.size());
    if (got > 0) return static_cast<std::size_t>(got);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && DeviceFailure(errno)) {
      port.deviceGone = true;
      return 0;
    }
    // An empty read is a hang-up only when the kernel says so: a program
    // that opened the terminal beside this one (as root, past the
    // exclusive mark) may have set a wake-up count of zero, after which a
    // read with nothing to deliver returns 0 too. Other refusals are no
    // word on the device either; the wait below tells.
    if (got == 0 && HungUp(port.fd)) {
      port.deviceGone = true;
      return 0;
    }
    const FdWait wait = WaitForFd(port.fd, POLLIN, deadline, port.stopFd);
    if (wait == FdWait::Gone) port.deviceGone = true;
    if (wait != FdWait::Ready) return 0;
  }
}

void CSerialComm::Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) {
  // Once the program is stopping nothing more goes out: a request sent now
  // could change a converter that nobody waits for any more.
  if (bytes.empty() || !IsOpen() || Stopping()) return;
  KeepLockFresh();
  Impl& port = *m_impl;
  port.writeRefused = false;
  if (timeout > 0ms) port.writeTimeout = timeout;
  const std::chrono::milliseconds limit =
      port.writeTimeout > 0ms ? port.writeTimeout : port.WriteLimitWithoutTimeout(bytes.size());
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!bytes.empty()) {
    const ssize_t put = ::write(port.fd, bytes.data(), bytes.size());
    if (put > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      if (put < 0 && DeviceFailure(errno))
        port.deviceGone = true;
      else
        port.writeRefused = true;
      return;
    }
    const FdWait wait = WaitForFd(port.fd, POLLOUT, deadline, port.stopFd);
    if (wait == FdWait::Gone) port.deviceGone = true;
    if (wait == FdWait::TimedOut) port.writeRefused = true;
    if (wait != FdWait::Ready) return;
  }
  port.WaitUntilSent(deadline, port.stopFd);
}

void CSerialComm::Close() {
  Impl& port = *m_impl;
  if (port.fd < 0) return;
  // The terminal goes back with the line settings it was found with, once
  // what was written has left at the speed it was written with. A stop
  // does not cut that short: it takes no longer than the bytes still
  // queued need on the wire. A device that has gone takes nothing.
  if (port.foundLine && !port.deviceGone) {
    port.WaitUntilSent(std::chrono::steady_clock::now() + port.WriteLimitWithoutTimeout(0), -1);
    ::tcsetattr(port.fd, TCSANOW, &*port.foundLine);
  }
  port.foundLine.reset();
  const int fd = std::exchange(port.fd, -1);
  port.devicePath.clear();
  port.deviceGone = false;
  port.writeRefused = false;
  // The exclusive flag belongs to the terminal, not to this descriptor: left
  // set, it would lock out the next program after this one has gone. Only
  // the flag this channel set is taken back.
  if (std::exchange(port.setExclusive, false)) ::ioctl(fd, TIOCNXCL);
  const bool closed = ::close(fd) == 0;
  const int closeError = errno;
  // Only now is the port free for whoever honours the lock file.
  port.lock.Release();
  if (!closed) throw SerialError(closeError, {});
}

std::chrono::milliseconds CSerialComm::Impl::WireTime(std::size_t count) const {
  const double bits = static_cast<double>(count) * BitsPerCharacter(line);
  const auto onTheWire = std::chrono::duration<double>(bits / line.baudRate);
  return std::max(std::chrono::ceil<std::chrono::milliseconds>(onTheWire), 1ms);
}

std::chrono::milliseconds CSerialComm::Impl::WriteLimitWithoutTimeout(std::size_t count) const {
  int queued = 0;
  if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued < 0) queued = 0;
  return 2 * WireTime(count + static_cast<std::size_t>(queued)) + 1000ms;
}

std::size_t CSerialComm::Impl::BytesNotYetSent() const {
  int queued = 0;
  if (::ioctl(fd, TIOCOUTQ, &queued) != 0) return 0;  // the driver cannot tell
  if (queued > 0) return static_cast<std::size_t>(queued);
  // Past the queue, the 8250 family tells whether its FIFO and shift
  // register have emptied too; others refuse to say.
  unsigned int lineStatus = 0;
  if (::ioctl(fd, TIOCSERGETLSR, &lineStatus) == 0 && (lineStatus & TIOCSER_TEMT) == 0) return 1;
  return 0;
}

void CSerialComm::Impl::WaitUntilSent(std::chrono::steady_clock::time_point deadline, int stop) {
  for (std::size_t left = BytesNotYetSent(); left > 0; left = BytesNotYetSent()) {
    // Nothing reports an empty queue. The wait is as long as what is left
    // takes on the wire, and on the descriptor, so that a hang-up or a stop
    // still ends it at once.
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    const FdWait wait = WaitForFd(fd, 0, std::min(deadline, now + WireTime(left)), stop);
    if (wait == FdWait::Gone) deviceGone = true;
    if (wait == FdWait::Gone || wait == FdWait::Stopped) return;
  }
}

}  // namespace corvane
