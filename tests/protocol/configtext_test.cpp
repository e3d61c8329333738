// The configuration file format: what is refused and why, what a file that
// holds only some keys changes, the file rules and their warnings, and a
// file printed from a converter's block writing back the same block.
#include "configtext.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "configfields.h"
#include "configfilerules.h"
#include "hexbytes.h"
#include "parameterblock.h"
#include "printabletext.h"
#include "recordrules.h"

namespace corvane {
namespace {

using test::Bytes;
using test::Hex;

ParameterBlock BlockFromHex(std::string_view hex) {
  const auto bytes = Bytes(hex);
  ParameterBlock block{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), block.size()), block.begin());
  return block;
}

// The record a converter holding `hex` gives, as `read` prints it.
ConverterConfig ReadFrom(std::string_view hex) {
  ConverterConfig config;
  DecodeParameterBlock(BlockFromHex(hex), config);
  AlignUnusedFilterTexts(config);
  return config;
}

const ConverterConfig kFactory = FactoryConfig(Build::English);

// Dual filter, extended frames, a Custom bit rate: every byte other than
// the factory's.
constexpr const char* kOtherBlock =
    "01 08 01 02 00 00 14 00 12 34 56 78 00 00 00 FF 02 01 05 01 01 80 FF FF FF F8 04 02";

std::string Messages(const std::vector<ConfigIssue>& issues) {
  std::string text;
  for (const ConfigIssue& issue : issues)
    text += std::to_string(issue.line) + ": " + issue.message + "\n";
  return text;
}

struct Refusal {
  std::string text;
  int line;
  std::string message;   // part of the first error
  std::string expected;  // part of what it expects
  bool readable;         // only the form of a value or of the section is wrong
};

TEST(ConfigText, RefusesWhatWouldNotReachTheConverterAsWritten) {
  const std::vector<Refusal> refusals = {
      // nothing to write: an empty file, /dev/null, a silent converter's `read`
      {"", 0, "holds no configuration", "the line [CORVANE]", true},
      {"; only a comment\n\n", 0, "holds no configuration", "Key=Value", true},
      {"[CORVANE]\n", 1, "the [CORVANE] section holds no keys", "[CORVANE]", true},
      {"TranSpace=3\n", 0, "has no [CORVANE] line", "[CORVANE]", true},
      {"TranSpace=3\n[CORVANE]\nTranDir=1\n", 1, "TranSpace stands before the [CORVANE]", "", true},
      // hexadecimal texts the codec would read otherwise than written
      {"[CORVANE]\nCanID=123\n", 2, "CanID=123 is not a four-byte hexadecimal value",
       "00 00 01 23, 0000 0123 or 00000123", true},
      {"[CORVANE]\nCanAcptCode=7FF\n", 2, "CanAcptCode=7FF is not a four-byte", "0000 0123", true},
      {"[CORVANE]\nCanAcptMask=0x000007FF\n", 2, "without 0x", "00000123", true},
      {"[CORVANE]\nCanID=\"00 00 01 23\"\n", 2, "quotes are not part of the value", "", true},
      {"[CORVANE]\nCanID=00 0G 01 23\n", 2, "CanID=00 0G 01 23 is not a four-byte", "", true},
      {"[CORVANE]\nCanBTR0=100\n", 2, "CanBTR0=100 is not a one-byte", "two digits such as 1C",
       true},
      {"[CORVANE]\nCanAcptCodeLeft=1 2 3\n", 2, "is not a two-byte", "07 FF or 07FF", true},
      // lines that cannot be read at all
      {"[CORVANE]\nCanBaudrat=3\n", 2, "unknown key CanBaudrat", "CanBaudrate", false},
      {"[CORVANE]\nCanFilterMode=0\n", 2, "unknown key CanFilterMode", "CanFiterMode", false},
      {"[CORVANE]\nFrobnicate=1\n", 2, "unknown key Frobnicate", "a key of the record", false},
      {"[Ports]\nCOM1=/dev/ttyUSB0\n", 1, "unknown section [Ports]", "[CORVANE] only", false},
      {"[CORVANE]\nTranDir=1\nTranDir=2\n", 3, "duplicate key TranDir (first on line 2)", "",
       false},
      {"[CORVANE]\nTranSpace=two\n", 2, "TranSpace is not an integer: two", "decimal", false},
      {"[CORVANE]\nTranSpace=99999999999\n", 2, "TranSpace is not an integer", "", false},
      {"[CORVANE]\nnonsense\n", 2, "expected Key=Value, not nonsense", "", false},
      {"[CORVANE]\nTranDir=1\n\n[CORVANE]\nTranDir=2\n", 4,
       "a second [CORVANE] section (the first is on line 1)", "one per port", false},
      // not text
      {std::string("\xFF\xFE[\0C\0", 6), 0,
       "is UTF-16 text (it starts with the byte-order mark FF FE)", "UTF-8 or ASCII", false},
      {std::string("\xFE\xFF\0[", 4), 0, "mark FE FF", "UTF-8 or ASCII", false},
      {std::string("[CORVANE]\nTranDir=1\0\n", 21), 2, "holds a NUL byte", "", false},
      {"[CORVANE]\n\x01\x02\x03", 2, "holds the control byte 01", "", false},
  };
  const ConverterConfig base = ReadFrom(kOtherBlock);
  for (const Refusal& r : refusals) {
    const ConfigText parsed = ParseConfigText(r.text, base);
    ASSERT_FALSE(parsed.errors.empty()) << r.text;
    EXPECT_FALSE(parsed.Accepted());
    const ConfigIssue& first = parsed.errors.front();
    EXPECT_EQ(first.line, r.line) << r.message;
    EXPECT_NE(first.message.find(r.message), std::string::npos) << first.message;
    EXPECT_NE(first.expected.find(r.expected), std::string::npos) << first.expected;
    EXPECT_EQ(parsed.readable, r.readable) << r.message;
    // A program that speaks another language phrases the issue by its kind.
    EXPECT_NE(first.kind, ConfigIssueKind::Other) << r.message;
    if (!r.readable) {
      EXPECT_EQ(parsed.config, base) << r.message;
    }
  }
}

