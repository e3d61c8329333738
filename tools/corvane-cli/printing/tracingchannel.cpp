/*
 * TracingChannel passes each Read, Write and DiscardInput on to the inner channel and reports it
 * through Print. Print builds one line of prefix, milliseconds since construction, direction and
 * hex bytes, then writes it with a flush.
 */
#include "tracingchannel.h"

#include <cstdio>
#include <string>

#include "hextext.h"

namespace corvane {

std::size_t TracingChannel::Read(std::span<std::uint8_t> buffer,
                                 std::chrono::milliseconds timeout) {
  const std::size_t count = m_inner.Read(buffer, timeout);
  if (count > 0) {
    Print("<", buffer.first(count));
  } else if (!buffer.empty()) {
    Print("< (nothing within the time-out)", {});
  }
  return count;
}

void TracingChannel::Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) {
  // While the inner channel is stopping, the frame is only logged as not sent and never reaches
  // it.
  if (m_inner.Stopping()) {
    Print("> (not sent: stopping)", {});
    return;
  }
  Print(">", bytes);
  m_inner.Write(bytes, timeout);
}

std::size_t TracingChannel::DiscardInput() {
  const std::size_t count = m_inner.DiscardInput();
  if (count > 0) {
    const std::string what = "< (" + std::to_string(count) + " bytes left over, thrown away)";
    Print(what.c_str(), {});
  }
  return count;
}

void TracingChannel::Print(const char* direction, std::span<const std::uint8_t> bytes) {
  const auto elapsed =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%10.3f ms ", elapsed.count());
  std::string line = m_prefix + stamp + direction;
  if (!bytes.empty()) line += ' ' + FormatHexBytes(bytes);
  line += '\n';
  m_trace << line << std::flush;
}

}  // namespace corvane
