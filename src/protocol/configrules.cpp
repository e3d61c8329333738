/*
 * Decides which record fields the parameter block carries, and checks a parsed configuration file
 * against what that block can hold. kCarriedFields lists the carried keys in block order, with
 * their list sizes and the filter mode that sends them, and CarriedKeys picks from it by the
 * record's CanFiterMode. HeldAfterWrite round-trips a record through EncodeParameterBlock and
 * DecodeParameterBlock, and CarriedFieldDifferences compares the two records key by key;
 * CheckCarriedValues uses that comparison to warn on values that would not survive.
 * ApplyConfigFileRules first fills a preset's BTR pair and then runs the checks, each of which
 * only appends warnings to the file.
 */
#include "configrules.h"

#include <algorithm>
#include <optional>

#include "configfields.h"
#include "hextext.h"
#include "parameterblock.h"

namespace corvane {
namespace {

// Which filter mode sends a carried key: Any for keys sent in both modes, Single when CanFiterMode
// is nonzero, Dual when it is 0.
enum class Filter { Any, Single, Dual };

struct CarriedField {
  std::string_view key;
  int listSize;  // entries of its list (a flag has 2); 0: any value of its byte or text
  // Left at Any except on code and mask keys, which only one mode sends.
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

// Assumes `key` is in kCarriedFields; the callers pass keys taken from CarriedKeys, which yields
// only entries of the table.
const CarriedField& CarriedFieldOf(std::string_view key) {
  return *std::find_if(std::begin(kCarriedFields), std::end(kCarriedFields),
                       [&](const CarriedField& f) { return f.key == key; });
}

// Any nonzero CanFiterMode means single-filter mode, so 2 reads as single too; only 0 means dual.
bool SingleFilter(const ConverterConfig& c) {
  return c.CanFiterMode != 0;
}

// How a hexadecimal field sits in the block.
struct HexGeometry {
  int bytes;
  int idBits;  // the bits of the value that reach the block
  bool mask;
};

// One-byte texts take all 8 bits and are never masks. The two-byte halves carry 11 bits of a
// standard identifier or 16 of an extended one. Every other width is treated as four bytes of 11
// or 29 bits. Any nonzero CanFrameType counts as extended.
HexGeometry GeometryOf(std::string_view key, const ConverterConfig& c) {
  const bool extended = c.CanFrameType != 0;
  const bool mask = key.starts_with("CanAcptMask");
  switch (HexFieldBytes(key)) {
    case 1:
      return {1, 8, false};
    case 2:
      return {2, extended ? 16 : 11, mask};
    default:
      return {4, extended ? 29 : 11, mask};
  }
}

// The code, mask and identifier keys, whose meaning the frame format and
// the filter mode decide.
bool IsLayoutKey(std::string_view key) {
  return key == "CanID" || key.starts_with("CanAcptCode") || key.starts_with("CanAcptMask");
}

// Requires 0 <= bits < 32; the callers only pass identifier widths or the gap up to the field
// width, values between 3 and 29. Example: LowBits(11) = 0x7FF.
std::uint32_t LowBits(int bits) {
  return (std::uint32_t{1} << bits) - 1;
}

// Equal values always match; otherwise only a mask wider than its identifier bits can match.
// Example, a four-byte standard-frame mask: intended 0xFFFFFFFF gives 0xFFFFFFFF >> 11 = 0x1FFFFF
// = LowBits(21), and its low 11 bits 0x7FF match a held 0x7FF.
bool SameHex(std::uint32_t intended, std::uint32_t held, const HexGeometry& g) {
  if (intended == held) return true;
  const int width = 8 * g.bytes;
  if (!g.mask || g.idBits >= width) return false;
  // A mask whose bits above the identifier are all set leaves nothing more
  // uncompared than the mask of its low bits.
  return (intended >> g.idBits) == LowBits(width - g.idBits) &&
         (intended & LowBits(g.idBits)) == held;
}

// The key must name an int32 field of kConfigFields; for a text field std::get throws
// std::bad_variant_access.
std::int32_t IntField(const ConverterConfig& c, std::string_view key) {
  return c.*std::get<std::int32_t ConverterConfig::*>(FindConfigField(key)->member);
}

// The key must name a text field of kConfigFields.
const std::string& TextField(const ConverterConfig& c, std::string_view key) {
  return c.*std::get<std::string ConverterConfig::*>(FindConfigField(key)->member);
}

bool IsTextField(std::string_view key) {
  return std::holds_alternative<std::string ConverterConfig::*>(FindConfigField(key)->member);
}

// The value of a hexadecimal key: strictly read when the file gave it
// (nullopt when refused, the refusal is reported already), otherwise as
// the codec reads whatever the base holds.
std::optional<std::uint32_t> HexValueOf(const ConfigText& file, std::string_view key, int bytes) {
  // A strict read succeeds for a well-formed text, whether given or from the base. A given text
  // that fails it was already reported by the parser, so nullopt lets the checks skip it. A base
  // text that fails is read leniently, as the codec would send it.
  const std::string& text = TextField(file.config, key);
  if (const auto value = ReadStrictHexValue(text, bytes)) return value;
  if (file.Gave(key)) return std::nullopt;
  return ReadHexValue(text, bytes);
}

// "Key=Value", marked when the value is the base's.
ConfigIssuePart KeyPart(const ConfigText& file, std::string_view key) {
  // The flag is true for a value from the base, which the message marks. Integers are printed in
  // decimal and texts as stored.
  std::string text = std::string(key) + "=";
  text +=
      IsTextField(key) ? TextField(file.config, key) : std::to_string(IntField(file.config, key));
  return {text, !file.Gave(key)};
}

std::string KeyText(const ConfigText& file, std::string_view key) {
  return PartText(KeyPart(file, key));
}

void Warn(ConfigText& file, int line, std::string message, std::string expected,
          ConfigIssueKind kind, std::vector<ConfigIssuePart> parts) {
  file.warnings.push_back({line, std::move(message), std::move(expected), kind, std::move(parts)});
}

// Only a CanBaudrate the file gave, naming a preset, fills the pair, and only the halves the file
// left out. A BTR value written in the file wins, and CheckPresetPair then warns if it differs.
void ApplyPresetPair(ConfigText& file) {
  ConverterConfig& c = file.config;
  const BtrPreset* preset = BtrPresetOf(c.CanBaudrate);
  if (!file.Gave("CanBaudrate") || preset == nullptr) return;
  if (!file.Gave("CanBTR0")) c.CanBTR0 = preset->btr0;
  if (!file.Gave("CanBTR1")) c.CanBTR1 = preset->btr1;
}

// Runs when the file gave any of the three keys. A non-preset CanBaudrate has no pair to compare
// against, and a refused BTR text was reported already. Values are compared as read, so texts of
// the same bytes spaced differently raise nothing.
void CheckPresetPair(ConfigText& file) {
  const ConverterConfig& c = file.config;
  if (!file.Gave("CanBaudrate") && !file.Gave("CanBTR0") && !file.Gave("CanBTR1")) return;
  const BtrPreset* preset = BtrPresetOf(c.CanBaudrate);
  if (preset == nullptr) return;
  const auto btr0 = HexValueOf(file, "CanBTR0", 1);
  const auto btr1 = HexValueOf(file, "CanBTR1", 1);
  if (!btr0 || !btr1) return;
  if (*btr0 == ReadHexValue(preset->btr0, 1) && *btr1 == ReadHexValue(preset->btr1, 1)) return;
  // LineOf gives 0 for a key not in the file, so the maximum is the last line among those given.
  const int line =
      std::max({file.LineOf("CanBTR0"), file.LineOf("CanBTR1"), file.LineOf("CanBaudrate")});
  const std::string btr0Text = FormatHexValue(*btr0, 1);
  const std::string btr1Text = FormatHexValue(*btr1, 1);
  Warn(file, line,
       "CanBTR0=" + btr0Text + " and CanBTR1=" + btr1Text + " are not the pair of " +
           KeyText(file, "CanBaudrate") + ", the preset " + std::string(preset->text) + " (" +
           std::string(preset->btr0) + " " + std::string(preset->btr1) +
           "); both are sent as they stand",
       "CanBaudrate=0 (Custom) with a pair of your own, or the preset's pair",
       ConfigIssueKind::PresetPairDiffers,
       {{btr0Text},
        {btr1Text},
        KeyPart(file, "CanBaudrate"),
        {std::string(preset->text)},
        {std::string(preset->btr0)},
        {std::string(preset->btr1)}});
}

// The whole value must equal the left half in the upper 16 bits and the right half in the lower
// 16: left 0x1234 and right 0x5678 agree only with 0x12345678. The warning is about the side the
// filter mode does not send, and only when the file wrote that side.
void CheckFilterKeys(ConfigText& file, std::string_view whole, std::string_view left,
                     std::string_view right) {
  const auto wholeValue = HexValueOf(file, whole, 4);
  const auto leftValue = HexValueOf(file, left, 2);
  const auto rightValue = HexValueOf(file, right, 2);
  if (!wholeValue || !leftValue || !rightValue) return;
  if (*wholeValue == ((*leftValue << 16) | *rightValue)) return;
  const std::string halves = KeyText(file, left) + " and " + KeyText(file, right);
  // Dual-filter mode sends the halves, so a disagreeing whole value is reported only when the file
  // gave it, at its line.
  if (!SingleFilter(file.config)) {
    if (!file.Gave(whole)) return;
    Warn(file, file.LineOf(whole),
         KeyText(file, whole) + " is not sent in dual-filter mode (CanFiterMode=0) and differs " +
             "from the halves the converter gets, " + halves,
         std::string(left) + " and " + std::string(right) + ", or CanFiterMode=1 for one filter",
         ConfigIssueKind::WholeNotSentDiffers,
         {KeyPart(file, whole), KeyPart(file, left), KeyPart(file, right), {std::string(left)},
          {std::string(right)}});
  } else {
    // Single-filter mode sends the whole value. The warning sits at the left half's line when the
    // file gave it, else at the right half's.
    if (!file.Gave(left) && !file.Gave(right)) return;
    const int line = file.Gave(left) ? file.LineOf(left) : file.LineOf(right);
    const std::string mode = std::to_string(file.config.CanFiterMode);
    Warn(file, line,
         halves + " are not sent in single-filter mode (CanFiterMode=" + mode +
             ") and differ from " + KeyText(file, whole) + ", which the converter gets",
         std::string(whole) + ", or CanFiterMode=0 for two filters",
         ConfigIssueKind::HalvesNotSentDiffer,
         {KeyPart(file, left), KeyPart(file, right), {mode}, KeyPart(file, whole),
          {std::string(whole)}});
  }
}

// A file that switches the filter mode, or the frame format of the dual
// filter's halves (11-bit identifiers or identifier bits 28 to 13), but
// leaves some code or mask keys of the new layout to the base: those texts
// were written for the other one.
void CheckLayoutSwitch(ConfigText& file, const ConverterConfig& base) {
  // A switch counts only when the file gave the key and its zero/nonzero reading differs from the
  // base's, so CanFrameType=2 over a base of 1 is no switch.
  const ConverterConfig& c = file.config;
  const bool format =
      file.Gave("CanFrameType") && (c.CanFrameType != 0) != (base.CanFrameType != 0);
  const bool mode = file.Gave("CanFiterMode") && SingleFilter(c) != SingleFilter(base);
  std::string kept;
  // CarriedKeys of the new record yields the new layout's code and mask keys. A mode switch flags
  // each one the file left out. A frame-format switch alone flags only the two-byte halves, so in
  // single-filter mode it flags nothing.
  for (std::string_view key : CarriedKeys(c)) {
    const bool filterKey = key.starts_with("CanAcptCode") || key.starts_with("CanAcptMask");
    const bool half = HexFieldBytes(key) == 2;
    if (file.Gave(key) || !filterKey || !(mode || (format && half))) continue;
    kept += (kept.empty() ? "" : ", ") + std::string(key) + "=" + TextField(c, key);
  }
  if (kept.empty()) return;
  std::string change;
  std::string value;
  // When both change, the mode switch is the one described, at its line.
  if (mode) {
    value = std::to_string(c.CanFiterMode);
    change = "CanFiterMode=" + value + " switches to " + (SingleFilter(c) ? "single" : "dual") +
             "-filter mode";
  } else {
    value = std::to_string(c.CanFrameType);
    change = "CanFrameType=" + value + " switches the halves to " +
             (c.CanFrameType != 0 ? "identifier bits 28 to 13" : "11-bit identifiers");
  }
  Warn(file, mode ? file.LineOf("CanFiterMode") : file.LineOf("CanFrameType"),
       change + ", but the file leaves " + kept + " as they were, written for the other layout",
       "the code and mask keys of the new layout in the file",
       mode ? ConfigIssueKind::FilterModeSwitch : ConfigIssueKind::FrameTypeSwitch,
       {{value}, {kept}});
}

std::string IdentifierKind(const ConverterConfig& c, const HexGeometry& g) {
  return std::string(c.CanFrameType != 0 ? "an extended" : "a standard") + "-frame identifier (" +
         std::to_string(g.idBits) + " bits)";
}

void CheckCarriedValues(ConfigText& file) {
  const ConverterConfig& c = file.config;
  // Holds each carried key whose value the encode/decode round trip changes; an entry's held text
  // is what the converter would keep.
  const std::vector<FieldDifference> lost = CarriedFieldDifferences(c, HeldAfterWrite(c));
  // Zero when the file gave neither layout key. Otherwise it is the later of their lines, where
  // findings on layout keys the file left to the base are placed.
  const int layoutLine = std::max(file.LineOf("CanFrameType"), file.LineOf("CanFiterMode"));
  for (std::string_view key : CarriedKeys(c)) {
    const bool layoutChanged = IsLayoutKey(key) && layoutLine != 0;
    if (!file.Gave(key) && !layoutChanged) continue;
    const int line = file.Gave(key) ? file.LineOf(key) : layoutLine;
    const auto difference = std::find_if(lost.begin(), lost.end(),
                                         [&](const FieldDifference& d) { return d.key == key; });
    // Empty when the key survives the round trip, and then no "will hold" clause is added.
    const std::string heldValue = difference == lost.end() ? std::string() : difference->held;
    const std::string held = heldValue.empty() ? std::string() : "; the converter will hold " + heldValue;
    if (IsTextField(key)) {
      const HexGeometry g = GeometryOf(key, c);
      // A hexadecimal key is warned about only when the round trip changes it and its text is
      // readable; a refused text was reported by the parser already.
      if (difference == lost.end() || !HexValueOf(file, key, g.bytes)) continue;
      // widest is the largest value the identifier width allows, 0x7FF for an 11-bit identifier.
      // all sets every bit of the field, the other mask form that SameHex accepts.
      const std::string widest = FormatHexValue(LowBits(g.idBits), g.bytes);
      const std::string all = FormatHexValue(~0u, g.bytes);
      std::vector<ConfigIssuePart> parts{KeyPart(file, key),
                                         {std::to_string(c.CanFrameType != 0 ? 1 : 0)},
                                         {std::to_string(g.idBits)},
                                         {heldValue},
                                         {widest}};
      if (g.mask) parts.push_back({all});
      Warn(file, line,
           KeyText(file, key) + (g.mask ? " sets mask bits above " : " is wider than ") +
               IdentifierKind(c, g) + held,
           "at most " + widest + (g.mask ? ", or all bits set (" + all + ")" : ""),
           g.mask ? ConfigIssueKind::MaskAboveIdentifier : ConfigIssueKind::WiderThanIdentifier,
           std::move(parts));
      continue;
    }
    const int listSize = CarriedFieldOf(key).listSize;
    const std::int32_t value = IntField(file.config, key);
    // List indices are checked on their own, even where the round trip keeps the value: TranMode=3
    // with a list of 3 is outside 0 to 2. An integer inside its list, or without a list, is warned
    // about only when the round trip changes it, as with TranSpace=300 held as 44.
    if (listSize > 0 && (value < 0 || value >= listSize)) {
      const std::string last = std::to_string(listSize - 1);
      const std::string range = "0 to " + last;
      Warn(file, line, KeyText(file, key) + " is outside its list (" + range + ")" + held, range,
           ConfigIssueKind::OutsideList, {KeyPart(file, key), {last}, {heldValue}});
    } else if (difference != lost.end()) {
      Warn(file, line, KeyText(file, key) + " does not fit its byte" + held, "0 to 255",
           ConfigIssueKind::WiderThanByte, {KeyPart(file, key), {heldValue}});
    }
  }
}

}  // namespace

std::vector<std::string_view> CarriedKeys(const ConverterConfig& config) {
  // Table order is kept, so the keys come in block order, with the mode's code and mask keys in
  // their table places.
  const Filter mode = SingleFilter(config) ? Filter::Single : Filter::Dual;
  std::vector<std::string_view> keys;
  for (const CarriedField& field : kCarriedFields)
    if (field.filter == Filter::Any || field.filter == mode) keys.push_back(field.key);
  return keys;
}

bool IsCompleteConfig(const ConfigText& file) {
  // Without CanFiterMode the set of carried keys is itself unknown, so such a file is never
  // complete.
  if (!file.Gave("CanFiterMode")) return false;
  // Mirrors ApplyPresetPair: a given preset CanBaudrate supplies whichever BTR halves the file
  // left out.
  const bool presetPair =
      file.Gave("CanBaudrate") && BtrPresetOf(file.config.CanBaudrate) != nullptr;
  const std::vector<std::string_view> keys = CarriedKeys(file.config);
  return std::all_of(keys.begin(), keys.end(), [&](std::string_view key) {
    return file.Gave(key) || (presetPair && (key == "CanBTR0" || key == "CanBTR1"));
  });
}

ConverterConfig HeldAfterWrite(const ConverterConfig& config) {
  // Decoding over a copy leaves every field that DecodeParameterBlock does not set as it is in
  // `config`.
  ConverterConfig held = config;
  DecodeParameterBlock(EncodeParameterBlock(config), held);
  return held;
}

std::vector<FieldDifference> CarriedFieldDifferences(const ConverterConfig& intended,
                                                     const ConverterConfig& held) {
  std::vector<FieldDifference> differences;
  for (std::string_view key : CarriedKeys(intended)) {
    if (!IsTextField(key)) {
      const std::int32_t a = IntField(intended, key);
      const std::int32_t b = IntField(held, key);
      if (a != b) differences.push_back({key, std::to_string(a), std::to_string(b)});
      continue;
    }
    // The geometry follows `intended`, so both sides are read at the intended record's widths and
    // frame format.
    const HexGeometry g = GeometryOf(key, intended);
    const std::string& text = TextField(intended, key);
    // The intended text is read strictly when it can be, else leniently as the codec would; the
    // held text comes from decoding and is read leniently.
    const std::uint32_t a = ReadStrictHexValue(text, g.bytes).value_or(ReadHexValue(text, g.bytes));
    const std::uint32_t b = ReadHexValue(TextField(held, key), g.bytes);
    if (!SameHex(a, b, g))
      differences.push_back({key, FormatHexValue(a, g.bytes), FormatHexValue(b, g.bytes)});
  }
  return differences;
}

std::string DescribeDifference(const FieldDifference& d) {
  return std::string(d.key) + ": wrote " + d.intended + ", converter holds " + d.held;
}

void AlignUnusedFilterTexts(ConverterConfig& c) {
  // Dual filter: the whole values are rebuilt from the halves, left in the upper 16 bits, so left
  // 0x1234 and right 0x5678 give 0x12345678.
  if (!SingleFilter(c)) {
    const auto join = [](const std::string& left, const std::string& right) {
      return FormatHexValue((ReadHexValue(left, 2) << 16) | ReadHexValue(right, 2), 4);
    };
    c.CanAcptCode = join(c.CanAcptCodeLeft, c.CanAcptCodeRight);
    c.CanAcptMask = join(c.CanAcptMaskLeft, c.CanAcptMaskRight);
    return;
  }
  // Single filter: each whole value is split, its upper 16 bits to the left half and its lower 16
  // to the right, the reverse of the join.
  const auto split = [](const std::string& whole, std::string& left, std::string& right) {
    const std::uint32_t value = ReadHexValue(whole, 4);
    left = FormatHexValue(value >> 16, 2);
    right = FormatHexValue(value & 0xFFFF, 2);
  };
  split(c.CanAcptCode, c.CanAcptCodeLeft, c.CanAcptCodeRight);
  split(c.CanAcptMask, c.CanAcptMaskLeft, c.CanAcptMaskRight);
}

ConverterConfig RecordForFile(ConverterConfig config) {
  // Every hexadecimal text, whether sent or not, is rewritten as the bytes a lenient read gives,
  // so texts the strict reader would refuse come out in a form it accepts.
  for (const ConfigField& field : kConfigFields) {
    if (const auto* text = std::get_if<std::string ConverterConfig::*>(&field.member)) {
      const int bytes = HexFieldBytes(field.key);
      config.**text = FormatHexValue(ReadHexValue(config.**text, bytes), bytes);
    }
  }
  // Aligning after the rewrite derives the unsent keys from the rewritten texts.
  AlignUnusedFilterTexts(config);
  return config;
}

void ApplyConfigFileRules(ConfigText& file, const ConverterConfig& base) {
  // The pair is filled before the checks, so a preset's own pair passes CheckPresetPair and the
  // round trip in CheckCarriedValues sees the values that will be sent.
  ApplyPresetPair(file);
  CheckPresetPair(file);
  CheckFilterKeys(file, "CanAcptCode", "CanAcptCodeLeft", "CanAcptCodeRight");
  CheckFilterKeys(file, "CanAcptMask", "CanAcptMaskLeft", "CanAcptMaskRight");
  // `base` is the record the file's keys were read over, which tells a switch from a value the
  // file only repeats.
  CheckLayoutSwitch(file, base);
  CheckCarriedValues(file);
}

}  // namespace corvane