// A file of garbage: the first twenty lines that cannot be read are named,
// with a suggestion where one is near; the rest are counted.
TEST(ConfigText, NamesTheFirstRefusedLinesAndCountsTheRest) {
  std::string text = "[CORVANE]\n";
  for (int n = 0; n < 24; ++n) text += "Unknown" + std::to_string(n) + "=1\n";
  text += "CanBaudrat=3\n";  // a typo past the twentieth: counted, not suggested
  const ConfigText parsed = ParseConfigText(text, kFactory);
  EXPECT_FALSE(parsed.readable);
  std::vector<int> unknownLines;
  for (const ConfigIssue& issue : parsed.errors)
    if (issue.kind == ConfigIssueKind::UnknownKey) unknownLines.push_back(issue.line);
  ASSERT_EQ(unknownLines.size(), 20U);
  EXPECT_EQ(unknownLines.front(), 2);
  EXPECT_EQ(unknownLines.back(), 21);
  ASSERT_FALSE(parsed.errors.empty());
  EXPECT_EQ(parsed.errors.back().kind, ConfigIssueKind::MoreLinesRefused);
  EXPECT_NE(parsed.errors.back().message.find("5 more lines refused"), std::string::npos)
      << parsed.errors.back().message;
  EXPECT_EQ(parsed.config, kFactory);
}

// encode shows what the codec makes of a refused text, so it stays as written.
TEST(ConfigText, RefusedHexTextIsKeptAsWrittenForTheCodec) {
  const ConfigText parsed = ParseConfigText("[CORVANE]\nCanID=123\nTranSpace=7\n", kFactory);
  EXPECT_TRUE(parsed.readable);
  EXPECT_EQ(parsed.config.CanID, "123");
  EXPECT_EQ(parsed.config.TranSpace, 7);
  // read as 12 03 00 00, whose bits all lie above a standard identifier
  const ParameterBlock block = EncodeParameterBlock(parsed.config);
  EXPECT_EQ(Hex(std::span(block).subspan(22, 4)), "00 00 00 00");
}

