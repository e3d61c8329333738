// The test's end of a pseudo-terminal: opened raw like a serial port, with
// reads that collect bytes against a deadline.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane::test {

class RawPty {
 public:
  struct Arrival {
    std::chrono::steady_clock::time_point at;
    std::vector<std::uint8_t> bytes;  // what one read() returned
  };

  RawPty() = default;
  ~RawPty() { Close(); }
  RawPty(const RawPty&) = delete;
  RawPty& operator=(const RawPty&) = delete;

  // Opens `path` with O_NOCTTY, raw 8N1, no echo and no translation,
  // discarding anything already waiting in its input. False on failure.
  bool Open(const std::string& path);
  void Close();
  int Fd() const { return m_fd; }

  // Writes all bytes; false when the write fails.
  bool Write(std::span<const std::uint8_t> bytes);

  // Collects bytes until `count` have arrived or `timeout` has passed since
  // the call, whichever is first, or until the other side hangs up.
  std::vector<std::uint8_t> Read(std::size_t count, std::chrono::milliseconds timeout);

  // As Read, keeping apart what each read() returned, with its time.
  std::vector<Arrival> ReadArrivals(std::size_t count, std::chrono::milliseconds timeout);

  // True once a read has seen the other side hang up (EIO or end of file).
  bool HungUp() const { return m_hungUp; }

 private:
  int m_fd = -1;
  bool m_hungUp = false;
};

}  // namespace corvane::test
