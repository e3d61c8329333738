#include "cli.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "configfields.h"
#include "configframe.h"
#include "configprotocol.h"
#include "configtext.h"
#include "hextext.h"
#include "parameterblock.h"
#include "portname.h"
#include "serialcomm.h"
#include "tracingchannel.h"

namespace corvane {
namespace {

constexpr const char* kHelp = R"(Usage: corvane-cli [OPTIONS] COMMAND [ARGS]

Configures a TORVIK-A (RS-232) or TORVIK-B (RS-485) CAN-bus to serial
converter over its configuration port.

Commands:
  read              read the converter's configuration and print it
  write FILE        write the configuration in FILE ('-': standard input)
  probe             check that a converter of the chosen model answers
  default           print the factory configuration (no port)
  encode FILE       print the 28-byte parameter block of FILE (no port)
  decode HEX...     print the configuration that 28 bytes of hex give (no port)

Options:
  --port PORT       COM1 to COM8, or a device path (default COM1)
  --model A|B       TORVIK-A (57600 bit/s link) or TORVIK-B (19200 bit/s);
                    default A
  --probe           run the connect probe before read or write
  --trace           print every frame sent and received, in hex with a
                    millisecond timestamp, on standard error
  --help            show this text

Configuration format: the line [CORVANE], then one Key=Value line per
field, in the order 'corvane-cli default' prints. Integers in decimal,
hexadecimal fields as text ("00 00 07 FF"). Keys missing from FILE keep
their factory values.

Ports: COMn is the device named by the environment variable CORVANE_COMn,
else the per-user port map, else /dev/ttyS(n-1).

Exit status: 0 success; 1 the exchange failed ("Communication Error!");
2 bad usage or input, or the port cannot be opened ("Invalid serial port!").
)";

struct Options {
  std::string port = "COM1";
  std::int32_t model = 0;
  bool probe = false;
  bool trace = false;
  bool help = false;
  std::vector<std::string> positional;
};

int Usage(std::ostream& err, const std::string& message) {
  err << "corvane-cli: " << message << "\nTry 'corvane-cli --help'.\n";
  return kExitUsage;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::ostream& err) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        Usage(err, arg + " needs a value");
        return std::nullopt;
      }
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--probe") {
      options.probe = true;
    } else if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--port") {
      const auto v = value();
      if (!v) return std::nullopt;
      options.port = *v;
    } else if (arg == "--model") {
      const auto v = value();
      if (!v) return std::nullopt;
      if (*v == "A" || *v == "a") {
        options.model = 0;
      } else if (*v == "B" || *v == "b") {
        options.model = 1;
      } else {
        Usage(err, "--model takes A or B");
        return std::nullopt;
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      Usage(err, "unknown option " + arg);
      return std::nullopt;
    } else {
      options.positional.push_back(arg);
    }
  }
  return options;
}

// Reads a configuration file ('-': standard input) over the English build's
// factory values. Prints the reason and returns nullopt when it is refused.
std::optional<ConverterConfig> LoadConfigFile(const std::string& path, CliStreams s) {
  std::string text;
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
  ConverterConfig config = FactoryConfig(Build::English);
  if (const auto error = ParseConfigText(text, config)) {
    s.err << "corvane-cli: " << (path == "-" ? "<stdin>" : path) << ":" << error->line << ": "
          << error->message << "\n";
    return std::nullopt;
  }
  return config;
}

std::optional<ParameterBlock> ParseBlockHex(const std::vector<std::string>& parts,
                                            std::ostream& err) {
  std::string digits;
  for (const std::string& part : parts) {
    for (char c : part) {
      if (std::isxdigit(static_cast<unsigned char>(c))) {
        digits += c;
      } else if (c != ' ' && c != '\t') {
        Usage(err, std::string("not a hexadecimal digit: '") + c + "'");
        return std::nullopt;
      }
    }
  }
  if (digits.size() != 2 * kParameterBlockSize) {
    Usage(err, "decode takes exactly 28 bytes (56 hex digits), got " +
                   std::to_string(digits.size()) + " digits");
    return std::nullopt;
  }
  ParameterBlock block{};
  for (std::size_t i = 0; i < block.size(); ++i)
    block[i] = static_cast<std::uint8_t>(ReadHexValue(digits.substr(2 * i, 2), 1));
  return block;
}

