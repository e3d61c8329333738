/*
 * Turns a configuration path from the command line into bytes and a name for messages, then parses
 * those bytes over the English factory configuration. LoadConfigFile drives the whole path:
 * ReadCommandFile, then parsing, then one line per issue on the error stream through
 * DescribeConfigIssue.
 */
#include "configinput.h"

#include <istream>
#include <ostream>

#include "printabletext.h"

namespace corvane {

CommandFile ReadCommandFile(const std::string& path, std::istream& in) {
  // '-' reads the given stream and calls it <stdin> in messages, so the special-file hint below
  // never applies to it.
  if (path == "-") return {"<stdin>", ReadConfigStream(in)};
  CommandFile file{PrintableText(path), ReadConfigFile(path)};
  // A pipe is what standard input is for.
  if (file.bytes.error && file.bytes.error->kind == ConfigIssueKind::SpecialFile)
    file.bytes.error->expected = "a configuration file, or - to read standard input";
  return file;
}

void PrintConfigErrors(std::ostream& err, const std::string& name,
                       const std::vector<ConfigIssue>& issues) {
  for (const ConfigIssue& issue : issues)
    err << "corvane-cli: " << DescribeConfigIssue(name, issue) << "\n";
}

void PrintConfigWarnings(std::ostream& err, const std::string& name,
                         const std::vector<ConfigIssue>& issues, const std::string& prefix) {
  for (const ConfigIssue& issue : issues)
    err << "corvane-cli: warning: " << prefix << DescribeConfigIssue(name, issue) << "\n";
}

std::optional<ConverterConfig> LoadConfigFile(const std::string& path, CliStreams streams) {
  const CommandFile file = ReadCommandFile(path, streams.in);
  const ConfigText parsed = ParseConfigFileBytes(file.bytes, FactoryConfig(Build::English));
  // A refused file prints only its errors; its warnings are never shown.
  if (!parsed.Accepted()) {
    PrintConfigErrors(streams.err, file.name, parsed.errors);
    return std::nullopt;
  }
  PrintConfigWarnings(streams.err, file.name, parsed.warnings);
  return parsed.config;
}

}  // namespace corvane