// What the file says is echoed in its refusals with its invisible and
// terminal-driving characters shown, and a runaway value cut: the message
// stays one readable line, whatever the file holds.
TEST(ConfigText, EchoedTextShowsItsControlsAndStaysShort) {
  struct Echo {
    std::string text;
    std::string message;  // of the first error
    IssuePart part;
    std::string partText;
  };
  const std::string huge(900 * 1024, 'Z');
  const std::string cut = std::string(kPrintableLimit, 'Z') + "\xE2\x80\xA6";
  // Other C0 controls make the file binary (refused as a whole); form
  // feeds, DEL and the C1 controls pass as text.
  const std::vector<Echo> echoes = {
      {"[CORVANE]\nCanID=0G\f00 01 23\n", "CanID=0G\\x0C00 01 23 is not a four-byte",
       IssuePart::Value, "0G\\x0C00 01 23"},
      {"[CORVANE]\nCanBTR0=1C\x7F\n", "CanBTR0=1C\\x7F is not a one-byte", IssuePart::Value,
       "1C\\x7F"},
      {"[CORVANE]\nTranSpace=5\xC2\x9B"
       "2J\n",
       "TranSpace is not an integer: 5\\u009B2J", IssuePart::Value, "5\\u009B2J"},
      {"[CORVANE]\nTran\x7FSpace=5\n", "unknown key Tran\\x7FSpace", IssuePart::Key,
       "Tran\\x7FSpace"},
      {"[CORVANE]\n\f\x7Fjunk\f\n", "expected Key=Value, not \\x0C\\x7Fjunk\\x0C", IssuePart::Text,
       "\\x0C\\x7Fjunk\\x0C"},
      {"[CORVANE]\n[CORVANE\x7F]\n", "unknown section [CORVANE\\x7F]", IssuePart::Text,
       "[CORVANE\\x7F]"},
      {"[CORVANE]\nCanID=" + huge + "\n", "CanID=" + cut + " is not a four-byte", IssuePart::Value,
       cut},
      {"[CORVANE]\nTranSpace=" + huge + "\n", "TranSpace is not an integer: " + cut,
       IssuePart::Value, cut},
  };
  for (const Echo& e : echoes) {
    const ConfigText parsed = ParseConfigText(e.text, kFactory);
    ASSERT_FALSE(parsed.errors.empty()) << e.message;
    const ConfigIssue& first = parsed.errors.front();
    EXPECT_NE(first.message.find(e.message), std::string::npos) << first.message.substr(0, 400);
    EXPECT_LT(first.message.size(), 2 * kPrintableLimit) << e.message;
    ASSERT_NE(first.Part(e.part), nullptr) << e.message;
    EXPECT_EQ(first.Part(e.part)->text, e.partText);
  }
  // The record keeps what the file holds, for the codec.
  EXPECT_EQ(ParseConfigText("[CORVANE]\nCanID=0G\f00 01 23\n", kFactory).config.CanID,
            "0G\f00 01 23");
}

TEST(ConfigText, OneLineTellsFileLineAndTheExpectedForm) {
  EXPECT_EQ(DescribeConfigIssue("my.ini", {6, "CanID=123 is not a four-byte hexadecimal value",
                                           "00 00 01 23, 0000 0123 or 00000123"}),
            "my.ini:6: CanID=123 is not a four-byte hexadecimal value; expected 00 00 01 23, 0000 "
            "0123 or 00000123");
  EXPECT_EQ(DescribeConfigIssue("<stdin>", {0, "is a directory", ""}), "<stdin>: is a directory");
}

TEST(ConfigText, KeysOfTheFileChangeOnlyTheirFields) {
  const ConverterConfig base = ReadFrom(kOtherBlock);
  const ConfigText parsed = ParseConfigText(
      "\xEF\xBB\xBF; saved by hand\r\n[CORVANE]\r\nTranSpace=7\r\n# the transmit identifier\n"
      "  CanID = 0000 0123 \nCanAcptCodeLeft=7 ff\n",
      base);
  EXPECT_TRUE(parsed.Accepted()) << Messages(parsed.errors);
  EXPECT_EQ(Messages(parsed.warnings), "");
  ConverterConfig expected = base;
  expected.TranSpace = 7;
  expected.CanID = "00 00 01 23";  // in the written form
  expected.CanAcptCodeLeft = "07 FF";
  EXPECT_EQ(parsed.config, expected);
  ASSERT_EQ(parsed.given.size(), 3u);
  EXPECT_EQ(parsed.LineOf("TranSpace"), 3);
  EXPECT_EQ(parsed.LineOf("CanID"), 5);
  EXPECT_EQ(parsed.LineOf("CanAcptCodeLeft"), 6);
  EXPECT_FALSE(parsed.Gave("CanAcptCode"));
}

struct RuleCase {
  std::string text;     // after [CORVANE]
  std::string warning;  // part of the first warning expected; empty for none
  int line = 0;         // its line, counting [CORVANE] as line 1
  std::size_t count = 1;
};

