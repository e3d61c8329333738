// Configuration files as the command line and the window read them: text
// of a bounded size from a regular file (or the command line's standard
// input), never a directory, FIFO, device or socket, then the strict format
// of configtext.h.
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

// Reads the file at `path`. Anything but a regular file (or a link to one)
// is refused with what it is, without being opened when it is one already;
// so are more than kConfigFileLimit bytes and a file that cannot be opened
// or read, with the reason. Never waits for a writer or a device.
ConfigFileBytes ReadConfigFile(const std::string& path);

// The same for an open stream (standard input).
ConfigFileBytes ReadConfigStream(std::istream& in);

// ParseConfigText over `base`, or the read failure as the result's one
// error (the record is then the base).
ConfigText ParseConfigFileBytes(const ConfigFileBytes& bytes, const ConverterConfig& base);

// Reads and parses the file at `path` over `base`.
ConfigText LoadConfigFile(const std::string& path, const ConverterConfig& base);

}  // namespace corvane
