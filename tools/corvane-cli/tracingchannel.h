// A channel that passes everything on and prints each frame sent and each
// piece received, in hex with a millisecond timestamp, for --trace.
#pragma once

#include <chrono>
#include <ostream>

#include "bytechannel.h"

namespace corvane {

class TracingChannel : public ByteChannel {
 public:
  TracingChannel(ByteChannel& inner, std::ostream& trace)
      : m_inner(inner), m_trace(trace), m_start(std::chrono::steady_clock::now()) {}

  std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override;
  void Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override;

 private:
  void Print(const char* direction, std::span<const std::uint8_t> bytes);

  ByteChannel& m_inner;
  std::ostream& m_trace;
  std::chrono::steady_clock::time_point m_start;
};

}  // namespace corvane