void ExpectWarnings(const std::vector<RuleCase>& cases, const ConverterConfig& base) {
  for (const RuleCase& c : cases) {
    const ConfigText parsed = ParseConfigText("[CORVANE]\n" + c.text, base);
    EXPECT_TRUE(parsed.Accepted()) << c.text << Messages(parsed.errors);
    if (c.warning.empty()) {
      EXPECT_EQ(Messages(parsed.warnings), "") << c.text;
      continue;
    }
    if (parsed.warnings.size() != c.count) {
      ADD_FAILURE() << c.text << Messages(parsed.warnings);
      continue;
    }
    EXPECT_EQ(parsed.warnings[0].line, c.line) << c.text;
    EXPECT_NE(parsed.warnings[0].message.find(c.warning), std::string::npos)
        << parsed.warnings[0].message;
  }
}

TEST(ConfigText, BitRatePresetBringsItsPairAndAnOtherPairIsNamed) {
  struct PresetCase {
    std::string text;
    std::string btr0, btr1;
  };
  const std::vector<PresetCase> pairs = {
      {"CanBaudrate=12\n", "00", "1C"},              // the CAN page's rule
      {"CanBaudrate=12\nCanBTR0=01\n", "01", "1C"},  // the file's own, the rest the preset's
      {"CanBaudrate=0\n", "01", "1C"},               // Custom keeps what there is
      {"CanBaudrate=10\nCanBTR0=1\nCanBTR1=1c\n", "01", "1C"},
  };
  for (const PresetCase& p : pairs) {
    const ConfigText parsed = ParseConfigText("[CORVANE]\n" + p.text, kFactory);
    EXPECT_EQ(parsed.config.CanBTR0 + " " + parsed.config.CanBTR1, p.btr0 + " " + p.btr1) << p.text;
  }
  ExpectWarnings(
      {
          {"CanBaudrate=12\n", ""},
          {"CanBaudrate=10\nCanBTR0=1\nCanBTR1=1c\n", ""},
          {"CanBaudrate=12\nCanBTR0=01\n",
           "CanBTR0=01 and CanBTR1=1C are not the pair of CanBaudrate=12, the preset 500 K (00 1C)",
           3},
          {"CanBTR0=03\nCanBTR1=1C\n",
           "not the pair of CanBaudrate=10 (which the file does not set), the preset 250 K", 3},
          {"CanBaudrate=0\nCanBTR0=03\nCanBTR1=1C\n", ""},
      },
      kFactory);
}

TEST(ConfigText, CodeAndMaskKeysTheFilterModeDoesNotSendMustAgree) {
  ConverterConfig dual = kFactory;
  dual.CanFiterMode = 0;
  // dual filter: the whole values are not sent
  ExpectWarnings(
      {
          {"CanFiterMode=0\nCanAcptCode=00 00 07 FF\nCanAcptCodeLeft=00 00\n"
           "CanAcptCodeRight=01 23\n",
           "CanAcptCode=00 00 07 FF is not sent in dual-filter mode (CanFiterMode=0) and differs "
           "from the halves the converter gets, CanAcptCodeLeft=00 00 and CanAcptCodeRight=01 23",
           3},
          {"CanAcptMask=00 FF 07 FF\n", "CanAcptMaskLeft=FF FF (which the file does not set)", 2},
          {"CanAcptCode=00 00 01 23\nCanAcptCodeLeft=00 00\nCanAcptCodeRight=01 23\n", ""},
          {"CanAcptCodeLeft=01 00\nCanAcptCodeRight=01 23\n", ""},
      },
      dual);
  // single filter: the halves are not sent
  ExpectWarnings(
      {
          {"CanFiterMode=1\nCanAcptMask=00 00 07 FF\nCanAcptMaskLeft=FF FF\n"
           "CanAcptMaskRight=FF FF\n",
           "CanAcptMaskLeft=FF FF and CanAcptMaskRight=FF FF are not sent in single-filter mode "
           "(CanFiterMode=1) and differ from CanAcptMask=00 00 07 FF, which the converter gets",
           4},
          {"CanAcptCodeRight=00 01\n", "are not sent in single-filter mode", 2},
          {"CanAcptMask=00 00 07 FF\nCanAcptMaskLeft=00 00\nCanAcptMaskRight=07 FF\n", ""},
          {"CanAcptCode=00 00 01 23\n", ""},
      },
      kFactory);
}

