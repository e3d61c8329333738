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
#include <vector>

#include "configissue.h"
#include "converterconfig.h"

namespace corvane {

// A key the file gave, and its line.
struct ConfigKeyLine {
  std::string_view key;  // as kConfigFields spells it
  int line = 0;
};

struct ConfigText {
  // The base record with the file's keys applied (and, once the file rules
  // of configfilerules.h ran, what they bring). Hexadecimal texts that pass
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
  // Taken, but doubtful (the file rules' findings): a value the parameter
  // block cannot carry as given, a bit-rate preset and BTR pair that
  // disagree, keys the filter mode does not send that disagree with those
  // it does.
  std::vector<ConfigIssue> warnings;

  bool Accepted() const { return errors.empty(); }
  bool Gave(std::string_view key) const;
  // The line of a key the file gave, 0 for one it did not.
  int LineOf(std::string_view key) const;
};

// The file format of `config`, with a comment line after CanFiterMode that
// names the code and mask keys the filter mode sends.
std::string FormatConfigText(const ConverterConfig& config);

// The refusal of `value`, the text of the hexadecimal field `key` of
// `bytes` bytes, that is not in the strict form of ReadStrictHexValue
// (quoted, with 0x, or another form), on `line`. `held`, when given, is
// what the converter will hold of the text.
ConfigIssue HexFormIssue(int line, std::string_view key, std::string_view value, int bytes,
                         std::string held = {});

// Reads the keys of `text` over `base` strictly, without the file rules
// (ParseConfigText in configfilerules.h reads and applies them):
// - it must hold the line [CORVANE] and at least one key, and nothing before
//   or beside that one section;
// - each key once, keys of the record only; integers as 32-bit decimal
//   numbers; hexadecimal fields in the strict form of ReadStrictHexValue;
// - a UTF-8 byte-order mark is skipped; UTF-16 text, NUL and other control
//   bytes are refused.
// Never fails otherwise: every problem is an entry in the result.
ConfigText ReadConfigKeys(std::string_view text, const ConverterConfig& base);

}  // namespace corvane
