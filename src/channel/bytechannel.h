// A byte stream with per-call time-outs: what the configuration exchanges
// need from a serial port. CSerialComm is the real one; tests and fuzzers
// supply scripted ones.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace corvane {

class ByteChannel {
 public:
  virtual ~ByteChannel() = default;

  // Reads up to buffer.size() bytes. Returns at once with bytes already
  // received; otherwise waits for the first byte and returns what has
  // arrived; returns 0 when nothing arrives within the time-out. A time-out
  // of 0 keeps the one set by the previous call. An empty buffer returns 0 at
  // once and changes nothing.
  virtual std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) = 0;

  // Sends the bytes, giving up when the time-out has run out. A short or
  // failed write is not reported: the caller learns of it from the missing
  // reply. A time-out of 0 keeps the previous one.
  virtual void Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) = 0;

  // Throws away every byte received and not yet read: the late answers to
  // an earlier exchange, which would otherwise be read as the answer to the
  // next request. Bytes still on their way are not affected. Returns how
  // many were thrown away, as far as the channel can tell (0 when it
  // cannot).
  virtual std::size_t DiscardInput() = 0;

  // True once the program has been asked to stop: an exchange then sends
  // no further request and ends as failed.
  virtual bool Stopping() const = 0;

  // What the channel has learnt of the port itself, beyond the bytes, for
  // saying why an exchange failed: Gone once the device has gone away (an
  // adapter pulled out), after which nothing passes; Refused when the last
  // write could not hand all of its bytes to the port. A channel that
  // cannot tell says Working.
  enum class PortState { Working, Gone, Refused };
  virtual PortState State() const { return PortState::Working; }
};

}  // namespace corvane