TEST(ConfigText, ValuesTheBlockCannotCarryAsGivenAreNamed) {
  ExpectWarnings(
      {
          {"TranSpace=300\n", "TranSpace=300 does not fit its byte; the converter will hold 44", 2},
          {"TranSpace=-1\n", "the converter will hold 255", 2},
          {"TranSpace=10\nTranIdBase=255\nTranLength=0\n", ""},
          {"TranMode=3\n", "TranMode=3 is outside its list (0 to 2)", 2},
          {"TranMode=-1\nTranDir=1\n", "TranMode=-1 is outside its list (0 to 2)", 2},
          {"SerialBaudrate=10\n", "SerialBaudrate=10 is outside its list (0 to 9)", 2},
          {"SerialBaudrate=300\n", "outside its list (0 to 9); the converter will hold -212", 2},
          {"CanFrameType=2\n",
           "CanFrameType=2 is outside its list (0 to 1); the converter will hold 1", 2},
          // the low byte says dual, so the single filter's mask is read otherwise too
          {"CanFiterMode=256\n", "is outside its list (0 to 1); the converter will hold 0", 2, 2},
          {"TranInfo=2\n", "TranInfo=2 is outside its list (0 to 1)", 2},
          {"CanBaudrate=16\n", "CanBaudrate=16 is outside its list (0 to 15)", 2},
          // not sent, so nothing to carry
          {"SerialDataBit=9\nConfigPort=12\n", ""},
          // identifiers wider than the frame format
          {"CanID=00 00 08 00\n",
           "CanID=00 00 08 00 is wider than a standard-frame identifier (11 bits); the converter "
           "will hold 00 00 00 00",
           2},
          {"CanFrameType=1\nCanID=00 00 08 00\n", ""},
          {"CanFrameType=1\nCanID=20 00 00 00\n",
           "wider than an extended-frame identifier (29 bits); the converter will hold 00 00 00 00",
           3},
          {"CanAcptCode=FF FF FF FF\n", "the converter will hold 00 00 07 FF", 2},
          // a mask of all ones above the identifier means no more than its low bits
          {"CanAcptMask=FF FF FF FF\n", ""},
          {"CanAcptMask=FF FF F8 00\n", ""},
          {"CanAcptMask=00 00 FF FF\n",
           "CanAcptMask=00 00 FF FF sets mask bits above a standard-frame identifier (11 bits); "
           "the converter will hold 00 00 07 FF",
           2},
      },
      kFactory);
  ConverterConfig dual = kFactory;
  dual.CanFiterMode = 0;
  ExpectWarnings(
      {
          {"CanAcptCodeLeft=FF FF\n", "the converter will hold 07 FF", 2},
          {"CanAcptMaskLeft=FF FF\n", ""},
          // extended frames: a half holds identifier bits 28 to 13, all 16 of them
          {"CanFrameType=1\nCanAcptCodeLeft=FF FF\nCanAcptCodeRight=00 00\n"
           "CanAcptMaskLeft=00 00\nCanAcptMaskRight=00 00\n",
           ""},
      },
      dual);
}

TEST(ConfigText, ANewLayoutNamesTheCodeAndMaskKeysLeftToTheBase) {
  ConverterConfig dual = kFactory;
  dual.CanFiterMode = 0;
  ExpectWarnings(
      {
          {"CanFiterMode=0\nCanAcptCodeLeft=01 23\nCanAcptCodeRight=04 56\n",
           "CanFiterMode=0 switches to dual-filter mode, but the file leaves CanAcptMaskRight=FF "
           "FF, CanAcptMaskLeft=FF FF as they were, written for the other layout",
           2},
          {"CanFiterMode=0\nCanAcptCodeLeft=01 23\nCanAcptCodeRight=04 56\n"
           "CanAcptMaskLeft=00 00\nCanAcptMaskRight=00 0F\n",
           ""},
          // one filter: the identifier is right-aligned in either frame format
          {"CanFrameType=1\n", ""},
      },
      kFactory);
  ExpectWarnings(
      {
          {"CanFiterMode=1\n",
           "CanFiterMode=1 switches to single-filter mode, but the file leaves "
           "CanAcptCode=00 00 00 00, CanAcptMask=FF FF FF FF as they were",
           2},
          // the halves hold 11-bit identifiers or identifier bits 28 to 13
          {"CanFrameType=1\nCanAcptMaskLeft=00 00\nCanAcptMaskRight=00 00\n",
           "CanFrameType=1 switches the halves to identifier bits 28 to 13, but the file leaves "
           "CanAcptCodeRight=00 00, CanAcptCodeLeft=00 00 as they were",
           2},
      },
      dual);
}

