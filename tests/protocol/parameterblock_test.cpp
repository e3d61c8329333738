/*
 * Checks that EncodeParameterBlock and DecodeParameterBlock turn a ConverterConfig into the
 * converter's 28-byte parameter block and back, with worked byte examples for each field layout.
 * BlockFromHex and Slice let a test write whole blocks and byte ranges as hexadecimal text,
 * compared through test::Hex. Most tests encode a record, check the bytes, then decode that block
 * into a second record, so each round trip also shows which bits a field loses. Decoding writes
 * into an existing record, and several tests rely on it leaving the fields the block does not
 * carry as they were.
 */
#include "parameterblock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "hexbytes.h"

namespace corvane {
namespace {

using test::Bytes;
using test::Hex;

// Both builds' factory records must encode to exactly these bytes; byte 7 of 01 selects the single
// filter and byte 21 of 00 the standard format.
constexpr const char* kFactoryBlock =
    "06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 00 00 01 00";

// The hex text must hold no more bytes than the block, since the copy is unchecked; a shorter text
// leaves the remaining bytes zero because the block is value-initialised.
ParameterBlock BlockFromHex(std::string_view hex) {
  const auto bytes = Bytes(hex);
  ParameterBlock block{};
  std::copy(bytes.begin(), bytes.end(), block.begin());
  return block;
}

// Renders n bytes from offset at; at plus n must stay within the block, as subspan requires.
std::string Slice(const ParameterBlock& block, std::size_t at, std::size_t n) {
  return Hex(std::span(block).subspan(at, n));
}

TEST(ParameterBlock, FactoryValuesEncodeToTheFactoryBlock) {
  EXPECT_EQ(Hex(EncodeParameterBlock(FactoryConfig(Build::English))), kFactoryBlock);
  EXPECT_EQ(Hex(EncodeParameterBlock(FactoryConfig(Build::Chinese))), kFactoryBlock);
}

// The factory mask FF FF FF FF under a standard format decodes to 00 00 07 FF, so only that field
// of the expectation is adjusted.
TEST(ParameterBlock, FactoryBlockDecodesToTheFactoryRecord) {
  ConverterConfig decoded;
  DecodeParameterBlock(BlockFromHex(kFactoryBlock), decoded);
  ConverterConfig expected = FactoryConfig(Build::English);
  expected.CanAcptMask = "00 00 07 FF";  // a standard identifier keeps 11 bits
  EXPECT_EQ(decoded, expected);
}

// Chooses which single-filter text a SingleCase exercises, and with it the block offset its four
// bytes land at.
enum class Field { Code, Mask, Id };

// A single-filter (or identifier) worked example: typed text, block bytes,
// text read back.
struct SingleCase {
  std::int32_t frameType;
  Field field;
  const char* text;
  const char* bytes;
  const char* decoded;
};

class SingleLayoutTest : public testing::TestWithParam<SingleCase> {};

TEST_P(SingleLayoutTest, EncodesAndDecodes) {
  const SingleCase& k = GetParam();
  ConverterConfig c;
  c.CanFrameType = k.frameType;
  // A non-zero filter mode selects the single-filter layout, where code, mask and identifier each
  // fill four bytes.
  c.CanFiterMode = 1;
  // A pointer to member lets one test body set and read back whichever text field the case names.
  std::string ConverterConfig::*field = k.field == Field::Code   ? &ConverterConfig::CanAcptCode
                                        : k.field == Field::Mask ? &ConverterConfig::CanAcptMask
                                                                 : &ConverterConfig::CanID;
  // Code sits at bytes 8 to 11, mask at 12 to 15 and identifier at 22 to 25.
  const std::size_t at = k.field == Field::Code ? 8 : k.field == Field::Mask ? 12 : 22;
  c.*field = k.text;
  const ParameterBlock block = EncodeParameterBlock(c);
  EXPECT_EQ(Slice(block, at, 4), k.bytes);

  ConverterConfig back;
  // Set before decoding so the check below can show the decode did not overwrite it.
  back.CanAcptCodeLeft = "AA AA";  // a single-filter read leaves the halves alone
  DecodeParameterBlock(block, back);
  EXPECT_EQ(back.*field, k.decoded);
  EXPECT_EQ(back.CanAcptCodeLeft, "AA AA");
  // Expects the default value of this half to survive the decode as well.
  EXPECT_EQ(back.CanAcptMaskRight, "FF FF");
}

// Standard identifiers move up by 21 bits (0x123 << 21 = 0x24600000, "24 60 00 00") and extended
// ones by 3 (0x12345678 << 3 = 0x91A2B3C0); a mask also sets every bit below the identifier, so
// mask 0x0F standard gives 0x01E00000 | 0x1FFFFF = "01 FF FF FF".
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, SingleLayoutTest,
    testing::Values(
        SingleCase{0, Field::Code, "00 00 01 23", "24 60 00 00", "00 00 01 23"},
        SingleCase{0, Field::Mask, "00 00 00 00", "00 1F FF FF", "00 00 00 00"},
        SingleCase{0, Field::Mask, "00 00 00 0F", "01 FF FF FF", "00 00 00 0F"},
        SingleCase{0, Field::Id, "00 00 07 FF", "FF E0 00 00", "00 00 07 FF"},
        SingleCase{1, Field::Code, "12 34 56 78", "91 A2 B3 C0", "12 34 56 78"},
        SingleCase{1, Field::Mask, "00 00 00 FF", "00 00 07 FF", "00 00 00 FF"},
        SingleCase{1, Field::Id, "1F FF FF FF", "FF FF FF F8", "1F FF FF FF"},
        // bits above the identifier width are lost
        SingleCase{0, Field::Code, "FF FF FF FF", "FF E0 00 00", "00 00 07 FF"},
        SingleCase{0, Field::Mask, "FF FF FF FF", "FF FF FF FF", "00 00 07 FF"},
        SingleCase{1, Field::Code, "FF FF FF FF", "FF FF FF F8", "1F FF FF FF"},
        SingleCase{1, Field::Mask, "FF FF FF FF", "FF FF FF FF", "1F FF FF FF"},
        // typed text is normalised
        SingleCase{1, Field::Id, "1 2 3 4", "08 10 18 20", "01 02 03 04"},
        SingleCase{1, Field::Code, "abcdef1", "5E 6F 78 08", "0B CD EF 01"},
        // a short text sends its missing bytes as 00
        SingleCase{1, Field::Id, "", "00 00 00 00", "00 00 00 00"},
        SingleCase{1, Field::Id, "01 02", "08 10 00 00", "01 02 00 00"}));

struct DualCase {
  std::int32_t frameType;
  bool mask;
  const char* left;
  const char* right;
  const char* bytes;
  const char* decodedLeft;
  const char* decodedRight;
  const char* decodedWhole;
};

class DualLayoutTest : public testing::TestWithParam<DualCase> {};

// Dual-filter mode splits code and mask into two-byte halves; the decoded whole text is the left
// half followed by the right.
TEST_P(DualLayoutTest, EncodesAndDecodes) {
  const DualCase& k = GetParam();
  ConverterConfig c;
  c.CanFrameType = k.frameType;
  c.CanFiterMode = 0;
  auto& left = k.mask ? c.CanAcptMaskLeft : c.CanAcptCodeLeft;
  auto& right = k.mask ? c.CanAcptMaskRight : c.CanAcptCodeRight;
  left = k.left;
  right = k.right;
  const ParameterBlock block = EncodeParameterBlock(c);
  EXPECT_EQ(Slice(block, k.mask ? 12 : 8, 4), k.bytes);

  ConverterConfig back;
  DecodeParameterBlock(block, back);
  EXPECT_EQ(k.mask ? back.CanAcptMaskLeft : back.CanAcptCodeLeft, k.decodedLeft);
  EXPECT_EQ(k.mask ? back.CanAcptMaskRight : back.CanAcptCodeRight, k.decodedRight);
  EXPECT_EQ(k.mask ? back.CanAcptMask : back.CanAcptCode, k.decodedWhole);
}

// The right half lands first: standard right 04 56 gives 0x456 << 5 = 0x8AC0 at bytes 8 and 9,
// left 01 23 gives 0x2460 at 10 and 11; a standard mask half also fills its low five bits, so 07
// FF becomes FF FF and 00 00 becomes 00 1F, while extended halves go unshifted.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, DualLayoutTest,
    testing::Values(
        DualCase{0, false, "01 23", "04 56", "8A C0 24 60", "01 23", "04 56", "01 23 04 56"},
        DualCase{0, true, "00 00", "07 FF", "FF FF 00 1F", "00 00", "07 FF", "00 00 07 FF"},
        DualCase{1, false, "12 34", "AB CD", "AB CD 12 34", "12 34", "AB CD", "12 34 AB CD"},
        DualCase{1, true, "00 FF", "FF 00", "FF 00 00 FF", "00 FF", "FF 00", "00 FF FF 00"},
        // a standard-format half keeps 11 bits
        DualCase{0, false, "FF FF", "00 00", "00 00 FF E0", "07 FF", "00 00", "07 FF 00 00"}));

