// A configuration file named on the command line ('-': standard input), and
// how its problems are told: "corvane-cli: my.ini:6: CanID=123 is not ...".
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli.h"
#include "configfile.h"

namespace corvane {

struct CommandFile {
  std::string name;  // for messages: the path as PrintableText shows it, or <stdin>
  ConfigFileBytes bytes;
};

// Reads `path`, or `in` for '-', with the limits of ReadConfigFile; a FIFO
// or a device is refused, with a pointer to '-'.
CommandFile ReadCommandFile(const std::string& path, std::istream& in);

// One line per issue on `err`: "corvane-cli: NAME:LINE: ..." for errors,
// "corvane-cli: warning: PREFIX NAME:LINE: ..." for warnings, where the
// prefix names the port when several share the output.
void PrintConfigErrors(std::ostream& err, const std::string& name,
                       const std::vector<ConfigIssue>& issues);
void PrintConfigWarnings(std::ostream& err, const std::string& name,
                         const std::vector<ConfigIssue>& issues, const std::string& prefix = {});

// The configuration in `path` ('-': standard input) over the factory
// values, keys missing from it keeping them, read as strictly as write
// reads it: for the commands that work on a configuration without a
// converter. Prints the refusals or the warnings on the error stream;
// nullopt when the file is refused.
std::optional<ConverterConfig> LoadConfigFile(const std::string& path, CliStreams streams);

}  // namespace corvane
