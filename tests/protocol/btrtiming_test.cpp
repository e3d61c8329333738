/*
 * Checks the SJA1000 bit-timing helpers at a 16 MHz clock. A BTR0/BTR1 register pair is decoded
 * into its prescaler, jump width, segments, sampling mode, bit rate and sample point, and the
 * decoded fields encode back to the same pair. The search lists every pair for a rate in a fixed
 * order, and the helpers read the hex register texts and the bit-rate texts users type.
 * kPresetRates ties each index of CanBtrPresets to the rate it must decode to. PresetPair reads a
 * preset's two texts with the same reader the fields use, so the tests check the preset list
 * through the same path as the configuration.
 */
#include "btrtiming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "converterconfig.h"

namespace corvane {
namespace {

// Bit rates of the CAN bit-rate list, as an SJA1000 at 16 MHz runs them.
struct PresetRate {
  int index;
  double bitRate;
  const char* shown;
};

// Index 13 is exactly 2e6 / 3: pair 80 B6 has BRP 0 (2 clocks per quantum) and 12 quanta, and 16
// MHz / 24 = 666666.67 bit/s.
constexpr PresetRate kPresetRates[] = {
    {1, 5'000, "5 kbit/s"},
    {2, 10'000, "10 kbit/s"},
    {3, 20'000, "20 kbit/s"},
    {4, 40'000, "40 kbit/s"},
    {5, 50'000, "50 kbit/s"},
    {6, 80'000, "80 kbit/s"},
    {7, 100'000, "100 kbit/s"},
    {8, 125'000, "125 kbit/s"},
    {9, 200'000, "200 kbit/s"},
    {10, 250'000, "250 kbit/s"},
    {11, 400'000, "400 kbit/s"},
    {12, 500'000, "500 kbit/s"},
    {13, 2'000'000.0 / 3, "666.7 kbit/s"},
    {14, 800'000, "800 kbit/s"},
    {15, 1'000'000, "1000 kbit/s"},
};

// A preset whose texts do not read records a failure and yields a default pair, so the calling
// test goes on to report its other checks.
BtrPair PresetPair(int index) {
  const auto pair = ReadBtrTexts(CanBtrPresets[index].btr0, CanBtrPresets[index].btr1);
  EXPECT_TRUE(pair.has_value()) << index;
  return pair.value_or(BtrPair{});
}

// For each preset, four things must agree: the decoded rate, its formatted label, the rate parsed
// from the list text, and the reverse lookup from the pair back to the list index.
TEST(BtrTiming, EveryPresetRunsAtTheRateItsListTextNames) {
  for (const PresetRate& p : kPresetRates) {
    const BtrTiming t = DecodeBtr(PresetPair(p.index));
    EXPECT_NEAR(t.bitRate, p.bitRate, 1e-6) << CanBtrPresets[p.index].text;
    EXPECT_EQ(FormatBitRate(t.bitRate), p.shown) << CanBtrPresets[p.index].text;
    // The list text is the rate in kbit/s, "666 K" cut short.
    const auto listed = ParseBitRate(CanBtrPresets[p.index].text);
    ASSERT_TRUE(listed.has_value()) << CanBtrPresets[p.index].text;
    // The bound is relative and loose because "666 K" parses as 666000, which is 0.1 % below the
    // real 666666.7.
    EXPECT_LT(std::abs(*listed - t.bitRate) / t.bitRate, 0.002) << CanBtrPresets[p.index].text;
    EXPECT_EQ(FindBtrPreset(t.pair), p.index);
  }
}

// clocks is the number of oscillator periods per quantum, 2 * (brp + 1). quanta is 1 + tseg1 +
// tseg2.
struct DecodeCase {
  BtrPair pair;
  int brp, clocks, sjw, tseg1, tseg2;
  bool triple;
  int quanta;
  double bitRate, samplePoint;
};

TEST(BtrTiming, DecodesTheRegisterFields) {
  // Worked example for 01 1C: BRP 1 gives 4 clocks, SJW 1, TSEG1 0xC + 1 = 13 and TSEG2 1 + 1 = 2,
  // so there are 16 quanta. 16e6 / (4 * 16) = 250000 bit/s, and the sample point is (1 + 13) / 16
  // = 0.875. For BF FF, SJW 3, BRP 63 (128 clocks), TSEG1 16, TSEG2 8 and triple sampling give 25
  // quanta and 5000 bit/s.
  const DecodeCase cases[] = {
      {{0x01, 0x1C}, 1, 4, 1, 13, 2, false, 16, 250'000, 0.875},
      {{0xBF, 0xFF}, 63, 128, 3, 16, 8, true, 25, 5'000, 17.0 / 25},
      {{0x80, 0xB6}, 0, 2, 3, 7, 4, true, 12, 2e6 / 3, 8.0 / 12},
      {{0x81, 0xFA}, 1, 4, 3, 11, 8, true, 20, 200'000, 12.0 / 20},
      {{0x00, 0x14}, 0, 2, 1, 5, 2, false, 8, 1'000'000, 6.0 / 8},
      // the shortest bit the registers allow
      {{0x00, 0x00}, 0, 2, 1, 1, 1, false, 3, 16e6 / 6, 2.0 / 3},
      {{0x7F, 0x70}, 63, 128, 2, 1, 8, false, 10, 12'500, 2.0 / 10},
  };
  for (const DecodeCase& c : cases) {
    const BtrTiming t = DecodeBtr(c.pair);
    // The pair is printed in hex so a failing case can be matched against the table above.
    SCOPED_TRACE(testing::Message() << std::hex << int(c.pair.btr0) << " " << int(c.pair.btr1));
    EXPECT_EQ(t.brp, c.brp);
    EXPECT_EQ(t.clocksPerQuantum, c.clocks);
    EXPECT_EQ(t.sjw, c.sjw);
    EXPECT_EQ(t.tseg1, c.tseg1);
    EXPECT_EQ(t.tseg2, c.tseg2);
    EXPECT_EQ(t.tripleSampling, c.triple);
    EXPECT_EQ(t.quantaPerBit, c.quanta);
    EXPECT_NEAR(t.bitRate, c.bitRate, 1e-6);
    EXPECT_NEAR(t.samplePoint, c.samplePoint, 1e-12);
  }
}

// All 65536 pairs are tried, including the sampling bit, so decoding must lose no register bit.
// ASSERT stops at the first mismatch instead of reporting thousands.
TEST(BtrTiming, EncodingTheDecodedFieldsGivesThePairBack) {
  for (int btr0 = 0; btr0 < 256; ++btr0) {
    for (int btr1 = 0; btr1 < 256; ++btr1) {
      const BtrPair pair{static_cast<std::uint8_t>(btr0), static_cast<std::uint8_t>(btr1)};
      const BtrTiming t = DecodeBtr(pair);
      ASSERT_EQ(EncodeBtr(t.brp, t.sjw, t.tseg1, t.tseg2, t.tripleSampling), pair)
          << btr0 << " " << btr1;
    }
  }
}

TEST(BtrTiming, SearchFindsEveryPresetAmongThePairsForItsRate) {
  for (const PresetRate& p : kPresetRates) {
    const std::vector<BtrTiming> found = FindBtrPairs(p.bitRate);
    const BtrPair preset = PresetPair(p.index);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const BtrTiming& t) {
      return t.pair == preset;
    })) << CanBtrPresets[p.index].text;
    std::set<std::pair<int, int>> distinct;
    for (const BtrTiming& t : found) {
      EXPECT_LE(std::abs(t.bitRate - p.bitRate), 0.001 * p.bitRate);
      // The search never offers a jump width longer than either phase segment.
      EXPECT_LE(t.sjw, std::min(t.tseg1, t.tseg2));
      distinct.insert({t.pair.btr0, t.pair.btr1});
    }
    // Collecting the pairs in a set catches any pair the search lists twice.
    EXPECT_EQ(distinct.size(), found.size()) << "a pair listed twice";
  }
  // The label's rounded "666.7 k" is close enough to find the preset too.
  const auto typed = FindBtrPairs(*ParseBitRate("666.7k"));
  EXPECT_TRUE(std::any_of(typed.begin(), typed.end(), [](const BtrTiming& t) {
    return t.pair == BtrPair{0x80, 0xB6};
  }));
}

TEST(BtrTiming, SearchPutsTheSamplePointNearest87Point5PercentFirst) {
  const std::vector<BtrTiming> found = FindBtrPairs(250'000);
  ASSERT_FALSE(found.empty());
  // 16 tq at 87.5 % beats 8 tq at 87.5 % (finer), single sampling and
  // SJW 1 before the rest.
  EXPECT_EQ(found[0].pair, (BtrPair{0x01, 0x1C}));
  // 03 05 has BRP 3 (8 clocks), TSEG1 6 and TSEG2 1. That gives 8 quanta at 7/8 = 87.5 %, the same
  // sample point as 01 1C with fewer quanta, so it comes second.
  EXPECT_EQ(found[1].pair, (BtrPair{0x03, 0x05}));
  // The 1e-9 slack keeps equal distances, which differ only by rounding, from failing the order
  // check.
  for (std::size_t i = 1; i < found.size(); ++i) {
    EXPECT_LE(std::abs(found[i - 1].samplePoint - 0.875),
              std::abs(found[i].samplePoint - 0.875) + 1e-9)
        << i;
  }
  // 250 kbit/s is 64 clock periods a bit: 16 tq with BRP 1, 8 tq with BRP 3
  // or 4 tq with BRP 7. Splitting 15, 7 and 3 tq between TSEG1 (up to 16)
  // and TSEG2 (up to 8) gives 8, 6 and 2 timings; SJW up to the shorter
  // segment and 4 gives 26, 12 and 2 variants; each samples once or thrice.
  EXPECT_EQ(found.size(), 80u);
}

TEST(BtrTiming, SearchPrefersTheEarlierOfTwoEquallyDistantSamplePoints) {
  // 12 tq: 10/12 and 11/12 lie equally far from 87.5 %.
  const std::vector<BtrTiming> found = FindBtrPairs(2e6 / 3);
  ASSERT_FALSE(found.empty());
  // 10/12 = 0.833 and 11/12 = 0.917 both lie 0.0417 from 0.875, and the earlier one must come
  // first.
  EXPECT_NEAR(found[0].samplePoint, 10.0 / 12, 1e-12);
}

TEST(BtrTiming, RatesNoPairReachesGiveNothingButTheNearestOnes) {
  // 3 Mbit/s is above the fastest pair, 16e6 / 6 = 2.67 Mbit/s. 4000 bit/s is below the slowest,
  // 16e6 / (128 * 25) = 5000 bit/s. A rate of 0 finds nothing.
  EXPECT_TRUE(FindBtrPairs(3'000'000).empty());
  EXPECT_TRUE(FindBtrPairs(4'000).empty());
  EXPECT_TRUE(FindBtrPairs(0).empty());
  // "666 K" typed as 666000 is 0.1 % off the real 666.7 kbit/s.
  const std::vector<BtrTiming> nearest = NearestBtrRates(666'000, 3);
  ASSERT_EQ(nearest.size(), 3u);
  EXPECT_NEAR(nearest[0].bitRate, 2e6 / 3, 1e-6);
  EXPECT_LE(std::abs(nearest[0].bitRate - 666'000), std::abs(nearest[1].bitRate - 666'000));
  EXPECT_LE(std::abs(nearest[1].bitRate - 666'000), std::abs(nearest[2].bitRate - 666'000));
  // The nearest entries are different rates, not several pairs that share one rate.
  EXPECT_NE(nearest[0].bitRate, nearest[1].bitRate);
}

TEST(BtrTiming, SummaryNamesRateAndSamplePoint) {
  EXPECT_EQ(FormatBtrSummary({0x01, 0x1C}), "250 kbit/s, sample point 87.5 %");
  EXPECT_EQ(FormatBtrSummary({0x80, 0xB6}), "666.7 kbit/s, sample point 66.7 %");
  // 5 kbit/s prints with no decimals while the sample point keeps one, here 17/25 = 68.0 %.
  EXPECT_EQ(FormatBtrSummary({0xBF, 0xFF}), "5 kbit/s, sample point 68.0 %");
  // 16 MHz / (2 * 48 * 16) = 10.4166 kbit/s
  EXPECT_EQ(FormatBtrSummary({0x2F, 0x1C}), "10.42 kbit/s, sample point 87.5 %");
}

TEST(BtrTiming, ReadsTheFieldTextsLikeTheCodec) {
  struct Case {
    const char* btr0;
    const char* btr1;
    std::optional<BtrPair> pair;
  };
  // Texts are trimmed and read case-insensitively, and one digit is enough. Of a longer text only
  // the first two hex digits count, so "123" reads as 0x12. Empty, blank or non-hex texts give no
  // pair.
  const Case cases[] = {
      {"01", "1C", BtrPair{0x01, 0x1C}}, {"1c", "1", BtrPair{0x1C, 0x01}},
      {" 1 ", "c", BtrPair{0x01, 0x0C}}, {"123", "1C", BtrPair{0x12, 0x1C}},
      {"", "1C", std::nullopt},          {"  ", "  ", std::nullopt},
      {"01", "zz", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadBtrTexts(c.btr0, c.btr1), c.pair) << '"' << c.btr0 << "\" \"" << c.btr1 << '"';
  }
}

TEST(BtrTiming, ReadsBitRatesAsUsersWriteThem) {
  struct Case {
    const char* text;
    std::optional<double> rate;
  };
  // Only the suffixes k, K and M are read, with optional "bit/s" after the prefix. Lower-case m,
  // other units, zero and negative rates are refused.
  const Case cases[] = {
      {"250000", 250'000},    {"250k", 250'000},           {"250K", 250'000},
      {"666.7k", 666'700},    {"1M", 1'000'000},           {"250 kbit/s", 250'000},
      {" 125 k ", 125'000},   {"5000 bit/s", 5'000},       {"", std::nullopt},
      {"k", std::nullopt},    {"-5k", std::nullopt},       {"0", std::nullopt},
      {"250x", std::nullopt}, {"250 kbaud", std::nullopt}, {"1m", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto rate = ParseBitRate(c.text);
    ASSERT_EQ(rate.has_value(), c.rate.has_value()) << '"' << c.text << '"';
    // Values are compared only when both sides have one; the ASSERT above has already stopped any
    // case where only one side does.
    if (rate) {
      EXPECT_DOUBLE_EQ(*rate, *c.rate) << c.text;
    }
  }
}

}  // namespace
}  // namespace corvane
