// Configuration files as the command line and the window read them: text
// of a bounded size from a regular file or a pipe, never a directory, then
// the strict format of configtext.h.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

#include "configtext.h"
#include "converterconfig.h"

namespace corvane {

// A configuration takes a few hundred bytes; anything beyond this is not one
// (and /dev/zero would otherwise be read until memory runs out).
inline constexpr std::size_t kConfigFileLimit = 1024 * 1024;

struct ConfigFileBytes {
  std::string text;
  std::optional<ConfigIssue> error;  // line 0: why the file cannot be taken
};

// Reads the file at `path`. A directory, more than kConfigFileLimit bytes,
// and a file that cannot be opened or read are refused with the reason.
// Pipes and devices are read up to the limit.
ConfigFileBytes ReadConfigFile(const std::string& path);

// The same for an open stream (standard input).
ConfigFileBytes ReadConfigStream(std::istream& in);

// ParseConfigText over `base`, or the read failure as the result's one
// error (the record is then the base).
ConfigText ParseConfigFileBytes(const ConfigFileBytes& bytes, const ConverterConfig& base);

// Reads and parses the file at `path` over `base`.
ConfigText LoadConfigFile(const std::string& path, const ConverterConfig& base);

}  // namespace corvane
