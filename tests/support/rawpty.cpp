/*
 * Drives the test's end of a pseudo-terminal. Open sets the terminal raw and non-blocking, and
 * Write pushes a span out through short writes and full buffers. ReadArrivals collects bytes
 * against one deadline and records the time of each read; Read joins those arrivals into one
 * buffer. Once a read sees end of file or an error, m_hungUp stays set until the next Open, and
 * every later read returns nothing at once.
 */
#include "rawpty.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace corvane::test {

bool RawPty::Open(const std::string& path) {
  Close();
  // Opening again on the same object drops the old descriptor and forgets a hang-up seen on it.
  m_hungUp = false;
  m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (m_fd < 0) return false;
  termios tio{};
  if (tcgetattr(m_fd, &tio) != 0) {
    Close();
    return false;
  }
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  if (tcsetattr(m_fd, TCSANOW, &tio) != 0) {
    Close();
    return false;
  }
  tcflush(m_fd, TCIFLUSH);
  return true;
}

void RawPty::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool RawPty::Write(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // The descriptor is non-blocking, so a full output buffer shows up as EAGAIN. The loop waits
    // up to a second for room and tries again, with no overall limit, until every byte is out or a
    // real error comes.
    if (n < 0 && errno == EAGAIN) {
      pollfd fd{m_fd, POLLOUT, 0};
      poll(&fd, 1, 1000);
      continue;
    }
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

std::vector<RawPty::Arrival> RawPty::ReadArrivals(std::size_t count,
                                                  std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + timeout;
  std::vector<Arrival> arrivals;
  std::size_t total = 0;
  while (total < count && !m_hungUp && m_fd >= 0) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd fd{m_fd, POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    // The buffer holds only what is still wanted, so the reads never take more than count bytes in
    // total. With count 10 and 4 already here, the next read asks for at most 6.
    std::vector<std::uint8_t> bytes(count - total);
    const ssize_t n = ::read(m_fd, bytes.data(), bytes.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // End of file or an error such as EIO marks the hang-up. Poll reports a hang-up as readable,
    // so this read is where it shows.
    if (n <= 0) {
      m_hungUp = true;
      break;
    }
    bytes.resize(static_cast<std::size_t>(n));
    total += bytes.size();
    arrivals.push_back({Clock::now(), std::move(bytes)});
  }
  return arrivals;
}

std::vector<std::uint8_t> RawPty::Read(std::size_t count, std::chrono::milliseconds timeout) {
  std::vector<std::uint8_t> bytes;
  for (const Arrival& arrival : ReadArrivals(count, timeout)) {
    bytes.insert(bytes.end(), arrival.bytes.begin(), arrival.bytes.end());
  }
  return bytes;
}

}  // namespace corvane::test