TEST(ConfigText, ANewFrameFormatIsCheckedAgainstTheIdentifiersItKeeps) {
  // A converter on extended frames, switched to standard ones by a patch:
  // its identifier no longer fits.
  ConverterConfig extended = kFactory;
  extended.CanFrameType = 1;
  extended.CanID = "00 01 23 45";
  ExpectWarnings({{"CanFrameType=0\n",
                   "CanID=00 01 23 45 (which the file does not set) is wider than a "
                   "standard-frame identifier (11 bits)",
                   2}},
                 extended);
}

// A file printed from a converter writes back the very block it was read
// from: complete, without a warning, whatever the record it is read over.
TEST(ConfigText, AReadFileWritesBackItsBlock) {
  const char* const blocks[] = {
      "06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 00 00 01 00",
      kOtherBlock,
      // standard single, standard dual, extended single (the codec's worked examples)
      "02 08 01 01 00 03 2F 01 24 60 00 00 01 FF FF FF 03 02 0A 01 00 00 FF E0 00 00 02 07",
      "06 08 01 00 0C 00 1C 00 8A C0 24 60 FF FF 00 1F 01 00 02 00 00 00 00 00 00 00 01 00",
      "06 08 01 00 0F 00 14 01 91 A2 B3 C0 00 00 07 FF 01 00 02 00 00 80 FF FF FF F8 01 00",
  };
  for (const char* hex : blocks) {
    const ConverterConfig read = ReadFrom(hex);
    const std::string text = FormatConfigText(read);
    const ConfigText parsed = ParseConfigText(text, kFactory);
    EXPECT_TRUE(parsed.Accepted()) << text << Messages(parsed.errors);
    EXPECT_EQ(Messages(parsed.warnings), "") << text;
    EXPECT_TRUE(IsCompleteConfig(parsed)) << text;
    EXPECT_EQ(parsed.config, read);
    EXPECT_EQ(Hex(EncodeParameterBlock(parsed.config)), hex);
    EXPECT_EQ(CarriedFieldDifferences(parsed.config, HeldAfterWrite(parsed.config)).size(), 0u);
  }
}

TEST(ConfigText, TheFormatSaysWhichCodeAndMaskKeysTheFilterModeSends) {
  const std::string single = FormatConfigText(ReadFrom(
      "06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 00 00 01 00"));
  EXPECT_NE(single.find("CanFiterMode=1\n; CanFiterMode=1 (single filter) sends CanAcptCode and "
                        "CanAcptMask; the Left/Right halves are not sent\nCanID="),
            std::string::npos)
      << single;
  const std::string dual = FormatConfigText(ReadFrom(kOtherBlock));
  EXPECT_NE(dual.find("CanFiterMode=0\n; CanFiterMode=0 (dual filter) sends CanAcptCodeLeft/Right "
                      "and CanAcptMaskLeft/Right, the right-hand pair as the first filter; "
                      "CanAcptCode and CanAcptMask are not sent\n"),
            std::string::npos)
      << dual;
}

TEST(ConfigText, CompleteOnlyWithEveryKeyTheBlockCarries) {
  const std::string full = FormatConfigText(kFactory);
  auto without = [&](const std::string& key) {
    const std::size_t at = full.find("\n" + key + "=");
    return full.substr(0, at + 1) + full.substr(full.find('\n', at + 1) + 1);
  };
  const ConfigText whole = ParseConfigText(full, ReadFrom(kOtherBlock));
  EXPECT_TRUE(IsCompleteConfig(whole));
  for (const std::string_view key : CarriedKeys(kFactory)) {
    const std::string text = without(std::string(key));
    const ConfigText parsed = ParseConfigText(text, kFactory);
    ASSERT_TRUE(parsed.Accepted()) << key;
    // A preset brings its pair: the BTR keys may be left out.
    EXPECT_EQ(IsCompleteConfig(parsed), key == "CanBTR0" || key == "CanBTR1") << key;
  }
  // keys that are not sent may be missing
  for (const char* key : {"SerialDataBit", "DeviceType", "CanCustomMask", "CanAcptCodeLeft"})
    EXPECT_TRUE(IsCompleteConfig(ParseConfigText(without(key), kFactory))) << key;
  // dual filter: the halves are what counts
  const std::string dual = FormatConfigText(ReadFrom(kOtherBlock));
  EXPECT_TRUE(IsCompleteConfig(ParseConfigText(dual, kFactory)));
  const std::string noHalf =
      dual.substr(0, dual.find("CanAcptMaskRight=")) + "\n";  // the last line
  EXPECT_FALSE(IsCompleteConfig(ParseConfigText(noHalf, kFactory)));
  EXPECT_FALSE(IsCompleteConfig(ParseConfigText("[CORVANE]\nTranSpace=3\n", kFactory)));
}

