/*
 * Dispatches a parsed command line to one command's function. RunCli parses the options and
 * answers --help before anything else. It then looks the first positional word up in kCommands and
 * refuses any option that kCommandOnlyOptions ties to a different command. Last, it calls the
 * function with a CommandContext holding the options, the command name, the remaining words, the
 * streams and the environment. An empty command line and an unknown name are usage errors.
 */
#include "cli.h"

#include <ostream>
#include <string_view>

#include "clicommand.h"
#include "portmap.h"

namespace corvane {
namespace {

using CommandFunction = int (*)(const CommandContext&);

struct Command {
  std::string_view name;
  CommandFunction run;
};

// The lookup is a linear scan by exact name, so a new command needs only a row here.
constexpr Command kCommands[] = {
    {"read", RunRead},     {"write", RunWrite},   {"probe", RunProbe}, {"default", RunDefault},
    {"encode", RunEncode}, {"decode", RunDecode}, {"ports", RunPorts}, {"map", RunMap},
    {"btr", RunBtr},       {"filter", RunFilter},
};

// Options that belong to one command only; given to another, they would be
// silently ignored, which hides a typo in a script.
struct CommandOnlyOption {
  std::string_view option;
  std::string_view command;
  bool (*given)(const CliOptions&);
};

// `given` reports whether the option was set at all; --all passes this check for btr, and RunBtr
// itself refuses it without --rate.
constexpr CommandOnlyOption kCommandOnlyOptions[] = {
    {"--rate", "btr", [](const CliOptions& o) { return o.rate.has_value(); }},
    {"--all", "btr", [](const CliOptions& o) { return o.all; }},
    {"--clear", "map", [](const CliOptions& o) { return o.clear; }},
    {"--accept", "filter", [](const CliOptions& o) { return o.accept.has_value(); }},
    {"--frame", "filter", [](const CliOptions& o) { return o.frame.has_value(); }},
    {"--mode", "filter", [](const CliOptions& o) { return o.filterMode.has_value(); }},
};

}  // namespace

PortMapLookup CommandContext::PortLookup() const {
  // Without a port map the lookup is empty rather than an error.
  if (environment.portMap == nullptr) return {};
  return MakePortMapLookup(*environment.portMap);
}

bool CommandContext::ExpectArgs(std::size_t count) const {
  if (args.size() == count) return true;
  // The wording follows the count: ExpectArgs(1) for read prints "read takes 1 argument", and
  // ExpectArgs(0) prints "takes 0 arguments".
  UsageError(streams.err,
             command + " takes " + std::to_string(count) + " argument" + (count == 1 ? "" : "s"));
  return false;
}

int RunCli(const std::vector<std::string>& args, CliStreams s, const CliEnvironment& environment) {
  const std::optional<CliOptions> parsed = ParseCliOptions(args, s.err);
  if (!parsed) return kExitUsage;
  const CliOptions& o = *parsed;
  // Help is checked before the command, so "--help" alone prints the help text and exits 0.
  if (o.help) {
    s.out << CliHelpText();
    return kExitOk;
  }
  if (o.positional.empty()) return UsageError(s.err, "no command given");
  const std::string& command = o.positional[0];
  const std::vector<std::string> rest(o.positional.begin() + 1, o.positional.end());
  for (const Command& candidate : kCommands) {
    if (candidate.name != command) continue;
    // This check runs only after a name has matched, so a misspelt command is reported as unknown
    // rather than as a misplaced option.
    for (const CommandOnlyOption& only : kCommandOnlyOptions) {
      if (only.command != command && only.given(o))
        return UsageError(
            s.err, std::string(only.option) + " goes only with " + std::string(only.command));
    }
    return candidate.run({o, command, rest, s, environment});
  }
  return UsageError(s.err, "unknown command " + command);
}

}  // namespace corvane
