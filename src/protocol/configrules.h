// What the parameter block makes of a record, field by field: which keys
// it carries, whether a file gives all of them, which values survive the
// trip to the converter and back, and the rules a configuration file is
// read with.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "configtext.h"
#include "converterconfig.h"

namespace corvane {

// The keys whose values the block carries for the record's filter mode, in
// block order: the serial, bit-rate, filter-mode, conversion, frame-format,
// identifier keys, and CanAcptCode/CanAcptMask in single-filter mode or the
// four halves in dual-filter mode.
std::vector<std::string_view> CarriedKeys(const ConverterConfig& config);

// True when the file gives every key the block carries, CanFiterMode among
// them, so that what it holds can be written as it is. CanBTR0 and CanBTR1
// count as given when a CanBaudrate preset from the file brought them.
bool IsCompleteConfig(const ConfigText& file);

// What a converter holds after `config` has been written to it: the record
// encoded into a block and decoded again over itself.
ConverterConfig HeldAfterWrite(const ConverterConfig& config);

struct FieldDifference {
  std::string_view key;
  std::string intended;  // "300", "00 00 08 00"
  std::string held;      // "44", "00 00 00 00"
};

// The carried fields (CarriedKeys of `intended`) whose values differ
// between the two records, in block order. Integers are compared as
// numbers, hexadecimal texts as the values the codec reads from them. Mask
// bits above the identifier's width are all set or all clear in a mask
// that means no more than its width ("FF FF FF FF" for standard frames): it
// counts as equal to the mask of its low bits.
std::vector<FieldDifference> CarriedFieldDifferences(const ConverterConfig& intended,
                                                     const ConverterConfig& held);

// "TranSpace: wrote 300, converter holds 44".
std::string DescribeDifference(const FieldDifference& difference);

// Sets the code and mask keys that the filter mode does not send from those
// it sends: in single-filter mode the halves from the whole values (left
// half the upper two bytes), in dual-filter mode the whole values from the
// halves (as decoding a dual-filter block does). A record read from a
// converter then reads back the same way in either mode, and nothing in it
// contradicts what the converter holds.
void AlignUnusedFilterTexts(ConverterConfig& config);

// The record as a configuration file holds it, the way `read` prints a
// converter's: each hexadecimal text as the bytes the codec reads from it,
// in the written form ("123" becomes "12 03 00 00"), then
// AlignUnusedFilterTexts. It encodes to the same block as `config`, and its
// file reads back strictly, without a warning about the filter keys.
ConverterConfig RecordForFile(ConverterConfig config);

// The file rules that ParseConfigText applies once the keys are in over
// `base`: the bit-rate preset's BTR pair for a file without one, then the
// warnings on the bit-rate preset and its pair, on code and mask keys that
// the filter mode does not send, on a frame format or filter mode that the
// file switches while leaving code, mask or identifier keys to the base,
// and on each value the block cannot carry as given (a list index outside
// its list, a number wider than its byte, an identifier, code or mask wider
// than the frame format).
void ApplyConfigFileRules(ConfigText& file, const ConverterConfig& base);

}  // namespace corvane
