// QEMU's machine protocol (QMP) over its Unix socket, as far as the tests
// need it: commands such as device_add and device_del, and the events QEMU
// sends (DEVICE_DELETED once a device has gone).
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace corvane::test {

class QmpClient {
 public:
  QmpClient() = default;
  ~QmpClient();
  QmpClient(const QmpClient&) = delete;
  QmpClient& operator=(const QmpClient&) = delete;

  // Connects to QEMU's socket at `path`, waiting up to `limit` for QEMU to
  // make it, reads the greeting and leaves capabilities negotiation. False,
  // with Error() telling why, when that does not happen.
  bool Connect(const std::string& path, std::chrono::milliseconds limit);

  // Runs one command, `arguments` being a JSON object's text or empty, and
  // waits up to `limit` for its answer. True on "return"; false, with
  // Error() holding QEMU's answer or why none came, otherwise.
  bool Execute(const std::string& command, const std::string& arguments,
               std::chrono::milliseconds limit = std::chrono::seconds(30));

  // Waits up to `limit` for an event whose line holds `text` (one that
  // came while waiting for an answer counts too). True when it came.
  bool WaitForEvent(const std::string& text, std::chrono::milliseconds limit);

  const std::string& Error() const { return m_error; }

 private:
  // The next line from QEMU, or nullopt after `deadline`.
  bool ReadLine(std::string& line, std::chrono::steady_clock::time_point deadline);

  int m_fd = -1;
  std::string m_buffer;
  std::vector<std::string> m_events;
  std::string m_error;
};

}  // namespace corvane::test