TEST(ConfigRules, DifferencesNameEachFieldThatDidNotSurvive) {
  ConverterConfig config = kFactory;
  config.TranSpace = 300;
  config.CanID = "00 00 08 01";
  const std::vector<FieldDifference> lost = CarriedFieldDifferences(config, HeldAfterWrite(config));
  ASSERT_EQ(lost.size(), 2u);
  EXPECT_EQ(DescribeDifference(lost[0]), "TranSpace: wrote 300, converter holds 44");
  EXPECT_EQ(DescribeDifference(lost[1]), "CanID: wrote 00 00 08 01, converter holds 00 00 00 01");
  // the factory mask FF FF FF FF reads back as 00 00 07 FF and means the same
  EXPECT_TRUE(CarriedFieldDifferences(kFactory, HeldAfterWrite(kFactory)).empty());
}

TEST(ConfigRules, UnsentFilterKeysFollowTheSentOnes) {
  ConverterConfig single = kFactory;
  single.CanAcptCode = "12 34 56 78";
  single.CanAcptMask = "00 00 07 FF";
  AlignUnusedFilterTexts(single);
  EXPECT_EQ(single.CanAcptCodeLeft + "|" + single.CanAcptCodeRight, "12 34|56 78");
  EXPECT_EQ(single.CanAcptMaskLeft + "|" + single.CanAcptMaskRight, "00 00|07 FF");

  ConverterConfig dual = kFactory;
  dual.CanFiterMode = 0;
  dual.CanAcptCodeLeft = "1 2";
  dual.CanAcptCodeRight = "03 04";
  AlignUnusedFilterTexts(dual);
  EXPECT_EQ(dual.CanAcptCode, "01 02 03 04");
  EXPECT_EQ(dual.CanAcptMask, "FF FF FF FF");
}

// The window saves what its pages hold, typed texts included: the file
// holds the bytes the codec reads from them, as `read` would print them.
TEST(ConfigRules, RecordForFileReadsBackStrictlyAndWritesTheSameBlock) {
  struct Case {
    const char* name;
    std::int32_t filterMode;
    std::string ConverterConfig::*code;
    const char* typed;
    const char* written;
  };
  const Case cases[] = {
      {"single", 1, &ConverterConfig::CanAcptCode, "1 ff ff ff", "01 FF FF FF"},
      {"dual", 0, &ConverterConfig::CanAcptCodeLeft, "7ff", "7F 0F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConverterConfig typed = kFactory;
    typed.CanFrameType = 1;
    typed.CanFiterMode = c.filterMode;
    typed.CanBTR0 = "1";
    typed.CanBTR1 = "1c";
    typed.CanID = "1 2 3 4";
    typed.*c.code = c.typed;
    // stale texts of the layout not in use
    typed.CanAcptMask = "12 34";
    typed.CanAcptCodeRight = "ab";

    const ConverterConfig record = RecordForFile(typed);
    EXPECT_EQ(record.CanBTR0 + "|" + record.CanBTR1 + "|" + record.CanID, "01|1C|01 02 03 04");
    EXPECT_EQ(record.*c.code, c.written);
    EXPECT_EQ(Hex(EncodeParameterBlock(record)), Hex(EncodeParameterBlock(typed)));

    const ConfigText parsed = ParseConfigText(FormatConfigText(record), ReadFrom(kOtherBlock));
    EXPECT_TRUE(parsed.Accepted()) << Messages(parsed.errors);
    EXPECT_EQ(Messages(parsed.warnings), "");
    EXPECT_TRUE(IsCompleteConfig(parsed));
    EXPECT_EQ(parsed.config, record);
    EXPECT_EQ(RecordForFile(record), record);
  }
}

}  // namespace
}  // namespace corvane
