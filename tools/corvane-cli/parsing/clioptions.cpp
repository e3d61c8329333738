/*
 * Parses the command line into CliOptions and holds the help text and the usage-error printer the
 * commands share. ParseCliOptions scans the arguments once from left to right. Each recognised
 * option sets its field, options with a value consume the next argument, and anything that does
 * not look like an option is kept in order as positional. The first refusal prints its reason
 * through UsageError and ends the parse with nullopt. Which command an option belongs to is not
 * checked here; RunCli checks that against the recorded given list.
 */
#include "clioptions.h"

#include <charconv>
#include <ostream>

namespace corvane {
namespace {

// Printed verbatim by --help through CliHelpText; it is the user's only reference, so an option,
// default or exit status changed in the parser or the command table should change here as well.
// The raw string keeps backslashes as typed, so \\.\COMn reaches the screen unchanged.
constexpr const char* kHelp = R"(Usage: corvane-cli [OPTIONS] COMMAND [ARGS]

Configures a TORVIK-A (RS-232) or TORVIK-B (RS-485) CAN-bus to serial
converter over its configuration port.

Commands with a converter:
  read              read the converter's configuration and print it
  write FILE        write the configuration in FILE ('-': standard input).
                    A FILE with every field the converter takes is written
                    as it stands. A FILE with only some of them is a patch:
                    the converter is read first and only FILE's keys change
                    (--base factory: the factory values instead, no read)
  probe             check that a converter of the chosen model answers

Commissioning a line of converters (Linux only):
  commission FILE   wait for converters to be plugged in and configure each
                    one as it arrives: read it, write FILE as write would
                    (the same rules, the same block), read it back and
                    compare. A line per converter on standard output and
                    the terminal's bell; adapters plugged in together are
                    worked at once. Ctrl-C or SIGTERM ends it with a summary

Commands without a port:
  default           print the factory configuration
  encode FILE       print the 28-byte parameter block of FILE over the
                    factory values; warns about what write would refuse
  decode HEX...     print the configuration that 28 bytes of hex give
  btr BTR0 BTR1     explain a CAN bus timing register pair (one hex byte
                    each: 1C or 0x1C): prescaler, SJW, TSEG1, TSEG2,
                    sampling, bit time, bit rate and sample point
  btr --rate RATE   list the register pairs that give RATE (250000, 250k,
                    666.7k, 1M), best sample point (87.5 %) first
  filter FILE       explain what the acceptance code and mask of FILE let
                    through: the identifier bits compared, the identifiers
                    accepted (each filter in dual mode) and their count
  filter FILE ID... say for each ID (0x123 or decimal) whether a data frame
                    with it is accepted or rejected
  filter --accept LIST [--frame std|ext] [--mode single|dual]
                    print the code and mask that accept every identifier
                    of LIST (such as 0x100-0x1FF,0x555) and the fewest
                    others, as lines to merge into a FILE for write

Serial ports on this machine (Linux only):
  ports             list the serial devices present, their stable names in
                    /dev/serial/by-id, what COM1 to COM8 stand for and
                    whether you may open each
  map               print the per-user port map
  map COMn DEVICE   let COMn stand for DEVICE (a path, or a name in /dev
                    such as ttyUSB0); a stable /dev/serial/by-id name that
                    leads to the same device is stored in its place
  map COMn          print what COMn is mapped to
  map COMn --clear  remove COMn from the port map

Options:
  --port PORT       COM1 to COM8, or a device path (default COM1); on
                    Windows COM1 to COM256. Give it several times to read,
                    write or probe several converters at once
  --jobs N          with several --port: work on at most N ports at once
                    (default: all of them)
  --model A|B       TORVIK-A (57600 bit/s link) or TORVIK-B (19200 bit/s);
                    default A
  --probe           run the connect probe before read or write
  --trace           print every frame sent and received, in hex with a
                    millisecond timestamp, on standard error
  --base factory    write, commission: apply FILE to the factory values,
                    not to what the converter holds (--base converter, the
                    default)
  --verify          write: read the configuration back after the
                    acknowledgement and compare every field the converter
                    takes; a line per field that differs, exit 1
  --strict          write, commission: refuse FILE on any warning (exit 2,
                    nothing sent)
  --include-present commission: also work the adapters plugged in before it
                    started (otherwise they are left alone until plugged in
                    again)
  --count N         commission: stop after N converters, good or not
  --report FILE.csv commission: append a row per converter to FILE.csv
                    (the header when the file is new): local time, device,
                    by-id name, USB vendor:product and serial number,
                    model, result, the block before and after in hex,
                    duration in ms, the tool's version
  --watch FOLDER    commission: watch FOLDER for any new terminal device
                    (links to pseudo-terminals, say) instead of /dev for
                    USB serial adapters (ttyUSB*, ttyACM*)
  --rate RATE       btr: the CAN bit rate to find register pairs for
  --all             btr --rate: list every pair, not only the best ten
  --clear           map COMn: remove the entry
  --accept LIST     filter: identifiers and runs to accept
  --frame std|ext   filter --accept: standard (default) or extended frames
  --mode single|dual
                    filter --accept: one filter (default) or two
  --help            show this text
Each command refuses the options it does not use.

Configuration format: the line [CORVANE], then one Key=Value line per
field, in the order 'corvane-cli default' prints; lines starting with ';'
or '#' are comments. Integers in decimal. A hexadecimal field holds
exactly its bytes (one for CanBTR0/CanBTR1, two for the Left/Right halves,
four for the others): one- or two-digit bytes between blanks
("00 00 07 FF") or runs of whole bytes ("000007FF", "0000 07FF").
write refuses (exit 2, nothing sent) a FILE with any other hexadecimal
text, without [CORVANE] or without keys, with an unknown or repeated key,
of more than 1 MiB, or not text (UTF-16, binary); encode warns about the
same and prints what the codec makes of it. A CanBaudrate preset (1 to 15)
without CanBTR0/CanBTR1 brings the preset's pair. Warnings on standard
error, the write going on: a value the parameter block cannot carry as
given (TranSpace=300, a list index outside its list, an identifier wider
than its frame format), a BTR pair that is not the CanBaudrate preset's,
code or mask keys that the filter mode does not send and that disagree
with those it does (read prints which ones it sends), a DeviceType other
than --model. Reading several ports prints one section per port, each
after a comment line "; PORT".

Several ports: all are worked at once (--jobs N: N at a time), each on
its own channel and lock; two names for one device are worked one after
the other. Standard error shows "PORT (DEVICE): reading..." as each one
starts, then "Summary:" and a line per port in --port order: ok,
Communication Error!, Device not connected! or Invalid serial port! with
the cause. read prints its sections in --port order.

Ports: COMn is the device named by the environment variable CORVANE_COMn,
else the per-user port map (section [Ports] of
~/.config/CORVANE/CORVANE.conf, see 'map'), else /dev/ttyS(n-1). When a
port cannot be opened, the line after "Invalid serial port!" names the
device and why: missing, busy, or not open to you (and which group to
join). On Windows, COMn is Windows' own COM port (COM1 to COM256, also
written \\.\COMn); ports, map, commission and CORVANE_COMn are
Linux's alone.

Exit status: 0 success; 1 the exchange failed ("Communication Error!",
"Device not connected!"), --verify found a field that differs, the output
or the port map could not be written, or no register pair gives the
--rate; 2 bad usage or input (a refused FILE, a warning with --strict), or
the port cannot be opened ("Invalid serial port!").
With several ports, the highest status of any port: 0 only when every
port succeeded. commission: 0 when every converter it worked succeeded,
1 when any failed, 2 when FILE or --report refuses the start.
)";

