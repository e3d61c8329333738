/*
 * Reads a command's configuration file and prints its issues in the form "corvane-cli: NAME:LINE:
 * ...". Warnings get a "warning: " tag and an optional prefix.
 */
#include "configinput.h"

#include <istream>
#include <ostream>

namespace corvane {

CommandFile ReadCommandFile(const std::string& path, std::istream& in) {
  // The name "<stdin>" is what every later message uses for standard input.
  if (path == "-") return {"<stdin>", ReadConfigStream(in)};
  return {path, ReadConfigFile(path)};
}

void PrintConfigErrors(std::ostream& err, const std::string& name,
                       const std::vector<ConfigIssue>& issues) {
  for (const ConfigIssue& issue : issues)
    err << "corvane-cli: " << DescribeConfigIssue(name, issue) << "\n";
}

void PrintConfigWarnings(std::ostream& err, const std::string& name,
                         const std::vector<ConfigIssue>& issues, const std::string& prefix) {
  // The prefix comes before the file name; by default it is empty.
  for (const ConfigIssue& issue : issues)
    err << "corvane-cli: warning: " << prefix << DescribeConfigIssue(name, issue) << "\n";
}

}  // namespace corvane
