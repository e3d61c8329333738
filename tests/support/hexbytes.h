// Hex strings for test tables: "F7 F8 03" <-> bytes, as the tool itself
// reads and writes them.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hextext.h"

namespace corvane::test {

// A table's hex string as bytes; a malformed one is a fault of the table.
inline std::vector<std::uint8_t> Bytes(std::string_view hex) {
  const auto bytes = ParseHexBytes(hex);
  if (!bytes) throw std::invalid_argument("not a hex byte string: \"" + std::string(hex) + "\"");
  return *bytes;
}

inline std::string Hex(std::span<const std::uint8_t> bytes) {
  return FormatHexBytes(bytes);
}

}  // namespace corvane::test
