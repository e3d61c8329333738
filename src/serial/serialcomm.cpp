#include "serialcomm.h"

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
#include <utility>

#include "deviceholders.h"
#include "fdwait.h"
#include "portname.h"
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
TakenTerminal TakeTerminal(int fd, const std::string& realDevice, const LineSettings& line) {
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
  taken.busy.holders = FindOtherDeviceHolders(realDevice);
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

CSerialComm::CSerialComm() = default;

CSerialComm::~CSerialComm() {
  CloseQuietly();
}

bool CSerialComm::IsOpen() const {
  return m_fd >= 0;
}

bool CSerialComm::Open(const std::string& name, std::uint32_t baudRate, std::uint8_t byteSize,
                       std::uint8_t parity, std::uint8_t stopBits, SerialError* error) {
  m_line = LineSettings{baudRate, byteSize, parity, stopBits};
  return Open(name, error);
}

bool CSerialComm::Open(const std::string& name, SerialError* error) {
  CloseQuietly();
  ResolvedPort port = ResolvePortName(name, m_portMap);
  if (port.source == PortSource::NoPort) return Fail(SerialError(ENOENT, name), error);
  const auto [realDevice, pathError] = RealPath(port.device);
  if (pathError != 0) return Fail(SerialError(pathError, port.device), error);
  // Before the lock and the open: neither is any business of a terminal
  // that is no port (and /dev/tty without a terminal would fail the open
  // with a misleading ENXIO).
  if (const RefusedTerminal refused = RefusalOf(realDevice); refused != RefusedTerminal::None)
    return Fail(SerialError(port.device, refused), error);

  // The lock comes first: opening a serial port raises its modem lines,
  // which the program using it would feel.
  PortLock lock;
  BusyDetail busy;
  if (IsCharDevice(realDevice) && !lock.Acquire(realDevice, m_lockDirectory, busy))
    return Fail(SerialError(port.device, std::move(busy)), error);

  // Non-blocking, or the open would wait for a carrier that a converter
  // without modem lines never raises; the channel stays non-blocking and
  // does all its waiting in poll().
  const int fd = ::open(port.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == EBUSY) {
    // The kernel turns a terminal's openers away only for its exclusive
    // mark: who set it, if anyone still holds it, is the diagnosis's to find.
    BusyDetail marked;
    marked.exclusiveMark = true;
    return Fail(SerialError(port.device, std::move(marked)), error);
  }
  if (fd < 0) return Fail(SerialError(errno, port.device), error);
  TakenTerminal taken = TakeTerminal(fd, realDevice, m_line);
  if (taken.error != 0) {
    ::close(fd);  // the set-up's error is the one worth reporting
    return Fail(taken.error == EBUSY ? SerialError(port.device, std::move(taken.busy))
                                     : SerialError(taken.error, port.device),
                error);
  }
  m_fd = fd;
  m_devicePath = std::move(port.device);
  m_lock = std::move(lock);
  m_setExclusive = taken.setExclusive;
  m_foundLine = std::make_unique<termios>(taken.found);
  m_deviceGone = false;
  m_writeRefused = false;
  m_readTimeout = kOpenReadTimeout;
  m_writeTimeout = kNoWriteTimeout;
  return true;
}

bool CSerialComm::CheckDeviceGone() {
  if (!IsOpen()) return false;
  if (m_deviceGone) return true;
  struct stat node {};
  if (HungUp(m_fd) || (::stat(m_devicePath.c_str(), &node) != 0 && errno == ENOENT))
    m_deviceGone = true;
  return m_deviceGone;
}

void CSerialComm::KeepLockFresh() {
  m_lock.KeepFresh();
}

bool CSerialComm::Stopping() const {
  return FdReadable(m_stopFd);
}

ByteChannel::PortState CSerialComm::State() const {
  if (m_deviceGone) return PortState::Gone;
  if (m_writeRefused) return PortState::Refused;
  return PortState::Working;
}

std::size_t CSerialComm::DiscardInput() {
  if (!IsOpen()) return 0;
  int waiting = 0;
  if (::ioctl(m_fd, FIONREAD, &waiting) != 0 || waiting < 0) waiting = 0;
  ::tcflush(m_fd, TCIFLUSH);
  return static_cast<std::size_t>(waiting);
}

std::size_t CSerialComm::Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) {
  if (buffer.empty() || !IsOpen() || Stopping()) return 0;
  KeepLockFresh();
  if (timeout > 0ms) m_readTimeout = timeout;
  const auto deadline = std::chrono::steady_clock::now() + m_readTimeout;
  for (;;) {
    const ssize_t got = ::read(m_fd, buffer.data(), buffer.size());
    if (got > 0) return static_cast<std::size_t>(got);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && DeviceFailure(errno)) {
      m_deviceGone = true;
      return 0;
    }
    // An empty read is a hang-up only when the kernel says so: a program
    // that opened the terminal beside this one (as root, past the
    // exclusive mark) may have set a wake-up count of zero, after which a
    // read with nothing to deliver returns 0 too. Other refusals are no
    // word on the device either; the wait below tells.
    if (got == 0 && HungUp(m_fd)) {
      m_deviceGone = true;
      return 0;
    }
    const FdWait wait = WaitForFd(m_fd, POLLIN, deadline, m_stopFd);
    if (wait == FdWait::Gone) m_deviceGone = true;
    if (wait != FdWait::Ready) return 0;
  }
}

