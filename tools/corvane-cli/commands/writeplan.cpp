/*
 * Reads and checks a write's file once, then gives each converter its record. Make prints refusals
 * and early warnings and decides whether the file is a patch. Target either copies the checked
 * record or parses the file again over what a converter holds. VerifyWrite reads back a write and
 * prints each field that differs.
 */
#include "writeplan.h"

#include <ostream>

#include "configfilerules.h"
#include "recordrules.h"

namespace corvane {
namespace {

// DeviceType is not sent; --model decides the link speed. A file read from
// a TORVIK-B and written with the default --model A is a mistake worth
// naming.
std::vector<ConfigIssue> ModelWarnings(const ConfigText& file, std::int32_t model) {
  // No warning when the file leaves DeviceType out or it matches --model.
  if (!file.Gave("DeviceType") || file.config.DeviceType == model) return {};
  const auto letter = [](std::int32_t deviceType) { return deviceType == 0 ? "A" : "B"; };
  const std::int32_t fileModel = file.config.DeviceType;
  std::string expected = "DeviceType=" + std::to_string(model);
  // Example: a file with DeviceType=1 written with --model A (0) suggests "--model B for this
  // file, or DeviceType=0". A DeviceType other than 0 or 1 has no letter, so only "DeviceType=0"
  // is suggested.
  if (fileModel == 0 || fileModel == 1)
    expected = "--model " + std::string(letter(fileModel)) + " for this file, or " + expected;
  return {{file.LineOf("DeviceType"),
           "DeviceType=" + std::to_string(fileModel) + " (" +
               std::string(DeviceModelName(fileModel)) + ") differs from --model " + letter(model) +
               ", which talks to a " + std::string(DeviceModelName(model)) + " at " +
               std::to_string(LinkSpeedForDevice(model)) + " bit/s; DeviceType itself is not sent",
           expected}};
}

// Example: 1 gives "1 warning with --strict"; 3 gives "3 warnings with --strict".
std::string StrictRefusal(std::size_t warnings) {
  return std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings") + " with --strict";
}

}  // namespace

// Indexes c.args[0] without a check, so the caller must already have made sure there is one
// argument.
std::optional<WritePlan> WritePlan::Make(const CommandContext& c) {
  std::ostream& err = c.streams.err;
  CommandFile file = ReadCommandFile(c.args[0], c.streams.in);
  ConfigText checked = ParseConfigFileBytes(file.bytes, FactoryConfig(Build::English));
  // Refused files stop here, before any warning is printed.
  if (!checked.Accepted()) {
    PrintConfigErrors(err, file.name, checked.errors);
    err << "corvane-cli: nothing written\n";
    return std::nullopt;
  }
  const std::vector<ConfigIssue> modelWarnings = ModelWarnings(checked, c.options.model);
  PrintConfigWarnings(err, file.name, modelWarnings);
  // A patch takes its other fields from the converter, so its warnings
  // are only known once the converter has been read.
  const bool patch = !IsCompleteConfig(checked) && c.options.base != "factory";
  // Model warnings always count. A patch's file warnings are left out here and counted in Target
  // for each converter instead.
  std::size_t warnings = modelWarnings.size();
  if (!patch) {
    PrintConfigWarnings(err, file.name, checked.warnings);
    warnings += checked.warnings.size();
  }
  // With --strict and a patch, only the model warnings can refuse at this point.
  if (c.options.strict && warnings > 0) {
    err << "corvane-cli: nothing written: " << StrictRefusal(warnings) << "\n";
    return std::nullopt;
  }
  return WritePlan(std::move(file), std::move(checked), patch, c.options.strict);
}

ExchangeOutcome WritePlan::Target(const ConverterConfig& held, ConverterConfig& target,
                                  std::ostream& err, const std::string& label) const {
  // A full file, or one over the factory values, gives every converter the same record, and `held`
  // is ignored.
  if (!m_patch) {
    target = m_checked.config;
    return true;
  }
  // Copied so the converter's own values stay untouched while the file's fields are parsed over
  // them.
  ConverterConfig base = held;
  AlignUnusedFilterTexts(base);
  const ConfigText patched = ParseConfigText(m_file.bytes.text, base);
  PrintConfigWarnings(err, m_file.name, patched.warnings, label);
  // The refusal covers only this converter; the plan itself stays usable for the others.
  if (m_strict && !patched.warnings.empty())
    return {PortOutcome::Refused, StrictRefusal(patched.warnings.size())};
  target = patched.config;
  return true;
}

std::string WritePlan::PatchReadFailure() const {
  return "reading the converter first failed: " + m_file.name +
         " holds only some of its fields (--base factory writes them over the factory values "
         "without reading)";
}

ExchangeOutcome VerifyWrite(ConfigProtocol& protocol, ConverterConfig& config, std::ostream& err,
                            const std::string& label) {
  // Keeps what was written, because `config` is what gets compared below as the read-back.
  const ConverterConfig written = config;
  const ExchangeResult readBack = protocol.ReadConfig();
  // A failed read is a communication error, not a difference; the read's result goes along with
  // the outcome.
  if (!readBack) {
    return {PortOutcome::CommunicationError,
            "the converter acknowledged the write, but reading it back for --verify failed",
            readBack};
  }
  const std::vector<FieldDifference> differences = CarriedFieldDifferences(written, config);
  for (const FieldDifference& d : differences) err << label << DescribeDifference(d) << "\n";
  // All carried fields matching counts as success.
  if (differences.empty()) return true;
  return {PortOutcome::Differs, DescribeDifferenceCount(differences.size())};
}

}  // namespace corvane
