// A channel that passes everything on and prints each frame sent, each
// piece received and each leftover thrown away, in hex with a millisecond
// timestamp, for --trace. Each line starts with a prefix (the port's name
// when several ports share the stream) and is written whole.
#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "bytechannel.h"

namespace corvane {

class TracingChannel : public ByteChannel {
 public:
  TracingChannel(ByteChannel& inner, std::ostream& trace, std::string prefix = {})
      : m_inner(inner),
        m_trace(trace),
        m_prefix(std::move(prefix)),
        m_start(std::chrono::steady_clock::now()) {}

  std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override;
  void Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override;
  // Says how many bytes were thrown away, when there were any.
  std::size_t DiscardInput() override;
  bool Stopping() const override { return m_inner.Stopping(); }
  PortState State() const override { return m_inner.State(); }

 private:
  void Print(const char* direction, std::span<const std::uint8_t> bytes);

  ByteChannel& m_inner;
  std::ostream& m_trace;
  std::string m_prefix;
  std::chrono::steady_clock::time_point m_start;
};

}  // namespace corvane
