/*
 * Dispatches a parsed command line to one of the commands in the kCommands table. RunCli parses
 * the options, answers --help, and finds the command by its first positional argument. It then
 * refuses any given option outside that command's list and lets RefuseUnreadablePortMap stop the
 * run. Last, it runs the command and passes its status through CheckOutput, so a failed write to
 * standard output still fails the run.
 */
#include "cli.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string_view>

#include "clicommand.h"
#include "fdoutput.h"
#include "portmapcheck.h"
#include "portmapstore.h"

namespace corvane {
namespace {

using CommandFunction = int (*)(const CommandContext&);

// Shared by read and probe; write lists the same five plus its own.
constexpr std::string_view kPortOptions = "--port --jobs --model --probe --trace";

struct Command {
  std::string_view name;
  CommandFunction run;
  // The options it uses, separated by blanks; any other is refused rather
  // than ignored, which would hide a typo in a script.
  std::string_view options;
};

constexpr Command kCommands[] = {
    {"read", RunRead, kPortOptions},
    {"write", RunWrite, "--port --jobs --model --probe --trace --base --verify --strict"},
    {"probe", RunProbe, kPortOptions},
    {"commission", RunCommission,
     "--model --strict --base --include-present --count --report --watch"},
    {"default", RunDefault, ""},
    {"encode", RunEncode, ""},
    {"decode", RunDecode, ""},
    {"ports", RunPorts, ""},
    {"map", RunMap, "--clear"},
    {"btr", RunBtr, "--rate --all"},
    {"filter", RunFilter, "--accept --frame --mode"},
};

// Walks the blank-separated list token by token and compares whole tokens, so "--port" never
// matches "--ports"; an empty list uses nothing.
bool Uses(const Command& command, std::string_view option) {
  std::string_view rest = command.options;
  while (!rest.empty()) {
    const std::size_t blank = rest.find(' ');
    if (rest.substr(0, blank) == option) return true;
    rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
  }
  return false;
}

// "--rate goes only with btr", "--probe goes only with read, write or probe".
std::string OptionRefusal(std::string_view option) {
  std::vector<std::string_view> users;
  for (const Command& command : kCommands)
    if (Uses(command, option)) users.push_back(command.name);
  std::string text = std::string(option) + " goes only with ";
  for (std::size_t i = 0; i < users.size(); ++i) {
    // Joins the names as "a", "a or b", "a, b or c": the last pair with "or", the rest with
    // commas.
    if (i > 0) text += i + 1 == users.size() ? " or " : ", ";
    text += users[i];
  }
  return text;
}

// Output that never reached its file (a full disk, /dev/full, a closed
// pipe) is a failure, however well the command went.
int CheckOutput(std::ostream& out, std::ostream& err, int status) {
  out.flush();
  if (out.good()) return status;
  err << "corvane-cli: cannot write the output";
  // The program's own standard output knows why.
  if (const auto* file = dynamic_cast<const FdOutputBuffer*>(out.rdbuf()); file && file->Error())
    err << ": " << std::strerror(file->Error());
  err << "\n";
  // Keeps a usage status of 2 and raises success to 1, so an output failure never hides a worse
  // status.
  return std::max(status, static_cast<int>(kExitCommunication));
}

}  // namespace

PortMapLookup CommandContext::PortLookup() const {
  const PortMapStore* map = environment.portMap;
  if (map == nullptr) return {};
  // The lambda holds the raw pointer, so the port map must outlive any lookup made from it; with
  // no map the lookup is empty.
  return [map](int comNumber) { return map->Lookup(comNumber); };
}

bool CommandContext::ExpectArgs(std::size_t count) const {
  if (args.size() == count) return true;
  // For example "read takes 0 arguments" or "write takes 1 argument"; UsageError's status is
  // dropped because callers return kExitUsage themselves.
  UsageError(streams.err,
             command + " takes " + std::to_string(count) + " argument" + (count == 1 ? "" : "s"));
  return false;
}

int RunCli(const std::vector<std::string>& args, CliStreams s, const CliEnvironment& environment) {
  const std::optional<CliOptions> parsed = ParseCliOptions(args, s.err);
  if (!parsed) return kExitUsage;
  const CliOptions& o = *parsed;
  // Help wins over any command and any other option given with it.
  if (o.help) {
    s.out << CliHelpText();
    return CheckOutput(s.out, s.err, kExitOk);
  }
  if (o.positional.empty()) return UsageError(s.err, "no command given");
  const std::string& command = o.positional[0];
  const std::vector<std::string> rest(o.positional.begin() + 1, o.positional.end());
  for (const Command& candidate : kCommands) {
    if (candidate.name != command) continue;
    // Options are checked before the port map or anything else, so a mistyped option stops the run
    // with nothing done.
    for (const std::string& option : o.given) {
      if (!Uses(candidate, option)) return UsageError(s.err, OptionRefusal(option));
    }
    const CommandContext context{o, command, rest, s, environment};
    if (const int refused = RefuseUnreadablePortMap(context); refused != kExitOk) return refused;
    return CheckOutput(s.out, s.err, candidate.run(context));
  }
  return UsageError(s.err, "unknown command " + command);
}

}  // namespace corvane
