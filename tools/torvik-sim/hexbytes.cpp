/*
 * Reads hex text two digits at a time and skips blanks only where a pair would start, so "F7 F8"
 * gives two bytes. Empty or all-blank text gives an empty vector, not nullopt.
 */
#include "hexbytes.h"

namespace corvane::sim {

std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (IsHexBlank(text[pos])) {
      ++pos;
      continue;
    }
    if (pos + 1 >= text.size()) return std::nullopt;
    const int high = HexDigitValue(text[pos]);
    const int low = HexDigitValue(text[pos + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    pos += 2;
  }
  return bytes;
}

}  // namespace corvane::sim