// "3" gives 3; nullopt for 0, a sign, or anything but digits.
std::optional<std::size_t> PositiveCount(const std::string& text) {
  // from_chars must consume the whole text, which turns "3x" into a refusal. It takes no sign for
  // an unsigned type, and values too large for size_t come back out of range and are refused.
  // Leading zeros pass, so "007" gives 7.
  std::size_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc{} || end != text.data() + text.size() || n == 0) return std::nullopt;
  return n;
}

}  // namespace

std::vector<std::string> CliOptions::PortsOrDefault() const {
  // Returns a copy; with no --port the single default is COM1, so callers always get at least one
  // port.
  return ports.empty() ? std::vector<std::string>{"COM1"} : ports;
}

int UsageError(std::ostream& err, const std::string& message) {
  err << "corvane-cli: " << message << "\nTry 'corvane-cli --help'.\n";
  // 2 is the value of kExitUsage in cli.h, which this file does not include, and RunCli returns
  // this status directly, so the two must stay equal.
  return 2;
}

const char* CliHelpText() {
  return kHelp;
}

// Flags may be repeated and stay set; value options keep the last value given, except --port,
// which accumulates.
std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& args, std::ostream& err) {
  CliOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the option's value by advancing the loop index it shares, so the loop's own ++i steps
    // past the value. The next argument is taken whatever it is, so "--port --trace" makes
    // "--trace" the port name; an option at the very end is refused as needing a value.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        UsageError(err, arg + " needs a value");
        return std::nullopt;
      }
      return args[++i];
    };
    // Two or more characters starting with '-' make an option, so "-" alone stays positional (a
    // FILE read from standard input), while a text such as "-5" is an option and, being unknown,
    // is refused.
    const bool isOption = arg.size() > 1 && arg[0] == '-' && arg != "-";
    // Recorded before its value is checked, once per occurrence, so RunCli can refuse options the
    // command does not use; --help and -h are left out because no command lists them.
    if (isOption && arg != "--help" && arg != "-h") options.given.push_back(arg);
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--probe") {
      options.probe = true;
    } else if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--all") {
      options.all = true;
    } else if (arg == "--clear") {
      options.clear = true;
    } else if (arg == "--verify") {
      options.verify = true;
    } else if (arg == "--strict") {
      options.strict = true;
    } else if (arg == "--port") {
      const auto v = value();
      if (!v) return std::nullopt;
      // An empty value is refused with its own reason; every non-empty text is kept as given.
      if (v->empty()) {
        UsageError(err, "--port needs a port name such as COM1 or /dev/ttyUSB0, not an empty text");
        return std::nullopt;
      }
      // Each --port adds to the list in the order given; repeats are kept.
      options.ports.push_back(*v);
    } else if (arg == "--base") {
      const auto v = value();
      if (!v) return std::nullopt;
      // Only these two spellings are accepted; a later --base replaces an earlier one.
      if (*v != "factory" && *v != "converter") {
        UsageError(err, "--base takes factory or converter, not '" + *v + "'");
        return std::nullopt;
      }
      options.base = *v;
    } else if (arg == "--include-present") {
      options.includePresent = true;
    } else if (arg == "--jobs" || arg == "--count") {
      const auto v = value();
      if (!v) return std::nullopt;
      // --jobs and --count share the parse and the message, and the conditional expression then
      // selects the member that gets the value. For example, "--jobs 0" gives "--jobs takes a
      // number of ports of at least 1, not '0'".
      const std::optional<std::size_t> n = PositiveCount(*v);
      if (!n) {
        UsageError(err, arg + " takes a number of " + (arg == "--jobs" ? "ports" : "converters") +
                            " of at least 1, not '" + *v + "'");
        return std::nullopt;
      }
      (arg == "--jobs" ? options.jobs : options.count) = n;
    } else if (arg == "--report" || arg == "--watch") {
      const auto v = value();
      if (!v) return std::nullopt;
      // Empty paths are refused; any non-empty text is stored as given.
      if (v->empty()) {
        UsageError(err, arg + " needs a " + (arg == "--report" ? "file" : "folder") +
                            ", not an empty text");
        return std::nullopt;
      }
      (arg == "--report" ? options.report : options.watch) = *v;
    } else if (arg == "--rate") {
      // --rate, --accept, --frame and --mode are stored as given, with no check here.
      const auto v = value();
      if (!v) return std::nullopt;
      options.rate = *v;
    } else if (arg == "--accept") {
      const auto v = value();
      if (!v) return std::nullopt;
      options.accept = *v;
    } else if (arg == "--frame") {
      const auto v = value();
      if (!v) return std::nullopt;
      options.frame = *v;
    } else if (arg == "--mode") {
      const auto v = value();
      if (!v) return std::nullopt;
      options.filterMode = *v;
    } else if (arg == "--model") {
      const auto v = value();
      if (!v) return std::nullopt;
      // Either case of the letter is accepted and mapped to the number compared with DeviceType: A
      // to 0, B to 1.
      if (*v == "A" || *v == "a") {
        options.model = 0;
      } else if (*v == "B" || *v == "b") {
        options.model = 1;
      } else {
        UsageError(err, "--model takes A or B");
        return std::nullopt;
      }
    } else if (isOption) {
      // Any other dash-led argument ends the parse, so an option this loop does not know is never
      // passed on as a positional argument.
      UsageError(err, "unknown option " + arg);
      return std::nullopt;
    } else {
      // Positional arguments keep their order; the first is the command, and RunCli passes the
      // rest to it.
      options.positional.push_back(arg);
    }
  }
  // A successful parse says nothing yet about whether a command was given or exists; RunCli
  // refuses those cases.
  return options;
}

}  // namespace corvane
