#include "hextext.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvane {
namespace {

struct ReadCase {
  const char* text;
  int bytes;
  std::uint32_t value;
};

class ReadHexValueTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadHexValueTest, ReadsTheFixedNumberOfBytes) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(ReadHexValue(c.text, c.bytes), c.value) << '"' << c.text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadHexValueTest,
    testing::Values(ReadCase{"00 00 01 23", 4, 0x00000123}, ReadCase{"12345678", 4, 0x12345678},
                    ReadCase{"1 2 3 4", 4, 0x01020304}, ReadCase{"  12   34 56 78", 4, 0x12345678},
                    ReadCase{"1c", 1, 0x1C}, ReadCase{"5", 1, 0x05}, ReadCase{"aB cD", 2, 0xABCD},
                    // whatever follows the last byte is ignored
                    ReadCase{"12 34 56 78 9A", 4, 0x12345678}, ReadCase{"FF FF", 1, 0xFF},
                    ReadCase{"123", 1, 0x12},
                    // missing bytes are sent as 0x00
                    ReadCase{"", 4, 0}, ReadCase{"", 1, 0}, ReadCase{"12 34", 4, 0x12340000},
                    ReadCase{"  ", 1, 0}, ReadCase{"xyz", 2, 0},
                    ReadCase{"12 zz 34", 4, 0x12000000}, ReadCase{"7G", 2, 0x0700},
                    ReadCase{"12\t34", 2, 0x1234}));

struct StrictCase {
  const char* text;
  int bytes;
  std::optional<std::uint32_t> value;  // nullopt: refused
};

class ReadStrictHexValueTest : public testing::TestWithParam<StrictCase> {};

// What the strict reading takes, the codec reads the same way; the rest it
// refuses rather than reading otherwise than written.
TEST_P(ReadStrictHexValueTest, TakesOnlyTextsTheCodecReadsAsWritten) {
  const StrictCase& c = GetParam();
  EXPECT_EQ(ReadStrictHexValue(c.text, c.bytes), c.value) << '"' << c.text << '"';
  if (c.value) {
    EXPECT_EQ(ReadHexValue(c.text, c.bytes), *c.value) << '"' << c.text << '"';
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadStrictHexValueTest,
    testing::Values(
        // bytes of one or two digits between blanks, or runs of whole bytes
        StrictCase{"00 00 01 23", 4, 0x123}, StrictCase{"0000 0123", 4, 0x123},
        StrictCase{"00000123", 4, 0x123}, StrictCase{" 0 0 1 23\t", 4, 0x123},
        StrictCase{"00 00 0123", 4, 0x123}, StrictCase{"1c", 1, 0x1C}, StrictCase{"5", 1, 0x05},
        StrictCase{"07FF", 2, 0x7FF}, StrictCase{"7 ff", 2, 0x7FF},
        // a short text, which the codec pads with 00
        StrictCase{"123", 4, std::nullopt}, StrictCase{"7FF", 4, std::nullopt},
        StrictCase{"00 00 01", 4, std::nullopt}, StrictCase{"", 1, std::nullopt},
        StrictCase{"  ", 2, std::nullopt},
        // a long one, whose tail the codec ignores
        StrictCase{"00 00 01 23 45", 4, std::nullopt}, StrictCase{"123", 1, std::nullopt},
        StrictCase{"1C5", 1, std::nullopt},
        // an odd run among others, which the codec splits its own way
        StrictCase{"000 0123", 4, std::nullopt}, StrictCase{"12 345", 2, std::nullopt},
        // foreign characters
        StrictCase{"0x000007FF", 4, std::nullopt}, StrictCase{"\"00 00 01 23\"", 4, std::nullopt},
        StrictCase{"00 0G 01 23", 4, std::nullopt}, StrictCase{"00-00", 2, std::nullopt}));

TEST(FormatHexValue, WritesUpperCaseTwoDigitBytes) {
  EXPECT_EQ(FormatHexValue(0x1C, 1), "1C");
  EXPECT_EQ(FormatHexValue(0x5, 1), "05");
  EXPECT_EQ(FormatHexValue(0x07FF, 2), "07 FF");
  EXPECT_EQ(FormatHexValue(0x1FFFFFFF, 4), "1F FF FF FF");
  EXPECT_EQ(FormatHexValue(0, 4), "00 00 00 00");
}

TEST(FormatHexBytes, WritesAnyLength) {
  const std::uint8_t frame[] = {0xF7, 0xF8, 0x03, 0x01, 0xAA, 0x07};
  EXPECT_EQ(FormatHexBytes(frame), "F7 F8 03 01 AA 07");
  EXPECT_EQ(FormatHexBytes(std::span(frame).first(1)), "F7");
  EXPECT_EQ(FormatHexBytes({}), "");
}

}  // namespace
}  // namespace corvane
