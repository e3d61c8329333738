/*
 * Checks two integer readers against one table of texts, each row giving what both should return.
 * ReadLeadingInteger takes a number and ignores whatever follows it. ReadWholeInteger also expects
 * the number, yet returns nullopt when anything at all trails it, even a space. Both skip leading
 * whitespace, accept one sign directly before the digits, clamp values past the int32 ends, and
 * give nullopt when no digit comes. Only the leading reader stops after 63 characters: 60 spaces
 * then "12345" leaves it "123", while the whole reader still reads 12345.
 */
#include "integertext.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvane {
namespace {

struct IntegerCase {
  std::string text;
  std::optional<std::int32_t> leading;  // ReadLeadingInteger
  std::optional<std::int32_t> whole;    // ReadWholeInteger
};

class IntegerTextTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerTextTest, ReadsAsTheExchangeAndTheArrowsDo) {
  const IntegerCase& c = GetParam();
  // The text is quoted in the failure message so that leading or trailing whitespace in a failing
  // row stays visible.
  EXPECT_EQ(c.leading, ReadLeadingInteger(c.text)) << '"' << c.text << '"';
  EXPECT_EQ(c.whole, ReadWholeInteger(c.text)) << '"' << c.text << '"';
}

constexpr std::int32_t kMax = 2147483647;
// Written as a subtraction because 2147483648 does not fit in int32, so negating that literal
// would not yield an int32 constant.
constexpr std::int32_t kMin = -2147483647 - 1;

INSTANTIATE_TEST_SUITE_P(
    Table, IntegerTextTest,
    testing::Values(IntegerCase{"2", 2, 2}, IntegerCase{"99", 99, 99}, IntegerCase{"007", 7, 7},
                    IntegerCase{"  12", 12, 12}, IntegerCase{"\t\n 5", 5, 5},
                    IntegerCase{"-3", -3, -3}, IntegerCase{"+4", 4, 4},
                    IntegerCase{"12abc", 12, std::nullopt}, IntegerCase{"8 ", 8, std::nullopt},
                    IntegerCase{"1 2", 1, std::nullopt},
                    IntegerCase{"", std::nullopt, std::nullopt},
                    IntegerCase{"   ", std::nullopt, std::nullopt},
                    IntegerCase{"abc", std::nullopt, std::nullopt},
                    IntegerCase{"-", std::nullopt, std::nullopt},
                    IntegerCase{"+-1", std::nullopt, std::nullopt},
                    IntegerCase{"- 1", std::nullopt, std::nullopt},
                    IntegerCase{"x1", std::nullopt, std::nullopt},
                    IntegerCase{"2147483647", kMax, kMax}, IntegerCase{"2147483648", kMax, kMax},
                    IntegerCase{"-2147483648", kMin, kMin}, IntegerCase{"-2147483649", kMin, kMin},
                    IntegerCase{"99999999999999999999999999", kMax, kMax},
                    // Only the first 63 characters are read.
                    IntegerCase{std::string(62, ' ') + "5", 5, 5},
                    IntegerCase{std::string(63, ' ') + "5", std::nullopt, 5},
                    IntegerCase{std::string(60, ' ') + "12345", 123, 12345}));

}  // namespace
}  // namespace corvane
