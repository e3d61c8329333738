// Byte strings read from hexadecimal text on the simulator's command line.
// (They are written with FormatHexBytes of hextext.h.)
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hextext.h"

namespace corvane::sim {

// Reads bytes written as pairs of hex digits of either case. Blanks are
// optional and may only stand between bytes ("F7 F8", "f7f8", "F7F8 03").
// Returns nullopt for any other character or for a digit left unpaired.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text);

using corvane::FormatHexBytes;

}  // namespace corvane::sim
