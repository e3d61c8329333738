#include "serialcomm.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "fdwait.h"
#include "portname.h"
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

// Brings a freshly opened device into the channel's state; returns 0 or the
// OS error of the step that failed, having given up the terminal again.
int SetUpLine(int fd, const LineSettings& line) {
  // Not a terminal at all: say so before anything else.
  termios attributes{};
  if (::tcgetattr(fd, &attributes) != 0) return errno;

  // Root walks past the terminal's exclusive flag, and everything here may
  // run as root, so a second opener is also turned away by an advisory lock.
  // Only the lock holder may touch the flag: a turned-away opener clearing
  // it would open the door for everybody else.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? EBUSY : errno;
  if (::ioctl(fd, TIOCEXCL) != 0) return errno;
  const int error = ConfigureLine(fd, attributes, line);
  if (error != 0) ::ioctl(fd, TIOCNXCL);
  return error;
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
  if (port.source == PortSource::NoPort) return Fail(ENOENT, name, error);

  // Non-blocking, or the open would wait for a carrier that a converter
  // without modem lines never raises; the channel stays non-blocking and
  // does all its waiting in poll().
  const int fd = ::open(port.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail(errno, port.device, error);
  if (const int setUpError = SetUpLine(fd, m_line); setUpError != 0) {
    ::close(fd);  // the set-up's error is the one worth reporting
    return Fail(setUpError, port.device, error);
  }
  m_fd = fd;
  m_devicePath = std::move(port.device);
  m_readTimeout = kOpenReadTimeout;
  m_writeTimeout = kNoWriteTimeout;
  return true;
}

std::size_t CSerialComm::Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) {
  if (buffer.empty() || !IsOpen()) return 0;
  if (timeout > 0ms) m_readTimeout = timeout;
  const auto deadline = std::chrono::steady_clock::now() + m_readTimeout;
  for (;;) {
    const ssize_t got = ::read(m_fd, buffer.data(), buffer.size());
    if (got > 0) return static_cast<std::size_t>(got);
    // With a wake-up count of one, an empty read is end of file: the peer
    // has hung up, as it has on EIO. Neither will ever deliver a byte.
    if (got == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return 0;
    if (WaitForFd(m_fd, POLLIN, deadline) != FdWait::Ready) return 0;
  }
}

void CSerialComm::Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) {
  if (bytes.empty() || !IsOpen()) return;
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
    if (put == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return;
    if (WaitForFd(m_fd, POLLOUT, deadline) != FdWait::Ready) return;
  }
}

void CSerialComm::Close() {
  if (m_fd < 0) return;
  const int fd = std::exchange(m_fd, -1);
  m_devicePath.clear();
  // The exclusive flag belongs to the terminal, not to this descriptor: left
  // set, it would lock out the next program after this one has gone.
  ::ioctl(fd, TIOCNXCL);
  if (::close(fd) != 0) throw SerialError(errno, {});
}

bool CSerialComm::Fail(int osError, const std::string& device, SerialError* error) {
  if (error != nullptr) *error = SerialError(osError, device);
  return false;
}

void CSerialComm::CloseQuietly() noexcept {
  try {
    Close();
  } catch (const SerialError&) {
    // The descriptor is released either way; there is nobody to tell.
  }
}

std::chrono::milliseconds CSerialComm::WriteLimitWithoutTimeout(std::size_t count) const {
  int queued = 0;
  if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0 || queued < 0) queued = 0;
  const double bits =
      static_cast<double>(count + static_cast<std::size_t>(queued)) * BitsPerCharacter(m_line);
  const auto onTheWire = std::chrono::duration<double>(bits / m_line.baudRate);
  return 2 * std::chrono::ceil<std::chrono::milliseconds>(onTheWire) + 1000ms;
}

}  // namespace corvane
