// A configuration file named on the command line ('-': standard input), and
// how its problems are told: "corvane-cli: my.ini:6: CanID=123 is not ...".
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "configfile.h"

namespace corvane {

struct CommandFile {
  std::string name;  // for messages: the path, or <stdin>
  ConfigFileBytes bytes;
};

// Reads `path`, or `in` for '-', with the limits of ReadConfigFile.
CommandFile ReadCommandFile(const std::string& path, std::istream& in);

// One line per issue on `err`: "corvane-cli: NAME:LINE: ..." for errors,
// "corvane-cli: warning: PREFIX NAME:LINE: ..." for warnings, where the
// prefix names the port when several share the output.
void PrintConfigErrors(std::ostream& err, const std::string& name,
                       const std::vector<ConfigIssue>& issues);
void PrintConfigWarnings(std::ostream& err, const std::string& name,
                         const std::vector<ConfigIssue>& issues, const std::string& prefix = {});

}  // namespace corvane
