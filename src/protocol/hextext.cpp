/*
 * Converts between hexadecimal text and bytes in two ways: fixed fields of one to four bytes
 * packed big-endian into one 32-bit value, and byte strings of any length. The strict field reader
 * only decides whether a text is acceptable. It then takes the value from the lenient reader, so
 * the two agree on any text both accept.
 */
#include "hextext.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace corvane {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsHexBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// For two bytes, "7FF" reads as "7F" then "F", giving 0x7F0F. "1 234" reads as "1" and "23",
// giving 0x0123, and the "4" is ignored.
std::uint32_t ReadHexValue(std::string_view text, int byteCount) {
  std::uint32_t value = 0;
  std::size_t pos = 0;
  for (int i = 0; i < byteCount; ++i) {
    while (pos < text.size() && IsHexBlank(text[pos])) ++pos;
    std::uint32_t byte = 0;
    int digits = 0;
    // A byte is one or two digits; a third digit starts the next byte.
    while (digits < 2 && pos < text.size() && HexDigitValue(text[pos]) >= 0) {
      byte = byte * 16 + static_cast<std::uint32_t>(HexDigitValue(text[pos]));
      ++pos;
      ++digits;
    }
    // A missing byte is sent as 0x00. Once the text stops holding digits,
    // no later byte can be read either.
    value = (value << 8) | byte;
    // For three bytes, "12 zz 34" gives 0x120000: the "34" after the foreign text is never
    // reached.
    if (digits == 0) pos = text.size();
  }
  return value;
}

std::optional<std::uint32_t> ReadStrictHexValue(std::string_view text, int byteCount) {
  // The runs of digits between blanks.
  std::vector<std::string_view> runs;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (IsHexBlank(text[pos])) {
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    while (pos < text.size() && !IsHexBlank(text[pos])) {
      // A single foreign character, such as the x of "0x7FF" or a quote, refuses the whole text.
      if (HexDigitValue(text[pos]) < 0) return std::nullopt;
      ++pos;
    }
    runs.push_back(text.substr(start, pos - start));
  }
  const auto count = static_cast<std::size_t>(byteCount);
  // First form: one run per byte, each of one or two digits, for example "0 0 1 23" for four
  // bytes.
  const bool bytesOfOneOrTwo =
      runs.size() == count &&
      std::all_of(runs.begin(), runs.end(), [](std::string_view r) { return r.size() <= 2; });
  std::size_t digits = 0;
  for (std::string_view r : runs) digits += r.size();
  // Second form: runs of even length with two digits per byte in total, for example "0000 0123".
  // ReadHexValue takes these two digits at a time, so the byte borders fall where intended. For
  // two bytes, "123" fails both forms.
  const bool wholeBytes =
      digits == 2 * count &&
      std::all_of(runs.begin(), runs.end(), [](std::string_view r) { return r.size() % 2 == 0; });
  if (!bytesOfOneOrTwo && !wholeBytes) return std::nullopt;
  // Either way the codec's own reading gives the intended bytes.
  return ReadHexValue(text, byteCount);
}

std::string FormatHexValue(std::uint32_t value, int byteCount) {
  std::string text;
  for (int i = byteCount - 1; i >= 0; --i) {
    char digits[3];
    // The value is masked to 0..255, so "%2.2X" writes exactly two upper-case digits, and the
    // three-character buffer holds them with the terminator.
    std::snprintf(digits, sizeof digits, "%2.2X", (value >> (8 * i)) & 0xFFu);
    if (!text.empty()) text += ' ';
    text += digits;
  }
  return text;
}

std::string FormatHexBytes(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 3);
  for (std::uint8_t b : bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (IsHexBlank(text[pos])) {
      ++pos;
      continue;
    }
    // A digit without a partner is refused, as with the last character of "F7F". "F 7" fails the
    // digit test below, because the blank stands in the low digit's place.
    if (pos + 1 >= text.size()) return std::nullopt;
    const int high = HexDigitValue(text[pos]);
    const int low = HexDigitValue(text[pos + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    pos += 2;
  }
  // Empty or blank-only text gives an empty vector, not nullopt.
  return bytes;
}

}  // namespace corvane
