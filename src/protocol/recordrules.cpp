/*
 * kCarriedFields lists the block's keys in block order, each with its list size and the filter
 * mode that sends it, and CarriedKeys filters it by a record's mode. HeldAfterWrite runs a record
 * through the block codec. CarriedFieldDifferences compares that result with the record, using
 * GeometryOf and SameHex for hexadecimal texts. AlignUnusedFilterTexts and RecordForFile rewrite
 * the texts into the form that round trip yields.
 */
#include "recordrules.h"

#include <algorithm>

#include "configfields.h"
#include "hextext.h"
#include "parameterblock.h"

namespace corvane {
namespace {

// Any marks a key the block carries in both filter modes.
enum class Filter { Any, Single, Dual };

struct CarriedField {
  std::string_view key;
  int listSize;  // entries of its list (a flag has 2); 0: any value of its byte or text
  Filter filter = Filter::Any;
};

// In block order; the code and mask keys of the filter mode in use.
constexpr CarriedField kCarriedFields[] = {
    {"SerialBaudrate", kSerialBaudrateCount},
    {"SerialParity", 4},
    {"CanBaudrate", static_cast<int>(CanBtrPresets.size())},
    {"CanBTR0", 0},
    {"CanBTR1", 0},
    {"CanFiterMode", 2},
    {"CanAcptCode", 0, Filter::Single},
    {"CanAcptCodeRight", 0, Filter::Dual},
    {"CanAcptCodeLeft", 0, Filter::Dual},
    {"CanAcptMask", 0, Filter::Single},
    {"CanAcptMaskRight", 0, Filter::Dual},
    {"CanAcptMaskLeft", 0, Filter::Dual},
    {"TranMode", 3},
    {"TranDir", 3},
    {"TranSpace", 0},
    {"TranInfo", 2},
    {"TranID", 2},
    {"CanFrameType", 2},
    {"CanID", 0},
    {"TranLength", 0},
    {"TranIdBase", 0},
};

// The key must be one of kCarriedFields, since the find_if result is dereferenced without a check
// against end.
const CarriedField& CarriedFieldOf(std::string_view key) {
  return *std::find_if(std::begin(kCarriedFields), std::end(kCarriedFields),
                       [&](const CarriedField& f) { return f.key == key; });
}

// Any nonzero mode counts as single filter, not only 1.
bool SingleFilter(const ConverterConfig& c) {
  return c.CanFiterMode != 0;
}

std::uint32_t LowBits(int bits) {
  return (std::uint32_t{1} << bits) - 1;
}

// With a standard four-byte mask (idBits 11), an intended FFFFFFFF has 0x1FFFFF above bit 11,
// which equals LowBits(21). Its low bits 0x7FF then must equal the held value exactly.
bool SameHex(std::uint32_t intended, std::uint32_t held, const HexGeometry& g) {
  if (intended == held) return true;
  const int width = 8 * g.bytes;
  // Codes, identifiers and masks whose identifier fills the width only match when equal.
  if (!g.mask || g.idBits >= width) return false;
  // A mask whose bits above the identifier are all set leaves nothing more
  // uncompared than the mask of its low bits.
  return (intended >> g.idBits) == LowBits(width - g.idBits) &&
         (intended & LowBits(g.idBits)) == held;
}

}  // namespace

HexGeometry GeometryOf(std::string_view key, const ConverterConfig& c) {
  const bool extended = c.CanFrameType != 0;
  const bool mask = key.starts_with("CanAcptMask");
  // One-byte fields are plain bytes. Two-byte halves carry 11 bits for standard frames or 16 for
  // extended ones, and four-byte values carry 11 or 29.
  switch (HexFieldBytes(key)) {
    case 1:
      return {1, 8, false};
    case 2:
      return {2, extended ? 16 : 11, mask};
    default:
      return {4, extended ? 29 : 11, mask};
  }
}

int CarriedListSize(std::string_view key) {
  return CarriedFieldOf(key).listSize;
}

std::vector<std::string_view> CarriedKeys(const ConverterConfig& config) {
  const Filter mode = SingleFilter(config) ? Filter::Single : Filter::Dual;
  std::vector<std::string_view> keys;
  for (const CarriedField& field : kCarriedFields)
    if (field.filter == Filter::Any || field.filter == mode) keys.push_back(field.key);
  return keys;
}

ConverterConfig HeldAfterWrite(const ConverterConfig& config) {
  ConverterConfig held = config;
  // Decoding over a copy keeps every field the block lacks, so only carried fields can differ from
  // `config`.
  DecodeParameterBlock(EncodeParameterBlock(config), held);
  return held;
}

std::vector<FieldDifference> CarriedFieldDifferences(const ConverterConfig& intended,
                                                     const ConverterConfig& held) {
  std::vector<FieldDifference> differences;
  // The intended record's filter mode decides whether the whole values or the halves are compared.
  for (std::string_view key : CarriedKeys(intended)) {
    if (!IsHexField(key)) {
      const std::int32_t a = IntFieldOf(intended, key);
      const std::int32_t b = IntFieldOf(held, key);
      if (a != b) differences.push_back({key, std::to_string(a), std::to_string(b)});
      continue;
    }
    const HexGeometry g = GeometryOf(key, intended);
    const std::string& text = TextFieldOf(intended, key);
    // When the strict form refuses the text, the codec's lenient reading is compared instead,
    // which is the value the converter gets.
    const std::uint32_t a = ReadStrictHexValue(text, g.bytes).value_or(ReadHexValue(text, g.bytes));
    const std::uint32_t b = ReadHexValue(TextFieldOf(held, key), g.bytes);
    if (!SameHex(a, b, g))
      differences.push_back({key, FormatHexValue(a, g.bytes), FormatHexValue(b, g.bytes)});
  }
  return differences;
}

std::string DescribeDifference(const FieldDifference& d) {
  return std::string(d.key) + ": wrote " + d.intended + ", converter holds " + d.held;
}

std::string DescribeDifferenceCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " field differs" : " fields differ") +
         " from what was written";
}

