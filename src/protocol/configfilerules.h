// The rules a configuration file is read with, over the keys configtext.h
// reads: what a file without a BTR pair brings, which files are complete,
// and the warnings on values the converter would not take as written.
#pragma once

#include <string_view>

#include "configtext.h"
#include "converterconfig.h"

namespace corvane {

// True when the file gives every key the block carries, CanFiterMode among
// them, so that what it holds can be written as it is. CanBTR0 and CanBTR1
// count as given when a CanBaudrate preset from the file brought them.
bool IsCompleteConfig(const ConfigText& file);

// The file rules, applied once the keys are in over
// `base`: the bit-rate preset's BTR pair for a file without one, then the
// warnings on the bit-rate preset and its pair, on code and mask keys that
// the filter mode does not send, on a frame format or filter mode that the
// file switches while leaving code, mask or identifier keys to the base,
// and on each value the block cannot carry as given (a list index outside
// its list, a number wider than its byte, an identifier, code or mask wider
// than the frame format).
void ApplyConfigFileRules(ConfigText& file, const ConverterConfig& base);

// The warnings on the values the file gives, whatever the base: the
// bit-rate preset and its pair, and each value the block cannot carry as
// given. ApplyConfigFileRules runs them among the others.
void CheckGivenValues(ConfigText& file);

// Reads `text` over `base` (ReadConfigKeys) and, when every line could be
// read, applies the file rules. Never fails: every problem is an entry in
// the result.
ConfigText ParseConfigText(std::string_view text, const ConverterConfig& base);

}  // namespace corvane
