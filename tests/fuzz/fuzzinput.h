// Takes a fuzz input apart front to back. Past the end every byte reads as
// 0, so a short input still makes a complete (if dull) case.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace corvane::fuzz {

class FuzzInput {
 public:
  explicit FuzzInput(std::span<const std::uint8_t> data) : m_data(data) {}

  std::size_t Left() const { return m_data.size() - m_pos; }

  std::uint8_t Byte() { return m_pos < m_data.size() ? m_data[m_pos++] : 0; }

  // Little-endian, so that a mutated first byte changes a small number.
  std::int32_t Int32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= std::uint32_t{Byte()} << (8 * i);
    return static_cast<std::int32_t>(value);
  }

  // Up to `count` bytes, fewer at the end of the input.
  std::span<const std::uint8_t> Take(std::size_t count) {
    const std::size_t n = std::min(count, Left());
    const std::span<const std::uint8_t> part = m_data.subspan(m_pos, n);
    m_pos += n;
    return part;
  }

  std::span<const std::uint8_t> Rest() { return Take(Left()); }

  // A text of up to `maxLength` characters, its length in the first byte.
  std::string Text(std::size_t maxLength) {
    const std::span<const std::uint8_t> chars = Take(Byte() % (maxLength + 1));
    return {chars.begin(), chars.end()};
  }

 private:
  std::span<const std::uint8_t> m_data;
  std::size_t m_pos = 0;
};

}  // namespace corvane::fuzz
