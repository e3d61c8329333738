// The record as a text file: the format that `corvane-cli read` prints and
// `corvane-cli write` takes, and that the window opens and saves.
//
//   [CORVANE]
//   CanBaudrate=10
//   CanBTR0=01
//   ...
//   CanFiterMode=1
//   ; CanFiterMode=1 (single filter) sends CanAcptCode and CanAcptMask; ...
//   CanID=00 00 00 00
//   ...
//
// One Key=Value line per field in profile order, the custom-mask flag and
// the filter halves last. Integers in decimal, hexadecimal fields as upper-case
// two-digit bytes. Blank lines and comment lines (';' or '#') may stand
// anywhere.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converterconfig.h"

namespace corvane {

// What an issue is about, so that a program can phrase it in its own
// language. Each kind lists the `parts` its message names, in order; "K=V"
// is a key with its value, which may be the base's (see ConfigIssuePart).
enum class ConfigIssueKind {
  Other,  // message and expected only: an issue made outside the reader
  // The file as a whole (line 0).
  CannotOpen,  // {the system's reason}, osError
  CannotRead,  // {the system's reason}, osError; no parts for a stream
  Directory,
  TooLarge,
  Utf16,  // {the byte-order mark, "FF FE"}
  // Not text: the line of the first such byte.
  NulByte,
  ControlByte,  // {the byte, "01"}
  // The section.
  NoConfiguration,
  NoSection,
  KeyBeforeSection,  // {key}
  EmptySection,
  UnknownSection,    // {the line}
  SecondSection,     // {the line of the first}
  MoreLinesRefused,  // {how many}
  // A line.
  NotKeyValue,   // {the line}
  UnknownKey,    // {key, the nearest key of the record or empty}
  DuplicateKey,  // {key, the line of the first}
  NotInteger,    // {key, value}
  HexQuoted,     // {key, value, bytes of the field}
  HexWith0x,     // {key, value, bytes}
  NotHex,        // {key, value, bytes}
  // Warnings.
  PresetPairDiffers,    // {BTR0, BTR1, K=V of CanBaudrate, preset text, preset BTR0, BTR1}
  WholeNotSentDiffers,  // dual filter: {whole K=V, left K=V, right K=V, left key, right key}
  HalvesNotSentDiffer,  // single filter: {left K=V, right K=V, CanFiterMode, whole K=V, key}
  FilterModeSwitch,     // {CanFiterMode, the K=V kept, joined by ", "}
  FrameTypeSwitch,      // {CanFrameType, the K=V kept}
  WiderThanIdentifier,  // {K=V, CanFrameType, identifier bits, held, widest value}
  MaskAboveIdentifier,  // {K=V, CanFrameType, identifier bits, held, widest, all bits set}
  OutsideList,          // {K=V, last index, held or empty when the converter keeps it}
  WiderThanByte,        // {K=V, held}
};

struct ConfigIssuePart {
  std::string text;
  // A K=V that the file does not set: the base's value, which the message
  // marks "(which the file does not set)".
  bool notInFile = false;
};

// Something wrong or doubtful in a configuration file.
struct ConfigIssue {
  ConfigIssue() = default;
  ConfigIssue(int line, std::string message, std::string expected,
              ConfigIssueKind kind = ConfigIssueKind::Other, std::vector<ConfigIssuePart> parts = {})
      : line(line),
        message(std::move(message)),
        expected(std::move(expected)),
        kind(kind),
        parts(std::move(parts)) {}

  int line = 0;          // 1-based; 0 for the file as a whole
  std::string message;   // what is wrong: "CanID=123 is not a four-byte hexadecimal value"
  std::string expected;  // the form wanted, with an example; may be empty
  ConfigIssueKind kind = ConfigIssueKind::Other;
  std::vector<ConfigIssuePart> parts;
  int osError = 0;  // errno, for CannotOpen and CannotRead
};

// A part as the English message shows it.
std::string PartText(const ConfigIssuePart& part);

// "FILE:LINE: MESSAGE; expected EXPECTED" ("FILE: ..." for line 0).
std::string DescribeConfigIssue(std::string_view fileName, const ConfigIssue& issue);

// A key the file gave, and its line.
struct ConfigKeyLine {
  std::string_view key;  // as kConfigFields spells it
  int line = 0;
};

struct ConfigText {
  // The base record with the file's keys applied, then the file rules: a
  // CanBaudrate preset (1..15) without CanBTR0/CanBTR1 in the file brings
  // the preset's pair, as the CAN page does. Hexadecimal texts that pass
  // the strict form are stored in the written form ("00 00 01 23"); any
  // other text is stored as the file has it.
  ConverterConfig config;
  std::vector<ConfigKeyLine> given;  // in the order of the file
  // Reasons to refuse the file. With `readable` set they concern only the
  // form of values and the section (a hexadecimal text the codec would read
  // otherwise than written, no [CORVANE] line, no keys): `config` then
  // holds what the codec makes of the file. Without it some line could not
  // be read at all (unknown key, not Key=Value, not text) and `config` is
  // the base.
  std::vector<ConfigIssue> errors;
  bool readable = true;
  // Taken, but doubtful: a value the parameter block cannot carry as given,
  // a bit-rate preset and BTR pair that disagree, keys the filter mode does
  // not send that disagree with those it does.
  std::vector<ConfigIssue> warnings;

  bool Accepted() const { return errors.empty(); }
  bool Gave(std::string_view key) const;
  // The line of a key the file gave, 0 for one it did not.
  int LineOf(std::string_view key) const;
};

// The file format of `config`, with a comment line after CanFiterMode that
// names the code and mask keys the filter mode sends.
std::string FormatConfigText(const ConverterConfig& config);

// Reads `text` over `base` strictly:
// - it must hold the line [CORVANE] and at least one key, and nothing before
//   or beside that one section;
// - each key once, keys of the record only; integers as 32-bit decimal
//   numbers; hexadecimal fields in the strict form of ReadStrictHexValue;
// - a UTF-8 byte-order mark is skipped; UTF-16 text, NUL and other control
//   bytes are refused.
// Never fails otherwise: every problem is an entry in the result.
ConfigText ParseConfigText(std::string_view text, const ConverterConfig& base);

}  // namespace corvane