void CSerialComm::Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) {
  // Once the program is stopping nothing more goes out: a request sent now
  // could change a converter that nobody waits for any more.
  if (bytes.empty() || !IsOpen() || Stopping()) return;
  KeepLockFresh();
  m_writeRefused = false;
  if (timeout > 0ms) m_writeTimeout = timeout;
  const std::chrono::milliseconds limit =
      m_writeTimeout > 0ms ? m_writeTimeout : WriteLimitWithoutTimeout(bytes.size());
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!bytes.empty()) {
    const ssize_t put = ::write(m_fd, bytes.data(), bytes.size());
    if (put > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(put));
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      if (put < 0 && DeviceFailure(errno))
        m_deviceGone = true;
      else
        m_writeRefused = true;
      return;
    }
    const FdWait wait = WaitForFd(m_fd, POLLOUT, deadline, m_stopFd);
    if (wait == FdWait::Gone) m_deviceGone = true;
    if (wait == FdWait::TimedOut) m_writeRefused = true;
    if (wait != FdWait::Ready) return;
  }
  WaitUntilSent(deadline, m_stopFd);
}

void CSerialComm::Close() {
  if (m_fd < 0) return;
  // The terminal goes back with the line settings it was found with, once
  // what was written has left at the speed it was written with. A stop
  // does not cut that short: it takes no longer than the bytes still
  // queued need on the wire. A device that has gone takes nothing.
  if (m_foundLine && !m_deviceGone) {
    WaitUntilSent(std::chrono::steady_clock::now() + WriteLimitWithoutTimeout(0), -1);
    ::tcsetattr(m_fd, TCSANOW, m_foundLine.get());
  }
  m_foundLine.reset();
  const int fd = std::exchange(m_fd, -1);
  m_devicePath.clear();
  m_deviceGone = false;
  m_writeRefused = false;
  // The exclusive flag belongs to the terminal, not to this descriptor: left
  // set, it would lock out the next program after this one has gone. Only
  // the flag this channel set is taken back.
  if (std::exchange(m_setExclusive, false)) ::ioctl(fd, TIOCNXCL);
  const bool closed = ::close(fd) == 0;
  const int closeError = errno;
  // Only now is the port free for whoever honours the lock file.
  m_lock.Release();
  if (!closed) throw SerialError(closeError, {});
}

bool CSerialComm::Fail(const SerialError& failure, SerialError* error) {
  if (error != nullptr) *error = failure;
  return false;
}

void CSerialComm::CloseQuietly() noexcept {
  try {
    Close();
  } catch (const SerialError&) {
    // The descriptor is released either way; there is nobody to tell.
  }
}

std::chrono::milliseconds CSerialComm::WireTime(std::size_t count) const {
  const double bits = static_cast<double>(count) * BitsPerCharacter(m_line);
  const auto onTheWire = std::chrono::duration<double>(bits / m_line.baudRate);
  return std::max(std::chrono::ceil<std::chrono::milliseconds>(onTheWire), 1ms);
}

std::chrono::milliseconds CSerialComm::WriteLimitWithoutTimeout(std::size_t count) const {
  int queued = 0;
  if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0 || queued < 0) queued = 0;
  return 2 * WireTime(count + static_cast<std::size_t>(queued)) + 1000ms;
}

std::size_t CSerialComm::BytesNotYetSent() const {
  int queued = 0;
  if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0) return 0;  // the driver cannot tell
  if (queued > 0) return static_cast<std::size_t>(queued);
  // Past the queue, the 8250 family tells whether its FIFO and shift
  // register have emptied too; others refuse to say.
  unsigned int lineStatus = 0;
  if (::ioctl(m_fd, TIOCSERGETLSR, &lineStatus) == 0 && (lineStatus & TIOCSER_TEMT) == 0) return 1;
  return 0;
}

void CSerialComm::WaitUntilSent(std::chrono::steady_clock::time_point deadline, int stopFd) {
  for (std::size_t left = BytesNotYetSent(); left > 0; left = BytesNotYetSent()) {
    // Nothing reports an empty queue. The wait is as long as what is left
    // takes on the wire, and on the descriptor, so that a hang-up or a stop
    // still ends it at once.
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    const FdWait wait = WaitForFd(m_fd, 0, std::min(deadline, now + WireTime(left)), stopFd);
    if (wait == FdWait::Gone) m_deviceGone = true;
    if (wait == FdWait::Gone || wait == FdWait::Stopped) return;
  }
}

}  // namespace corvane
