// Bytes as "F7 F8 03" for the messages of broken invariants.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace corvane::fuzz {

inline std::string HexDump(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

}  // namespace corvane::fuzz