std::string BlockHex(const ParameterBlock& block) {
  std::string text;
  for (std::uint8_t b : block) {
    if (!text.empty()) text += ' ';
    text += FormatHexValue(b, 1);
  }
  return text;
}

// Opens the port at the model's link speed, runs `exchange` on it and maps
// the outcome to an exit code.
template <typename Exchange>
int WithPort(const Options& o, CliStreams s, const PortMapLookup& portMap, Exchange exchange) {
  CSerialComm port;
  port.SetPortMap(portMap);
  SerialError error;
  if (!port.Open(o.port, LinkSpeedForDevice(o.model), 8, 0, 0, &error)) {
    s.err << "Invalid serial port!\n" << o.port << ": " << error.what() << "\n";
    return kExitUsage;
  }
  TracingChannel tracing(port, s.err);
  ByteChannel& channel = o.trace ? static_cast<ByteChannel&>(tracing) : port;
  ConverterConfig config;
  ConfigProtocol protocol(channel, config);
  if (o.probe && !protocol.ProbeDevice(o.model)) {
    s.err << "Device not connected!\n";
    return kExitCommunication;
  }
  const bool ok = exchange(protocol, config);
  if (!ok) s.err << "Communication Error!\n";
  return ok ? kExitOk : kExitCommunication;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, CliStreams s, const PortMapLookup& portMap) {
  const std::optional<Options> parsed = ParseOptions(args, s.err);
  if (!parsed) return kExitUsage;
  const Options& o = *parsed;
  if (o.help) {
    s.out << kHelp;
    return kExitOk;
  }
  if (o.positional.empty()) return Usage(s.err, "no command given");
  const std::string& command = o.positional[0];
  const std::vector<std::string> rest(o.positional.begin() + 1, o.positional.end());
  auto expectArgs = [&](std::size_t n) {
    return rest.size() == n ? true
                            : (Usage(s.err, command + " takes " + std::to_string(n) +
                                                " argument" + (n == 1 ? "" : "s")),
                               false);
  };

  if (command == "default") {
    if (!expectArgs(0)) return kExitUsage;
    s.out << FormatConfigText(FactoryConfig(Build::English));
    return kExitOk;
  }
  if (command == "encode") {
    if (!expectArgs(1)) return kExitUsage;
    const auto config = LoadConfigFile(rest[0], s);
    if (!config) return kExitUsage;
    s.out << BlockHex(EncodeParameterBlock(*config)) << "\n";
    return kExitOk;
  }
  if (command == "decode") {
    if (rest.empty()) return Usage(s.err, "decode takes 28 bytes of hex");
    const auto block = ParseBlockHex(rest, s.err);
    if (!block) return kExitUsage;
    ConverterConfig config;
    DecodeParameterBlock(*block, config);
    s.out << FormatConfigText(config);
    return kExitOk;
  }
  if (command == "read") {
    if (!expectArgs(0)) return kExitUsage;
    return WithPort(o, s, portMap, [&](ConfigProtocol& protocol, ConverterConfig& config) {
      config.DeviceType = o.model;
      if (!protocol.ReadConfig()) return false;
      if (const auto com = ParseComName(o.port)) config.ConfigPort = *com - 1;
      s.out << FormatConfigText(config);
      return true;
    });
  }
  if (command == "write") {
    if (!expectArgs(1)) return kExitUsage;
    const auto fileConfig = LoadConfigFile(rest[0], s);
    if (!fileConfig) return kExitUsage;
    return WithPort(o, s, portMap, [&](ConfigProtocol& protocol, ConverterConfig& config) {
      config = *fileConfig;
      return protocol.WriteConfig();
    });
  }
  if (command == "probe") {
    if (!expectArgs(0)) return kExitUsage;
    Options probeOnly = o;
    probeOnly.probe = true;
    return WithPort(probeOnly, s, portMap, [&](ConfigProtocol&, ConverterConfig&) {
      s.out << "Device connected.\n";
      return true;
    });
  }
  return Usage(s.err, "unknown command " + command);
}

}  // namespace corvane