TEST(ParameterBlock, CustomMaskFollowsTheDecodedMask) {
  struct Case {
    const char* block;
    std::int32_t custom;
  };
  // bytes 7 (filter mode), 12..15 (mask), 21 (format)
  const Case cases[] = {
      {"00 00 00 00 00 00 00 01 00 00 00 00 00 1F FF FF 00 00 00 00 00 00 00 00 00 00 00 00", 0},
      {"00 00 00 00 00 00 00 01 00 00 00 00 01 FF FF FF 00 00 00 00 00 00 00 00 00 00 00 00", 1},
      {"00 00 00 00 00 00 00 00 00 00 00 00 00 1F 00 1F 00 00 00 00 00 00 00 00 00 00 00 00", 0},
      {"00 00 00 00 00 00 00 00 00 00 00 00 00 1F 00 3F 00 00 00 00 00 00 00 00 00 00 00 00", 1},
  };
  for (const Case& k : cases) {
    ConverterConfig c;
    // Starting from the opposite value proves the decode sets the flag instead of leaving it.
    c.CanCustomMask = 1 - k.custom;
    DecodeParameterBlock(BlockFromHex(k.block), c);
    EXPECT_EQ(c.CanCustomMask, k.custom) << k.block;
  }
}

// Byte 0 holds 10 minus the serial selection, so -1 goes out as 11; byte 16 holds the transfer
// mode plus 1, so -1 goes out as 00.
TEST(ParameterBlock, SingleBytesCarryTheLow8BitsAndDecodeWithoutRangeChecks) {
  ConverterConfig c;
  c.SerialBaudrate = -1;  // no selection: code 11
  c.TranMode = -1;        // no selection: byte 0
  c.SerialParity = 3;
  c.CanBaudrate = 0;
  c.CanBTR0 = "1c";
  c.CanBTR1 = "5";
  c.TranSpace = 0x163;  // typed beyond the arrows' range
  c.TranDir = 2;
  c.TranInfo = 1;
  c.TranID = 1;
  c.TranLength = 4;
  c.TranIdBase = 7;
  const ParameterBlock block = EncodeParameterBlock(c);
  EXPECT_EQ(Hex(block),
            "0B 08 01 03 00 1C 05 01 00 00 00 00 FF FF FF FF 00 02 63 01 01 00 00 00 00 00 04 07");

  ConverterConfig back;
  DecodeParameterBlock(block, back);
  EXPECT_EQ(back.SerialBaudrate, -1);
  EXPECT_EQ(back.TranMode, -1);
  // Only the low byte 0x63 of 0x163 was sent, and decoding takes it back without a range check.
  EXPECT_EQ(back.TranSpace, 0x63);
  // Decoded byte texts come back as two upper-case digits, whatever was typed.
  EXPECT_EQ(back.CanBTR0, "1C");
  EXPECT_EQ(back.CanBTR1, "05");
  EXPECT_EQ(back.TranLength, 4);
  EXPECT_EQ(back.TranIdBase, 7);

  // serial codes 0 and above 10 name no list entry; bytes 1 and 2 are ignored
  ParameterBlock odd = block;
  // Decoding reverses byte 0 as 10 minus the byte: 0 gives 10 and 12 gives -2.
  odd[0] = 0;
  odd[1] = 0x55;
  odd[2] = 0x66;
  odd[21] = 0x01;  // any non-zero format byte is extended
  DecodeParameterBlock(odd, back);
  EXPECT_EQ(back.SerialBaudrate, 10);
  EXPECT_EQ(back.CanFrameType, 1);
  odd[0] = 12;
  DecodeParameterBlock(odd, back);
  EXPECT_EQ(back.SerialBaudrate, -2);
}

