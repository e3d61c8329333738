/*
 * Checks what RecordFindings reports about a record and how TakePresetPair settles a configuration
 * file whose bit-timing pair disagrees with its preset. Each RecordCase changes the factory record
 * and lists every expected finding as "key: message; expected …" in block order. A record with no
 * findings is also compared with HeldAfterWrite, so an empty list means every carried field
 * survives a write as shown. The preset-pair test parses file text over a base record, then checks
 * the replaced pair and the warnings TakePresetPair leaves.
 */
#include "valuefindings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "configfilerules.h"
#include "configtext.h"
#include "recordrules.h"

namespace corvane {
namespace {

// A record and the findings on it, each as "key: message".
struct RecordCase {
  const char* name;
  // Applied to a fresh factory record, so each case lists only what its change causes.
  std::function<void(ConverterConfig&)> change;  // from the factory record
  std::vector<std::string> findings;
};

class RecordFindingsTest : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordFindingsTest, OneFindingPerFieldInBlockOrder) {
  ConverterConfig record = FactoryConfig(Build::English);
  GetParam().change(record);
  std::vector<std::string> found;
  for (const RecordFinding& f : RecordFindings(record)) {
    // The "; expected" part appears only when the issue names an expected value.
    found.push_back(std::string(f.key) + ": " + f.issue.message +
                    (f.issue.expected.empty() ? "" : "; expected " + f.issue.expected));
  }
  // Order matters: findings follow the block's bytes, so a right half at bytes 8 and 9 is reported
  // before its left half.
  EXPECT_EQ(found, GetParam().findings);
  // A finding is exactly a field the converter would hold otherwise than
  // shown, or a text the codec reads its own way, or a preset with another
  // pair.
  if (GetParam().findings.empty())
    EXPECT_TRUE(CarriedFieldDifferences(record, HeldAfterWrite(record)).empty());
}

// Worked examples: 300 goes out as 300 - 256 = 44; standard-format half 46 0F keeps 0x460F & 0x7FF
// = 06 0F; fifty sevens read as 77 77 77 77, and the factory standard format keeps 00 00 07 77,
// while the message quotes only the first forty characters.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordFindingsTest,
    testing::Values(
        RecordCase{"Factory", [](ConverterConfig&) {}, {}},
        // Typed in either case, with one-digit bytes: the codec reads them as
        // written.
        RecordCase{"LooseButWhole",
                   [](ConverterConfig& c) {
                     c.CanID = "0 0 7 ff";
                     c.CanAcptMask = "ff ff ff ff";
                   },
                   {}},
        RecordCase{"NumbersBeyondTheirByte",
                   [](ConverterConfig& c) {
                     // Both values exceed one byte, so each keeps only its low 8 bits.
                     c.TranSpace = 300;
                     c.TranIdBase = 256;
                   },
                   {"TranSpace: TranSpace=300 does not fit its byte; the converter will hold 44; "
                    "expected 0 to 255",
                    "TranIdBase: TranIdBase=256 does not fit its byte; the converter will hold 0; "
                    "expected 0 to 255"}},
        RecordCase{"ListsWithNoSelection",
                   [](ConverterConfig& c) {
                     c.SerialBaudrate = -1;
                     c.TranMode = 5;
                   },
                   {"SerialBaudrate: SerialBaudrate=-1 is outside its list (0 to 9); expected 0 "
                    "to 9",
                    "TranMode: TranMode=5 is outside its list (0 to 2); expected 0 to 2"}},
        RecordCase{"DualHalvesAboveStandardIdentifiers",
                   [](ConverterConfig& c) {
                     c.CanFiterMode = 0;
                     // With filter mode 0 the halves are sent; FF FF is accepted as an all-set
                     // mask, so only the other three halves are reported.
                     c.CanAcptCodeLeft = "8C 01";
                     c.CanAcptCodeRight = "46 0F";
                     c.CanAcptMaskLeft = "FF FF";
                     c.CanAcptMaskRight = "0F FF";
                   },
                   {"CanAcptCodeRight: CanAcptCodeRight=46 0F is wider than a standard-frame "
                    "identifier (11 bits); the converter will hold 06 0F; expected at most 07 FF",
                    "CanAcptCodeLeft: CanAcptCodeLeft=8C 01 is wider than a standard-frame "
                    "identifier (11 bits); the converter will hold 04 01; expected at most 07 FF",
                    "CanAcptMaskRight: CanAcptMaskRight=0F FF sets mask bits above a "
                    "standard-frame identifier (11 bits); the converter will hold 07 FF; "
                    "expected at most 07 FF, or all bits set (FF FF)"}},
        // The halves of single-filter mode are not sent, whatever they hold.
        RecordCase{"HalvesNotSent",
                   [](ConverterConfig& c) {
                     c.CanAcptCodeLeft = "zz";
                     c.CanAcptMaskRight = "7";
                   },
                   {}},
        RecordCase{"TextsInAnotherForm",
                   [](ConverterConfig& c) {
                     // CanBaudrate 0 is Custom, so the empty BTR0 text is sent as typed and read
                     // as 00.
                     c.CanBaudrate = 0;
                     c.CanBTR0 = "";
                     // The extended format makes CanID and CanAcptCode four-byte values with no
                     // 11-bit cut.
                     c.CanFrameType = 1;
                     c.CanID = "123";
                     c.CanAcptCode = "0x1F";
                   },
                   {"CanBTR0: CanBTR0= is not a one-byte hexadecimal value; the converter will "
                    "hold 00; expected two digits such as 1C",
                    "CanAcptCode: CanAcptCode=0x1F: the value is hexadecimal without 0x; the "
                    "converter will hold 00 00 00 00; expected 00 00 01 23, 0000 0123 or 00000123",
                    "CanID: CanID=123 is not a four-byte hexadecimal value; the converter will "
                    "hold 12 03 00 00; expected 00 00 01 23, 0000 0123 or 00000123"}},
        // A text longer than a line is named by its start.
        RecordCase{"LongTextNamedByItsStart",
                   [](ConverterConfig& c) { c.CanID = std::string(50, '7'); },
                   {"CanID: CanID=" + std::string(40, '7') +
                    "\xE2\x80\xA6 is not a four-byte hexadecimal value; the converter will hold "
                    "00 00 07 77; expected 00 00 01 23, 0000 0123 or 00000123"}},
        RecordCase{"PresetWithAnotherPair",
                   [](ConverterConfig& c) {
                     // The factory preset 10 carries 01 1C, so this different pair is reported
                     // under CanBaudrate.
                     c.CanBTR0 = "00";
                     c.CanBTR1 = "14";
                   },
                   {"CanBaudrate: CanBTR0=00 and CanBTR1=14 are not the pair of CanBaudrate=10, "
                    "the preset 250 K (01 1C); both are sent as they stand; expected "
                    "CanBaudrate=0 (Custom) with a pair of your own, or the preset's pair"}}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// A file's pair that is not its preset's gives way to the preset's, with
// one warning naming both pairs and their bit rates; a file that agrees,
// or a Custom bit rate, keeps its pair.
TEST(TakePresetPairTest, ThePresetsPairWithOneWarning) {
  ConfigText file =
      ParseConfigText("[CORVANE]\nCanBaudrate=10\nCanBTR0=00\nCanBTR1=14\nTranSpace=300\n",
                      FactoryConfig(Build::English));
  TakePresetPair(file);
  EXPECT_EQ(file.config.CanBTR0, "01");
  EXPECT_EQ(file.config.CanBTR1, "1C");
  ASSERT_EQ(file.warnings.size(), 2u);
  EXPECT_EQ(file.warnings[0].kind, ConfigIssueKind::PresetPairReplaced);
  EXPECT_EQ(DescribeConfigIssue("site.ini", file.warnings[0]),
            "site.ini:4: CanBTR0=00 and CanBTR1=14 (1000 kbit/s) are not the pair of "
            "CanBaudrate=10, the preset 250 K (01 1C, 250 kbit/s); the pages show the preset's "
            "pair; choose Custom to keep 00 14");
  EXPECT_EQ(file.warnings[1].kind, ConfigIssueKind::WiderThanByte);

  // The preset comes from the base: the file set only the pair.
  ConverterConfig base = FactoryConfig(Build::English);
  // The file sets only the pair, so the preset and its pair 80 B6 come from this base and win over
  // the file's 00 1C.
  base.CanBaudrate = 13;  // 666 K
  base.CanBTR0 = "80";
  base.CanBTR1 = "B6";
  ConfigText pairOnly = ParseConfigText("[CORVANE]\nCanBTR0=00\nCanBTR1=1C\n", base);
  TakePresetPair(pairOnly);
  EXPECT_EQ(pairOnly.config.CanBTR0, "80");
  ASSERT_EQ(pairOnly.warnings.size(), 1u);
  EXPECT_EQ(pairOnly.warnings[0].message,
            "CanBTR0=00 and CanBTR1=1C (500 kbit/s) are not the pair of CanBaudrate=13 (which "
            "the file does not set), the preset 666 K (80 B6, 666.7 kbit/s); the pages show the "
            "preset's pair; choose Custom to keep 00 1C");

  // A pair that matches its preset, or any pair under Custom, must come through unchanged and
  // without warnings.
  for (const char* text : {"[CORVANE]\nCanBaudrate=10\nCanBTR0=01\nCanBTR1=1C\n",
                           "[CORVANE]\nCanBaudrate=0\nCanBTR0=00\nCanBTR1=14\n"}) {
    ConfigText kept = ParseConfigText(text, FactoryConfig(Build::English));
    const ConverterConfig before = kept.config;
    TakePresetPair(kept);
    EXPECT_EQ(kept.config, before) << text;
    EXPECT_TRUE(kept.warnings.empty()) << text;
  }
}

}  // namespace
}  // namespace corvane
