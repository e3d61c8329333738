#include "integertext.h"

#include <cstddef>
#include <limits>

namespace corvane {
namespace {

// The dialog exchange fetches at most this many characters of a field.
constexpr std::size_t kReadLimit = 63;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

struct Scan {
  std::optional<std::int32_t> value;
  std::size_t end = 0;  // index after the last digit
};

Scan ScanInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size() || !IsDigit(text[i])) return {};

  // Accumulate in 64 bits and stop growing once past the 32-bit range, so
  // any number of digits saturates instead of overflowing.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[i] - '0');
  }
  std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) {
    value = std::numeric_limits<std::int32_t>::max();
  } else if (value < std::numeric_limits<std::int32_t>::min()) {
    value = std::numeric_limits<std::int32_t>::min();
  }
  return {static_cast<std::int32_t>(value), i};
}

}  // namespace

std::optional<std::int32_t> ReadLeadingInteger(std::string_view text) {
  return ScanInteger(text.substr(0, kReadLimit)).value;
}

std::optional<std::int32_t> ReadWholeInteger(std::string_view text) {
  const Scan scan = ScanInteger(text);
  if (!scan.value || scan.end != text.size()) return {};
  return scan.value;
}

}  // namespace corvane