void AlignUnusedFilterTexts(ConverterConfig& c) {
  // Dual mode joins each pair: a left of 0x1234 and a right of 0x5678 give 0x12345678.
  if (!SingleFilter(c)) {
    const auto join = [](const std::string& left, const std::string& right) {
      return FormatHexValue((ReadHexValue(left, 2) << 16) | ReadHexValue(right, 2), 4);
    };
    c.CanAcptCode = join(c.CanAcptCodeLeft, c.CanAcptCodeRight);
    c.CanAcptMask = join(c.CanAcptMaskLeft, c.CanAcptMaskRight);
    return;
  }
  const auto split = [](const std::string& whole, std::string& left, std::string& right) {
    const std::uint32_t value = ReadHexValue(whole, 4);
    left = FormatHexValue(value >> 16, 2);
    right = FormatHexValue(value & 0xFFFF, 2);
  };
  split(c.CanAcptCode, c.CanAcptCodeLeft, c.CanAcptCodeRight);
  split(c.CanAcptMask, c.CanAcptMaskLeft, c.CanAcptMaskRight);
}

ConverterConfig RecordForFile(ConverterConfig config) {
  for (const ConfigField& field : kConfigFields) {
    // Each text member of the record is handled as a hexadecimal field of HexFieldBytes bytes.
    if (const auto* text = std::get_if<std::string ConverterConfig::*>(&field.member)) {
      const int bytes = HexFieldBytes(field.key);
      config.** text = FormatHexValue(ReadHexValue(config.**text, bytes), bytes);
    }
  }
  // Aligning comes after the rewrite, so the keys the mode does not send are derived from texts
  // already in written form.
  AlignUnusedFilterTexts(config);
  return config;
}

}  // namespace corvane
