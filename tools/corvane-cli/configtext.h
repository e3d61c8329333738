// The record as an INI section, the command-line tool's exchange format:
//
//   [CORVANE]
//   CanBaudrate=10
//   CanBTR0=01
//   ...
//
// one Key=Value line per field in profile order, then the five fields that
// are not stored. Integers in decimal, texts as they stand.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "converterconfig.h"

namespace corvane {

std::string FormatConfigText(const ConverterConfig& config);

struct ConfigTextError {
  int line = 0;  // 1-based
  std::string message;
};

// Reads the format above into `config`, which holds the values for missing
// keys. Blank lines, comment lines (';' or '#') and the [CORVANE] header
// are allowed. Unknown keys, other sections, duplicate keys, malformed lines
// and integers that do not parse as 32-bit decimal numbers are refused with
// their line number; `config` is then unchanged.
std::optional<ConfigTextError> ParseConfigText(std::string_view text, ConverterConfig& config);

}  // namespace corvane
