/*
 * Loads a configuration file, or standard input for '-', over the English build's factory values.
 * It prints the first refusal with its line number and gives nullopt in that case.
 */
#include "configfile.h"

#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>

#include "configtext.h"

namespace corvane {

std::optional<ConverterConfig> LoadConfigFile(const std::string& path, CliStreams s) {
  std::string text;
  // Standard input is read to its end, so it can be used once only.
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(s.in), {});
  } else {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      s.err << "corvane-cli: cannot read " << path << "\n";
      return std::nullopt;
    }
    text.assign(std::istreambuf_iterator<char>(file), {});
  }
  // Keys the file leaves out keep their factory values.
  ConverterConfig config = FactoryConfig(Build::English);
  if (const auto error = ParseConfigText(text, config)) {
    // Messages name standard input as "<stdin>".
    s.err << "corvane-cli: " << (path == "-" ? "<stdin>" : path) << ":" << error->line << ": "
          << error->message << "\n";
    return std::nullopt;
  }
  return config;
}

}  // namespace corvane
