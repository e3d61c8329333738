// The command line as the commands see it: options may stand anywhere,
// everything else is the command and its arguments.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

struct CliOptions {
  std::vector<std::string> ports;   // --port, in the order given; empty: COM1
  std::int32_t model = 0;           // --model: 0 TORVIK-A, 1 TORVIK-B
  bool probe = false;               // --probe
  bool trace = false;               // --trace
  bool help = false;                // --help
  std::optional<std::string> rate;  // --rate (btr)
  bool all = false;                 // --all (btr --rate)
  bool clear = false;               // --clear (map)
  std::optional<std::string> base;  // --base (write): factory or converter
  bool verify = false;              // --verify (write)
  bool strict = false;              // --strict (write)
  // --jobs: how many ports read, write or probe work on at once; all
  // when not given
  std::optional<std::size_t> jobs;

  // commission FILE
  bool includePresent = false;        // --include-present
  std::optional<std::size_t> count;   // --count N
  std::optional<std::string> report;  // --report FILE.csv
  std::optional<std::string> watch;   // --watch FOLDER

  // filter --accept LIST [--frame std|ext] [--mode single|dual]
  std::optional<std::string> accept;
  std::optional<std::string> frame;
  std::optional<std::string> filterMode;

  std::vector<std::string> positional;
  // Every option given, as spelt on the command line ("--port"), so that a
  // command can refuse those it does not use.
  std::vector<std::string> given;

  // The ports to work on: those given, else COM1.
  std::vector<std::string> PortsOrDefault() const;
};

// Reads `args`; prints the complaint and returns nullopt when they are
// refused (unknown option, missing or bad value).
std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::ostream& err);

// Prints "corvane-cli: MESSAGE" and the pointer to --help; returns the
// usage exit status.
int UsageError(std::ostream& err, const std::string& message);

// The --help text.
const char* CliHelpText();

}  // namespace corvane
