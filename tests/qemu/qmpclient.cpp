/*
 * Talks QMP to QEMU over a Unix stream socket. Connect retries until the socket accepts, then
 * checks the greeting and sends qmp_capabilities under one shared deadline. Execute writes one
 * JSON request line and reads until a non-event answer; events met on the way are queued in
 * m_events so WaitForEvent finds them later. All reads go through ReadLine, which keeps leftover
 * bytes in m_buffer between calls, so lines split across recv chunks come out whole.
 */
#include "qmpclient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "waituntil.h"

namespace corvane::test {
namespace {

using Clock = std::chrono::steady_clock;

// A substring test, not JSON parsing: any line holding the quoted key "event" counts.
bool IsEvent(const std::string& line) {
  return line.find("\"event\"") != std::string::npos;
}

}  // namespace

QmpClient::~QmpClient() {
  if (m_fd >= 0) ::close(m_fd);
}

bool QmpClient::Connect(const std::string& path, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the NUL that strcpy writes, hence >= rather than >.
  if (path.size() >= sizeof address.sun_path) {
    m_error = "socket path too long: " + path;
    return false;
  }
  std::strcpy(address.sun_path, path.c_str());
  // QEMU makes the socket once it has started; nothing tells when.
  const bool connected = WaitUntil(
      [&] {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 &&
            ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
          return true;
        m_error = "cannot connect to " + path + ": " + std::strerror(errno);
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        return false;
      },
      limit);
  if (!connected) return false;
  std::string greeting;
  if (!ReadLine(greeting, deadline) || greeting.find("\"QMP\"") == std::string::npos) {
    m_error = "no greeting from QEMU: " + greeting;
    return false;
  }
  // Greeting and capabilities share one deadline: with 5 s given and 1.2 s spent connecting,
  // Execute gets 3.8 s.
  return Execute("qmp_capabilities", {},
                 std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

bool QmpClient::Execute(const std::string& command, const std::string& arguments,
                        std::chrono::milliseconds limit) {
  std::string request = "{\"execute\":\"" + command + "\"";
  if (!arguments.empty()) request += ",\"arguments\":" + arguments;
  request += "}\n";
  // send may write only part of the request, so the loop resends the rest; MSG_NOSIGNAL makes a
  // closed peer an error instead of SIGPIPE.
  for (std::size_t sent = 0; sent < request.size();) {
    const ssize_t n = ::send(m_fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      m_error = "cannot send " + command + ": " + std::strerror(errno);
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  const auto deadline = Clock::now() + limit;
  for (std::string line; ReadLine(line, deadline);) {
    if (IsEvent(line)) {
      m_events.push_back(line);
      continue;
    }
    // Any other non-event line, such as an error object, ends the command with that line as the
    // error.
    if (line.find("\"return\"") != std::string::npos) return true;
    m_error = command + ": " + line;
    return false;
  }
  m_error = "no answer to " + command;
  return false;
}

bool QmpClient::WaitForEvent(const std::string& text, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    const auto found = std::find_if(m_events.begin(), m_events.end(), [&](const std::string& e) {
      return e.find(text) != std::string::npos;
    });
    if (found != m_events.end()) {
      // Erasing the match means each queued event satisfies one wait only.
      m_events.erase(found);
      return true;
    }
    std::string line;
    if (!ReadLine(line, deadline)) return false;
    if (IsEvent(line)) m_events.push_back(line);
  }
}

bool QmpClient::ReadLine(std::string& line, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const std::size_t end = m_buffer.find('\n');
    if (end != std::string::npos) {
      line = m_buffer.substr(0, end);
      m_buffer.erase(0, end + 1);
      return true;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // duration_cast truncates, so under a millisecond left counts as zero and ends the read.
    if (left.count() <= 0) return false;
    pollfd fd{m_fd, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char chunk[4096];
    const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // QEMU has gone
    m_buffer.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace corvane::test
