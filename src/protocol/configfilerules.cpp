/*
 * Runs the file rules once ReadConfigKeys has read a file's keys over a base record. It fills in
 * the BTR pair from a bit-rate preset the file names, then adds warnings for a pair that differs
 * from its preset, filter wholes and halves that disagree, a layout switch that keeps base texts,
 * and values the block cannot carry as written. Each check reads file.config and asks Gave and
 * LineOf which keys the file set itself and on which line. ApplyPresetPair has to run before
 * CheckPresetPair, so that the pair being checked is the one the file ends up with.
 */
#include "configfilerules.h"

#include <algorithm>
#include <optional>

#include "configfields.h"
#include "hextext.h"
#include "printabletext.h"
#include "recordrules.h"

namespace corvane {
namespace {

// Zero means dual filter and any other value means single filter; the rules below compare modes
// only through this test.
bool SingleFilter(const ConverterConfig& c) {
  return c.CanFiterMode != 0;
}

// The code, mask and identifier keys, whose meaning the frame format and
// the filter mode decide.
bool IsLayoutKey(std::string_view key) {
  // The prefixes also match the Left and Right halves, so CanID and six filter keys count as
  // layout keys.
  return key == "CanID" || key.starts_with("CanAcptCode") || key.starts_with("CanAcptMask");
}

// The value of a hexadecimal key: strictly read when the file gave it
// (nullopt when refused, the refusal is reported already), otherwise as
// the codec reads whatever the base holds.
std::optional<std::uint32_t> HexValueOf(const ConfigText& file, std::string_view key, int bytes) {
  const std::string& text = TextFieldOf(file.config, key);
  if (const auto value = ReadStrictHexValue(text, bytes)) return value;
  // A refused text the file gave yields nullopt, so callers skip it without a second report. A
  // base text falls back to the codec's lenient read instead, because a write would send that
  // value.
  if (file.Gave(key)) return std::nullopt;
  return ReadHexValue(text, bytes);
}

// "Key=Value", marked when the value is the base's.
ConfigIssuePart KeyPart(const ConfigText& file, std::string_view key,
                        IssuePart name = IssuePart::Setting) {
  std::string text = std::string(key) + "=";
  // A hexadecimal text may be the file's own, kept as written when refused.
  text += IsHexField(key) ? PrintableText(TextFieldOf(file.config, key))
                          : std::to_string(IntFieldOf(file.config, key));
  // The flag marks the value as the base's, so a message can say the file did not set it.
  return {name, text, !file.Gave(key)};
}

void Warn(ConfigText& file, int line, ConfigIssueKind kind, std::vector<ConfigIssuePart> parts) {
  file.warnings.push_back({line, kind, std::move(parts)});
}

// Works only when the file itself names a preset. A BTR key the file gave wins over the preset, so
// a file that gives only CanBTR0 gets the preset's BTR1 next to its own BTR0.
void ApplyPresetPair(ConfigText& file) {
  ConverterConfig& c = file.config;
  const BtrPreset* preset = BtrPresetOf(c.CanBaudrate);
  if (!file.Gave("CanBaudrate") || preset == nullptr) return;
  if (!file.Gave("CanBTR0")) c.CanBTR0 = preset->btr0;
  if (!file.Gave("CanBTR1")) c.CanBTR1 = preset->btr1;
}

void CheckPresetPair(ConfigText& file) {
  const ConverterConfig& c = file.config;
  // A file that touches none of the three keys does not make the pair its concern.
  if (!file.Gave("CanBaudrate") && !file.Gave("CanBTR0") && !file.Gave("CanBTR1")) return;
  const BtrPreset* preset = BtrPresetOf(c.CanBaudrate);
  if (preset == nullptr) return;
  const auto btr0 = HexValueOf(file, "CanBTR0", 1);
  const auto btr1 = HexValueOf(file, "CanBTR1", 1);
  if (!btr0 || !btr1) return;
  // The byte values are compared, not the texts, so two spellings of the same byte raise nothing.
  if (*btr0 == ReadHexValue(preset->btr0, 1) && *btr1 == ReadHexValue(preset->btr1, 1)) return;
  // The warning goes on the latest of the three lines, where the mismatch first became complete.
  const int line =
      std::max({file.LineOf("CanBTR0"), file.LineOf("CanBTR1"), file.LineOf("CanBaudrate")});
  Warn(file, line, ConfigIssueKind::PresetPairDiffers,
       {{IssuePart::Btr0, FormatHexValue(*btr0, 1)},
        {IssuePart::Btr1, FormatHexValue(*btr1, 1)},
        KeyPart(file, "CanBaudrate"),
        {IssuePart::PresetText, std::string(preset->text)},
        {IssuePart::PresetBtr0, std::string(preset->btr0)},
        {IssuePart::PresetBtr1, std::string(preset->btr1)}});
}

void CheckFilterKeys(ConfigText& file, std::string_view whole, std::string_view left,
                     std::string_view right) {
  const auto wholeValue = HexValueOf(file, whole, 4);
  const auto leftValue = HexValueOf(file, left, 2);
  const auto rightValue = HexValueOf(file, right, 2);
  if (!wholeValue || !leftValue || !rightValue) return;
  // The whole must equal the left half shifted up 16 bits and OR'd with the right half. For
  // example, left 1234 and right 5678 need whole 12345678.
  if (*wholeValue == ((*leftValue << 16) | *rightValue)) return;
  // In dual mode the whole is not sent, so the warning only concerns a whole the file gave. In
  // single mode the halves are not sent, so the warning only concerns halves the file gave.
  if (!SingleFilter(file.config)) {
    if (!file.Gave(whole)) return;
    Warn(file, file.LineOf(whole), ConfigIssueKind::WholeNotSentDiffers,
         {KeyPart(file, whole),
          KeyPart(file, left, IssuePart::Left),
          KeyPart(file, right, IssuePart::Right),
          {IssuePart::LeftKey, std::string(left)},
          {IssuePart::RightKey, std::string(right)}});
  } else {
    if (!file.Gave(left) && !file.Gave(right)) return;
    const int line = file.Gave(left) ? file.LineOf(left) : file.LineOf(right);
    Warn(file, line, ConfigIssueKind::HalvesNotSentDiffer,
         {KeyPart(file, left, IssuePart::Left),
          KeyPart(file, right, IssuePart::Right),
          {IssuePart::FilterMode, std::to_string(file.config.CanFiterMode)},
          KeyPart(file, whole),
          {IssuePart::WholeKey, std::string(whole)}});
  }
}

// A file that switches the filter mode, or the frame format of the dual
// filter's halves (11-bit identifiers or identifier bits 28 to 13), but
// leaves some code or mask keys of the new layout to the base: those texts
// were written for the other one.
void CheckLayoutSwitch(ConfigText& file, const ConverterConfig& base) {
  const ConverterConfig& c = file.config;
  // Only a change between zero and nonzero counts as a format switch, since that is what changes
  // the halves' layout.
  const bool format =
      file.Gave("CanFrameType") && (c.CanFrameType != 0) != (base.CanFrameType != 0);
  const bool mode = file.Gave("CanFiterMode") && SingleFilter(c) != SingleFilter(base);
  std::string kept;
  for (std::string_view key : CarriedKeys(c)) {
    const bool filterKey = key.starts_with("CanAcptCode") || key.starts_with("CanAcptMask");
    const bool half = HexFieldBytes(key) == 2;
    // Under a mode switch every filter key kept from the base is listed. Under a format switch
    // only the two-byte halves are listed.
    if (file.Gave(key) || !filterKey || !(mode || (format && half))) continue;
    kept +=
        (kept.empty() ? "" : ", ") + std::string(key) + "=" + PrintableText(TextFieldOf(c, key));
  }
  if (kept.empty()) return;
  // When the file switches both, the warning names the filter mode and its line.
  const std::string value = std::to_string(mode ? c.CanFiterMode : c.CanFrameType);
  Warn(file, mode ? file.LineOf("CanFiterMode") : file.LineOf("CanFrameType"),
       mode ? ConfigIssueKind::FilterModeSwitch : ConfigIssueKind::FrameTypeSwitch,
       {{IssuePart::Value, value}, {IssuePart::Kept, kept}});
}

void CheckCarriedValues(ConfigText& file) {
  const ConverterConfig& c = file.config;
  // lost holds the carried fields whose value after a write would differ from the record's value.
  const std::vector<FieldDifference> lost = CarriedFieldDifferences(c, HeldAfterWrite(c));
  const int layoutLine = std::max(file.LineOf("CanFrameType"), file.LineOf("CanFiterMode"));
  for (std::string_view key : CarriedKeys(c)) {
    // layoutLine is nonzero only when the file gave the frame type or the filter mode. A layout
    // key left to the base is then checked as well and reported on that line.
    const bool layoutChanged = IsLayoutKey(key) && layoutLine != 0;
    if (!file.Gave(key) && !layoutChanged) continue;
    const int line = file.Gave(key) ? file.LineOf(key) : layoutLine;
    const auto difference = std::find_if(lost.begin(), lost.end(),
                                         [&](const FieldDifference& d) { return d.key == key; });
    const std::string heldValue = difference == lost.end() ? std::string() : difference->held;
    if (IsHexField(key)) {
      const HexGeometry g = GeometryOf(key, c);
      if (difference == lost.end() || !HexValueOf(file, key, g.bytes)) continue;
      const std::string widest = FormatHexValue(g.Widest(), g.bytes);
      std::vector<ConfigIssuePart> parts{
          KeyPart(file, key),
          {IssuePart::FrameType, std::to_string(c.CanFrameType != 0 ? 1 : 0)},
          {IssuePart::IdentifierBits, std::to_string(g.idBits)},
          {IssuePart::Held, heldValue},
          {IssuePart::Widest, widest}};
      if (g.mask) parts.push_back({IssuePart::AllBits, FormatHexValue(~0u, g.bytes)});
      Warn(file, line,
           g.mask ? ConfigIssueKind::MaskAboveIdentifier : ConfigIssueKind::WiderThanIdentifier,
           std::move(parts));
      continue;
    }
    const int listSize = CarriedListSize(key);
    const std::int32_t value = IntFieldOf(file.config, key);
    // An index outside its list is reported even when the held value matches. Only fields with a
    // list, where listSize is above zero, get this test.
    if (listSize > 0 && (value < 0 || value >= listSize)) {
      Warn(file, line, ConfigIssueKind::OutsideList,
           {KeyPart(file, key),
            {IssuePart::LastIndex, std::to_string(listSize - 1)},
            {IssuePart::Held, heldValue}});
    } else if (difference != lost.end()) {
      Warn(file, line, ConfigIssueKind::WiderThanByte,
           {KeyPart(file, key), {IssuePart::Held, heldValue}});
    }
  }
}

}  // namespace

bool IsCompleteConfig(const ConfigText& file) {
  // Without CanFiterMode the file is never complete, whatever the carried keys turn out to be.
  if (!file.Gave("CanFiterMode")) return false;
  const bool presetPair =
      file.Gave("CanBaudrate") && BtrPresetOf(file.config.CanBaudrate) != nullptr;
  const std::vector<std::string_view> keys = CarriedKeys(file.config);
  return std::all_of(keys.begin(), keys.end(), [&](std::string_view key) {
    return file.Gave(key) || (presetPair && (key == "CanBTR0" || key == "CanBTR1"));
  });
}

// The preset pair goes in first so that every later check sees the pair a write would send.
void ApplyConfigFileRules(ConfigText& file, const ConverterConfig& base) {
  ApplyPresetPair(file);
  CheckPresetPair(file);
  CheckFilterKeys(file, "CanAcptCode", "CanAcptCodeLeft", "CanAcptCodeRight");
  CheckFilterKeys(file, "CanAcptMask", "CanAcptMaskLeft", "CanAcptMaskRight");
  CheckLayoutSwitch(file, base);
  CheckCarriedValues(file);
}

// The filter and layout checks are left out here because their verdicts depend on the base.
void CheckGivenValues(ConfigText& file) {
  CheckPresetPair(file);
  CheckCarriedValues(file);
}

ConfigText ParseConfigText(std::string_view text, const ConverterConfig& base) {
  ConfigText file = ReadConfigKeys(text, base);
  // An unreadable file keeps only its reading errors; no rule adds warnings to it.
  if (file.readable) ApplyConfigFileRules(file, base);
  return file;
}

}  // namespace corvane
