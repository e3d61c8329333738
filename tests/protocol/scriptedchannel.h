// An in-process channel that plays back a script of read results and keeps
// every call, for checking attempt counts, sizes and time-outs exactly.
#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <vector>

#include "bytechannel.h"

namespace corvane::test {

class ScriptedChannel : public ByteChannel {
 public:
  struct Call {
    bool write;
    std::vector<std::uint8_t> bytes;  // written bytes, or bytes returned by a read
    std::size_t requested;            // read: buffer size asked for
    std::chrono::milliseconds timeout;
  };

  // Queues what the next read returns. An empty chunk is a read that times
  // out. A chunk longer than the buffer is split across reads, as bytes
  // waiting in the port would be. Once the script runs out, reads time out.
  void Arrive(std::vector<std::uint8_t> chunk) { m_script.push_back(std::move(chunk)); }
  void TimeOut() { m_script.emplace_back(); }

  std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
    Call call{false, {}, buffer.size(), timeout};
    if (!buffer.empty() && !m_script.empty()) {
      std::vector<std::uint8_t>& front = m_script.front();
      const std::size_t n = std::min(buffer.size(), front.size());
      std::copy_n(front.begin(), n, buffer.begin());
      call.bytes.assign(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(n));
      front.erase(front.begin(), front.begin() + static_cast<std::ptrdiff_t>(n));
      if (front.empty()) m_script.pop_front();
    }
    m_calls.push_back(std::move(call));
    return m_calls.back().bytes.size();
  }

  void Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override {
    m_calls.push_back(Call{true, {bytes.begin(), bytes.end()}, 0, timeout});
  }

  // Bytes already waiting are not known to the script: a discard is only
  // recorded, at the number of calls made before it.
  std::size_t DiscardInput() override {
    m_discardsAt.push_back(m_calls.size());
    return 0;
  }

  // The program is stopping once `writes` requests have been written.
  void StopAfterWrites(std::size_t writes) { m_stopAfterWrites = writes; }
  bool Stopping() const override {
    return m_stopAfterWrites && Writes().size() >= *m_stopAfterWrites;
  }

  // What the port says of itself from the `writes`-th request on: a device
  // gone, or a port that does not take the request.
  void SetStateAfterWrites(PortState state, std::size_t writes) {
    m_state = state;
    m_stateAfterWrites = writes;
  }
  PortState State() const override {
    return Writes().size() >= m_stateAfterWrites ? m_state : PortState::Working;
  }

  const std::vector<Call>& Calls() const { return m_calls; }
  // For each discard, how many calls came before it.
  const std::vector<std::size_t>& DiscardsAt() const { return m_discardsAt; }

  std::vector<Call> Writes() const {
    std::vector<Call> out;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(out),
                 [](const Call& c) { return c.write; });
    return out;
  }

  std::size_t PendingChunks() const { return m_script.size(); }

 private:
  std::deque<std::vector<std::uint8_t>> m_script;
  std::vector<Call> m_calls;
  std::vector<std::size_t> m_discardsAt;
  std::optional<std::size_t> m_stopAfterWrites;
  PortState m_state = PortState::Working;
  std::size_t m_stateAfterWrites = 0;
};

}  // namespace corvane::test
