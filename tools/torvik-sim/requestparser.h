// Finds request frames in the byte stream the tool sends.
//
//   F7 F8 cmd n payload[n] check      check = XOR of all bytes before it
//
// Only the shapes a converter takes requests in can start a frame:
// cmd 01 with n = 1C (write), 02 with 04 (probe), 03 with 01 (read). Any
// other byte is skipped up to the next F7 that may begin one of these, so a
// stray F7 F8 with a wild length cannot swallow the requests behind it. A
// frame whose check byte is wrong is given up one byte at a time too, which
// finds a request hidden in the bytes of a broken one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvane::sim {

struct ParsedInput {
  enum class Kind { Frame, Skipped };
  Kind kind;
  std::vector<std::uint8_t> bytes;  // the whole frame, or the bytes skipped
};

class RequestParser {
 public:
  // Takes the bytes just received and returns, in order, the frames they
  // complete and the runs of bytes given up. The start of a frame that is
  // not complete yet is kept for the next call.
  std::vector<ParsedInput> Feed(std::span<const std::uint8_t> bytes);

  // Bytes kept for a frame still incomplete.
  std::size_t Pending() const { return m_buffer.size(); }

 private:
  std::vector<std::uint8_t> m_buffer;
};

}  // namespace corvane::sim
