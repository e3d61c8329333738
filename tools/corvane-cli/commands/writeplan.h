// What write gives each converter, from a configuration file and the
// options: the file read and checked once, and for each converter the
// record to write, from the file alone or, for a patch, over what that
// converter holds. write and commission both go through it, so that a
// converter gets the same block from either.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "clicommand.h"
#include "configinput.h"
#include "configtext.h"
#include "portrun.h"

namespace corvane {

class WritePlan {
 public:
  // Reads the file named by the command's first argument ('-': standard
  // input) and checks it as write does: prints its refusals, or the
  // warnings known before any converter is read. nullopt, with "nothing
  // written" said, when the file is refused or when --strict finds such a
  // warning.
  static std::optional<WritePlan> Make(const CommandContext& c);

  // True when the record depends on what the converter holds: a file with
  // only some of the fields, without --base factory. The converter must
  // then be read before Target().
  bool IsPatch() const { return m_patch; }

  // The record for a converter that holds `held` (only looked at for a
  // patch) in `target`. Prints a patch's warnings on `err`, each after
  // `label`; with --strict they refuse the converter (outcome Refused).
  ExchangeOutcome Target(const ConverterConfig& held, ConverterConfig& target, std::ostream& err,
                         const std::string& label) const;

  // For the message when reading the converter first fails.
  std::string PatchReadFailure() const;

 private:
  WritePlan(CommandFile file, ConfigText checked, bool patch, bool strict)
      : m_file(std::move(file)), m_checked(std::move(checked)), m_patch(patch), m_strict(strict) {}

  CommandFile m_file;
  ConfigText m_checked;
  bool m_patch;
  bool m_strict;
};

// Reads back what was just written (`config` holds it) and compares every
// field the block carries: a line per field that differs on `err`, each
// after `label`. Ok when all match; Differs, or CommunicationError when
// the read fails. `config` holds what was read back afterwards.
ExchangeOutcome VerifyWrite(ConfigProtocol& protocol, ConverterConfig& config, std::ostream& err,
                            const std::string& label);

}  // namespace corvane
