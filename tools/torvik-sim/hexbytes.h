// Byte strings as hexadecimal text, for the simulator's command line and
// its trace.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::sim {

// Reads bytes written as pairs of hex digits of either case. Blanks are
// optional and may only stand between bytes ("F7 F8", "f7f8", "F7F8 03").
// Returns nullopt for any other character or for a digit left unpaired.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text);

// Upper-case two-digit bytes separated by one blank ("F7 F8 03").
std::string FormatHexBytes(std::span<const std::uint8_t> bytes);

}  // namespace corvane::sim