// A profile may hold any 32-bit number; the bytes wrap instead of the
// arithmetic overflowing (which the sanitizer build reports).
TEST(ParameterBlock, NumbersAtTheEndsOfTheirRangeWrapIntoTheirByte) {
  // INT32_MIN gives 10 minus INT32_MIN, whose low byte is 0A, and INT32_MAX plus 1 has low byte
  // 00; the cases pin down that these sums wrap to their low 8 bits.
  struct Case {
    std::int32_t serialBaudrate;
    std::int32_t tranMode;
    const char* byte0;
    const char* byte16;
  };
  const Case cases[] = {
      {INT32_MIN, INT32_MAX, "0A", "00"},
      {INT32_MAX, INT32_MIN, "0B", "01"},
      {INT32_MIN + 2, INT32_MAX - 1, "08", "FF"},
  };
  for (const Case& k : cases) {
    ConverterConfig c;
    c.SerialBaudrate = k.serialBaudrate;
    c.TranMode = k.tranMode;
    const ParameterBlock block = EncodeParameterBlock(c);
    EXPECT_EQ(Slice(block, 0, 1), k.byte0) << k.serialBaudrate;
    EXPECT_EQ(Slice(block, 16, 1), k.byte16) << k.tranMode;
  }
}

// These fields have no byte in the block, so decoding the factory block must keep the values set
// here.
TEST(ParameterBlock, DecodeLeavesUnsentFieldsAlone) {
  ConverterConfig c;
  c.SerialDataBit = 0;
  c.SerialStopBit = 2;
  c.SerialFlowCtrl = 1;
  c.DeviceType = 1;
  c.ConfigPort = 6;
  const ConverterConfig before = c;
  DecodeParameterBlock(BlockFromHex(kFactoryBlock), c);
  EXPECT_EQ(c.SerialDataBit, before.SerialDataBit);
  EXPECT_EQ(c.SerialStopBit, before.SerialStopBit);
  EXPECT_EQ(c.SerialFlowCtrl, before.SerialFlowCtrl);
  EXPECT_EQ(c.DeviceType, before.DeviceType);
  EXPECT_EQ(c.ConfigPort, before.ConfigPort);
}

}  // namespace
}  // namespace corvane
