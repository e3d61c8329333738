#include "valuefindings.h"

#include <algorithm>

#include "btrtiming.h"
#include "configfields.h"
#include "configfilerules.h"
#include "hextext.h"
#include "printabletext.h"
#include "recordrules.h"

namespace corvane {
namespace {

// "1000 kbit/s" for the texts of a register pair, as the codec reads them.
std::string PairBitRate(std::string_view btr0, std::string_view btr1) {
  const BtrPair pair{static_cast<std::uint8_t>(ReadHexValue(btr0, 1)),
                     static_cast<std::uint8_t>(ReadHexValue(btr1, 1))};
  return FormatBitRate(DecodeBtr(pair).bitRate);
}

// A text as a finding names it: whole up to a line's worth, else its start
// and an ellipsis (a profile edited by hand can hold megabytes), its
// control characters shown.
std::string ShownText(const std::string& text) {
  constexpr std::size_t kMostShown = 40;
  return PrintableText(text, kMostShown);
}

std::string PartOf(const ConfigIssue& issue, IssuePart name) {
  const ConfigIssuePart* part = issue.Part(name);
  return part == nullptr ? std::string() : part->text;
}

}  // namespace

std::vector<RecordFinding> RecordFindings(const ConverterConfig& record) {
  ConfigText file;
  file.config = record;
  for (std::string_view key : CarriedKeys(record))
    file.given.push_back({key, static_cast<int>(file.given.size()) + 1});

  // A text the strict form refuses is read by the codec as it can; what
  // the converter gets of it is then the finding, whatever else is wrong.
  const ConverterConfig held = HeldAfterWrite(record);
  std::vector<RecordFinding> findings;
  for (const ConfigKeyLine& given : file.given) {
    if (!IsHexField(given.key)) continue;
    const int bytes = HexFieldBytes(given.key);
    const std::string& text = TextFieldOf(record, given.key);
    if (ReadStrictHexValue(text, bytes)) continue;
    const std::string heldText =
        FormatHexValue(ReadHexValue(TextFieldOf(held, given.key), bytes), bytes);
    findings.push_back(
        {given.key, HexFormIssue(given.line, given.key, ShownText(text), bytes, heldText)});
  }

  CheckGivenValues(file);
  for (ConfigIssue& issue : file.warnings) {
    const std::string_view key = issue.kind == ConfigIssueKind::PresetPairDiffers
                                     ? std::string_view("CanBaudrate")
                                     : file.given[static_cast<std::size_t>(issue.line - 1)].key;
    findings.push_back({key, std::move(issue)});
  }
  std::stable_sort(
      findings.begin(), findings.end(),
      [](const RecordFinding& a, const RecordFinding& b) { return a.issue.line < b.issue.line; });
  return findings;
}

void TakePresetPair(ConfigText& file) {
  for (ConfigIssue& issue : file.warnings) {
    if (issue.kind != ConfigIssueKind::PresetPairDiffers) continue;
    const BtrPreset* preset = BtrPresetOf(file.config.CanBaudrate);
    if (preset == nullptr) continue;
    const std::string btr0 = PartOf(issue, IssuePart::Btr0);
    const std::string btr1 = PartOf(issue, IssuePart::Btr1);
    const std::string rate = PairBitRate(btr0, btr1);
    const ConfigIssuePart* setting = issue.Part(IssuePart::Setting);
    const ConfigIssuePart baudrate =
        setting != nullptr ? *setting : ConfigIssuePart{IssuePart::Setting, {}};
    issue = ConfigIssue(issue.line, ConfigIssueKind::PresetPairReplaced,
                        {{IssuePart::Btr0, btr0},
                         {IssuePart::Btr1, btr1},
                         {IssuePart::BitRate, rate},
                         baudrate,
                         {IssuePart::PresetText, std::string(preset->text)},
                         {IssuePart::PresetBtr0, std::string(preset->btr0)},
                         {IssuePart::PresetBtr1, std::string(preset->btr1)},
                         {IssuePart::PresetBitRate, PairBitRate(preset->btr0, preset->btr1)}});
    file.config.CanBTR0 = preset->btr0;
    file.config.CanBTR1 = preset->btr1;
  }
}

}  // namespace corvane
