// read, write and probe: the commands that talk to converters, on one port
// or on several at once.
#include <algorithm>
#include <ostream>

#include "clicommand.h"
#include "configfilerules.h"
#include "configinput.h"
#include "configtext.h"
#include "portbatch.h"
#include "recordrules.h"

namespace corvane {
namespace {

// DeviceType is not sent; --model decides the link speed. A file read from
// a TORVIK-B and written with the default --model A is a mistake worth
// naming.
std::vector<ConfigIssue> ModelWarnings(const ConfigText& file, std::int32_t model) {
  // There is no warning when the file leaves DeviceType out or it matches --model. Otherwise the
  // single issue suggests a fix: DeviceType=1 under --model A gets "--model B for this file, or
  // DeviceType=0", and a DeviceType other than 0 or 1 gets only the DeviceType= form.
  if (!file.Gave("DeviceType") || file.config.DeviceType == model) return {};
  // Any value but 0 prints as B.
  const auto letter = [](std::int32_t deviceType) { return deviceType == 0 ? "A" : "B"; };
  const std::int32_t fileModel = file.config.DeviceType;
  std::string expected = "DeviceType=" + std::to_string(model);
  if (fileModel == 0 || fileModel == 1)
    expected = "--model " + std::string(letter(fileModel)) + " for this file, or " + expected;
  return {{file.LineOf("DeviceType"),
           "DeviceType=" + std::to_string(fileModel) + " (" +
               std::string(DeviceModelName(fileModel)) + ") differs from --model " + letter(model) +
               ", which talks to a " + std::string(DeviceModelName(model)) + " at " +
               std::to_string(LinkSpeedForDevice(model)) + " bit/s; DeviceType itself is not sent",
           expected}};
}

std::string StrictRefusal(std::size_t warnings) {
  // Gives, for example, "1 warning with --strict" or "3 warnings with --strict".
  return std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") + " with --strict";
}

// Reads back what was just written and compares every field the block
// carries; prints a line per field that differs.
ExchangeOutcome VerifyWrite(ConfigProtocol& protocol, ConverterConfig& config, std::ostream& err,
                            const std::string& label) {
  // The copy is taken before the read-back because config is what gets compared after the read, so
  // the copy is the only record of what was sent.
  const ConverterConfig written = config;
  if (!protocol.ReadConfig()) {
    return {PortOutcome::CommunicationError,
            "the converter acknowledged the write, but reading it back for --verify failed"};
  }
  const std::vector<FieldDifference> differences = CarriedFieldDifferences(written, config);
  for (const FieldDifference& d : differences) err << label << DescribeDifference(d) << "\n";
  // An empty difference list converts to a success outcome; otherwise the summary counts the
  // fields, such as "2 fields differ from what was written".
  if (differences.empty()) return true;
  return {PortOutcome::Differs,
          std::to_string(differences.size()) +
              (differences.size() == 1 ? " field differs" : " fields differ") +
              " from what was written"};
}

}  // namespace

int RunRead(const CommandContext& c) {
  if (!c.ExpectArgs(0)) return kExitUsage;
  return RunOnPorts(
      c, "reading", c.options.probe,
      [&](ConfigProtocol& protocol, ConverterConfig& config, PortIo& io) -> ExchangeOutcome {
        // Set before the read so the record starts from the --model choice; ModelWarnings checks
        // this key when such a file is written back.
        config.DeviceType = c.options.model;
        if (!protocol.ReadConfig()) return false;
        // A COMn port name sets ConfigPort to n-1, so COM1 gives 0; a device path leaves it
        // unchanged.
        if (const auto com = ParseComName(io.port)) config.ConfigPort = *com - 1;
        // With several ports each section is preceded by a "; PORT" line, which the config format
        // treats as a comment.
        if (io.several) io.out << "; " << io.port << "\n";
        io.out << FormatConfigText(RecordForFile(config)) << std::flush;
        return true;
      },
      "\n");
}

int RunWrite(const CommandContext& c) {
  if (!c.ExpectArgs(1)) return kExitUsage;
  std::ostream& err = c.streams.err;
  // The file is checked once against the factory values before any port is opened, so a refused
  // file stops the command before anything is sent.
  const CommandFile file = ReadCommandFile(c.args[0], c.streams.in);
  const ConfigText checked = ParseConfigFileBytes(file.bytes, FactoryConfig(Build::English));
  if (!checked.Accepted()) {
    PrintConfigErrors(err, file.name, checked.errors);
    err << "corvane-cli: nothing written\n";
    return kExitUsage;
  }
  const std::vector<ConfigIssue> modelWarnings = ModelWarnings(checked, c.options.model);
  PrintConfigWarnings(err, file.name, modelWarnings);
  // A patch takes its other fields from the converter, so its warnings
  // are only known once the converter has been read.
  const bool patch = !IsCompleteConfig(checked) && c.options.base != "factory";
  std::size_t warnings = modelWarnings.size();
  if (!patch) {
    PrintConfigWarnings(err, file.name, checked.warnings);
    warnings += checked.warnings.size();
  }
  // --strict refuses here, before any port is touched, on the warnings known so far; a patch's own
  // warnings are checked per port below.
  if (c.options.strict && warnings > 0) {
    err << "corvane-cli: nothing written: " << StrictRefusal(warnings) << "\n";
    return kExitUsage;
  }

  return RunOnPorts(
      c, "writing", c.options.probe,
      [&](ConfigProtocol& protocol, ConverterConfig& config, PortIo& io) -> ExchangeOutcome {
        // These shadow the outer err, so warnings and differences go to each port's own stream
        // with its label.
        std::ostream& err = io.err;
        const std::string& label = io.label;
        if (!patch) {
          config = checked.config;
        } else {
          // A patch needs the converter's current values as its base, so a failed read ends this
          // port before any write.
          if (!protocol.ReadConfig()) {
            return {PortOutcome::CommunicationError,
                    "reading the converter first failed: " + file.name +
                        " holds only some of its fields (--base factory writes them over the "
                        "factory values without reading)"};
          }
          AlignUnusedFilterTexts(config);
          // The file's text is parsed again, this time over what the converter holds, so keys the
          // file does not name keep the converter's values.
          const ConfigText patched = ParseConfigText(file.bytes.text, config);
          PrintConfigWarnings(err, file.name, patched.warnings, label);
          // Once the patch's warnings are known, --strict refuses this port and nothing is written
          // to its converter.
          if (c.options.strict && !patched.warnings.empty())
            return {PortOutcome::Refused, StrictRefusal(patched.warnings.size())};
          config = patched.config;
        }
        if (!protocol.WriteConfig()) return false;
        if (!c.options.verify) return true;
        return VerifyWrite(protocol, config, err, label);
      });
}

int RunProbe(const CommandContext& c) {
  if (!c.ExpectArgs(0)) return kExitUsage;
  // Probing is forced on whatever --probe says; the callback only reports, so reaching it means
  // the probe answered.
  return RunOnPorts(c, "probing", true,
                    [&](ConfigProtocol&, ConverterConfig&, PortIo& io) -> ExchangeOutcome {
                      if (io.several) io.out << io.port << ": ";
                      io.out << "Device connected.\n" << std::flush;
                      return true;
                    });
}

}  // namespace corvane
