// The commands that work on the record alone, without a port.
#include <algorithm>
#include <cctype>
#include <ostream>

#include "clicommand.h"
#include "configinput.h"
#include "configtext.h"
#include "hextext.h"
#include "parameterblock.h"

namespace corvane {
namespace {

// Joins every argument into one string of hex digits. Whitespace is dropped both inside and
// between arguments, so "0a 1b" and "0a1b" read alike. Any other character is refused, and so is
// any count other than two digits per block byte.
std::optional<ParameterBlock> ParseBlockHex(const std::vector<std::string>& parts,
                                            std::ostream& err) {
  std::string digits;
  for (const std::string& part : parts) {
    for (char c : part) {
      if (std::isxdigit(static_cast<unsigned char>(c))) {
        digits += c;
      } else if (!std::isspace(static_cast<unsigned char>(c))) {
        UsageError(err, std::string("not a hexadecimal digit: '") + c + "'");
        return std::nullopt;
      }
    }
  }
  // Example: 28 bytes need 56 digits; 55 or 57 digits are refused here, with the count named in
  // the message.
  if (digits.size() != 2 * kParameterBlockSize) {
    UsageError(err, "decode takes exactly 28 bytes (56 hex digits), got " +
                        std::to_string(digits.size()) + " digits");
    return std::nullopt;
  }
  // value() cannot fail here: every digit was checked above, and the count is even.
  const std::vector<std::uint8_t> bytes = ParseHexBytes(digits).value();
  ParameterBlock block{};
  // The byte count equals the block size, so the copy fills the block exactly.
  std::copy(bytes.begin(), bytes.end(), block.begin());
  return block;
}

}  // namespace

// Prints the English build's factory values in the file format, which makes a starting point for a
// file of one's own.
int RunDefault(const CommandContext& c) {
  if (!c.ExpectArgs(0)) return kExitUsage;
  c.streams.out << FormatConfigText(FactoryConfig(Build::English));
  return kExitOk;
}

// Shows what the codec makes of a file, even one that write refuses for the
// form of its values: those refusals come as warnings first.
int RunEncode(const CommandContext& c) {
  if (!c.ExpectArgs(1)) return kExitUsage;
  const CommandFile file = ReadCommandFile(c.args[0], c.streams.in);
  ConfigText parsed = ParseConfigFileBytes(file.bytes, FactoryConfig(Build::English));
  // Only a file that cannot be read at all stops encode. Its other errors are shown below as
  // warnings, and the block is still encoded.
  if (!parsed.readable) {
    PrintConfigErrors(c.streams.err, file.name, parsed.errors);
    return kExitUsage;
  }
  for (ConfigIssue& issue : parsed.errors) issue.message += " (write refuses this)";
  PrintConfigWarnings(c.streams.err, file.name, parsed.errors);
  PrintConfigWarnings(c.streams.err, file.name, parsed.warnings);
  c.streams.out << FormatHexBytes(EncodeParameterBlock(parsed.config)) << "\n";
  return kExitOk;
}

int RunDecode(const CommandContext& c) {
  // A call without arguments gets its own message, before the digit count is checked.
  if (c.args.empty()) return UsageError(c.streams.err, "decode takes 28 bytes of hex");
  const auto block = ParseBlockHex(c.args, c.streams.err);
  if (!block) return kExitUsage;
  // The decode fills a config that starts from its default values.
  ConverterConfig config;
  DecodeParameterBlock(*block, config);
  c.streams.out << FormatConfigText(config);
  return kExitOk;
}

}  // namespace corvane
