// Decimal numbers as the number fields hold them: text typed by the user,
// read the way the dialog exchange always has read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvane {

// Reads a decimal integer from the start of `text`, like strtol: leading
// blanks (space, tab, line breaks) and one sign are allowed, everything after
// the digits is ignored. Only the first 63 characters of the text count.
// A value beyond the 32-bit range is clamped to INT32_MIN or INT32_MAX, as a
// 32-bit strtol does. Returns nothing when no digit follows the blanks and
// sign (empty text, "-", "x1").
std::optional<std::int32_t> ReadLeadingInteger(std::string_view text);

// Reads `text` as a decimal integer that fills it entirely (leading blanks
// and a sign allowed, nothing after the digits). Returns nothing for any
// other text. Used where only a clean number may be taken over.
std::optional<std::int32_t> ReadWholeInteger(std::string_view text);

}  // namespace corvane
