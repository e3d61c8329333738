// What the parameter block makes of a record, field by field: which keys
// it carries, which values survive the trip to the converter and back, and
// the record as a configuration file holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "converterconfig.h"

namespace corvane {

// The keys whose values the block carries for the record's filter mode, in
// block order: the serial, bit-rate, filter-mode, conversion, frame-format,
// identifier keys, and CanAcptCode/CanAcptMask in single-filter mode or the
// four halves in dual-filter mode.
std::vector<std::string_view> CarriedKeys(const ConverterConfig& config);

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

// "2 fields differ from what was written", "1 field differs ...".
std::string DescribeDifferenceCount(std::size_t count);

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

// How a hexadecimal field sits in the block: its bytes, the bits of the
// value that reach the block for the record's frame format, and whether it
// is a mask.
struct HexGeometry {
  int bytes;
  int idBits;
  bool mask;

  // The widest value the field carries as it stands.
  std::uint32_t Widest() const { return (std::uint32_t{1} << idBits) - 1; }
};
HexGeometry GeometryOf(std::string_view key, const ConverterConfig& config);

// The entries of the list a carried integer key selects (a flag has 2); 0
// for a key that takes any value of its byte.
int CarriedListSize(std::string_view key);

}  // namespace corvane
