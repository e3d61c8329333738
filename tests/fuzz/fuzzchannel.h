// A channel whose peer is the fuzz input: a byte stream and a schedule that
// splits it. Each schedule entry is what the next read that finds nothing
// waiting meets: 0 is silence until the time-out, n > 0 is the next n bytes
// of the stream arriving at once. Bytes a read does not take stay waiting,
// as in a serial port. When the schedule runs out, the rest of the stream
// arrives in one piece; after the stream, every read times out.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "bytechannel.h"
#include "fuzzcheck.h"

namespace corvane::fuzz {

class FuzzChannel : public ByteChannel {
 public:
  struct Call {
    bool write;
    std::vector<std::uint8_t> bytes;  // written, or returned by a read
    std::size_t requested;            // read: buffer size
    std::chrono::milliseconds timeout;
  };

  // An exchange makes at most 4 attempts of at most 97 reads each; far more
  // calls than that means it no longer ends.
  static constexpr std::size_t kCallLimit = 1000;

  FuzzChannel(std::span<const std::uint8_t> schedule, std::span<const std::uint8_t> stream)
      : m_schedule(schedule), m_stream(stream) {}

  std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
    FUZZ_CHECK(m_calls.size() < kCallLimit, "the exchange keeps calling the channel");
    // Touch both ends: a span larger than the caller's storage shows up as
    // an overflow under AddressSanitizer even when no byte arrives.
    if (!buffer.empty()) {
      volatile std::uint8_t* ends[] = {&buffer.front(), &buffer.back()};
      for (volatile std::uint8_t* end : ends) *end = *end;
    }
    Call call{false, {}, buffer.size(), timeout};
    if (!buffer.empty()) {
      if (m_waiting == 0) Arrive();
      const std::size_t n = std::min(buffer.size(), m_waiting);
      const std::span<const std::uint8_t> bytes = m_stream.subspan(m_taken, n);
      std::copy(bytes.begin(), bytes.end(), buffer.begin());
      call.bytes.assign(bytes.begin(), bytes.end());
      m_taken += n;
      m_waiting -= n;
    }
    m_calls.push_back(std::move(call));
    return m_calls.back().bytes.size();
  }

  void Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override {
    FUZZ_CHECK(m_calls.size() < kCallLimit, "the exchange keeps calling the channel");
    m_calls.push_back(Call{true, {bytes.begin(), bytes.end()}, 0, timeout});
  }

  // Bytes that arrived and were not read are gone; what the schedule has
  // not delivered yet still comes. Recorded at the number of calls made
  // before it.
  std::size_t DiscardInput() override {
    m_discardsAt.push_back(m_calls.size());
    const std::size_t thrown = m_waiting;
    m_taken += m_waiting;
    m_waiting = 0;
    return thrown;
  }

  bool Stopping() const override { return false; }

  const std::vector<Call>& Calls() const { return m_calls; }
  const std::vector<std::size_t>& DiscardsAt() const { return m_discardsAt; }

 private:
  void Arrive() {
    const std::size_t unread = m_stream.size() - m_taken;
    if (m_next < m_schedule.size()) {
      m_waiting = std::min<std::size_t>(m_schedule[m_next++], unread);
    } else {
      m_waiting = unread;
    }
  }

  std::span<const std::uint8_t> m_schedule;
  std::span<const std::uint8_t> m_stream;
  std::size_t m_next = 0;     // schedule entry met next
  std::size_t m_taken = 0;    // stream bytes read
  std::size_t m_waiting = 0;  // arrived, not yet read
  std::vector<Call> m_calls;
  std::vector<std::size_t> m_discardsAt;
};

}  // namespace corvane::fuzz
