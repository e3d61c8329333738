// A configuration file as the commands take it: the text format of
// configtext.h over the factory values.
#pragma once

#include <optional>
#include <string>

#include "cli.h"
#include "converterconfig.h"

namespace corvane {

// Reads `path` ('-': standard input) over the English build's factory
// values. Prints the reason on the error stream and returns nullopt when
// the file cannot be read or is refused.
std::optional<ConverterConfig> LoadConfigFile(const std::string& path, CliStreams streams);

}  // namespace corvane
