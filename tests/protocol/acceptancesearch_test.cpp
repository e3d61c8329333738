#include "acceptancesearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <random>

#include "sja1000reference.h"

namespace corvane {
namespace {

struct SearchCase {
  const char* name;
  std::vector<IdRange> ids;
  FrameFormat format;
  FilterMode mode;
  // CanAcptCode, CanAcptMask (single) or CanAcptCodeLeft, CanAcptMaskLeft,
  // CanAcptCodeRight, CanAcptMaskRight (dual)
  std::vector<std::string> texts;
  std::uint64_t accepted;
};

std::vector<std::string> ModeTexts(const ConverterConfig& c, FilterMode mode) {
  if (mode == FilterMode::Single) return {c.CanAcptCode, c.CanAcptMask};
  return {c.CanAcptCodeLeft, c.CanAcptMaskLeft, c.CanAcptCodeRight, c.CanAcptMaskRight};
}

TEST(AcceptanceSearch, HandWorkedSets) {
  const std::vector<SearchCase> cases = {
      {"one aligned run",
       {{0x100, 0x1FF}},
       FrameFormat::Standard,
       FilterMode::Single,
       {"00 00 01 00", "00 00 00 FF"},
       256},
      {"three identifiers",
       {{0x100, 0x101}, {0x103, 0x103}},
       FrameFormat::Standard,
       FilterMode::Single,
       {"00 00 01 00", "00 00 00 03"},
       4},
      {"two runs and a stray, one filter",
       {{0x120, 0x12F}, {0x520, 0x52F}, {0x7FF, 0x7FF}},
       FrameFormat::Standard,
       FilterMode::Single,
       {"00 00 01 20", "00 00 06 DF"},
       512},
      {"two runs and a stray, two filters",
       {{0x7FF, 0x7FF}, {0x520, 0x52F}, {0x120, 0x12F}},
       FrameFormat::Standard,
       FilterMode::Dual,
       {"07 FF", "00 00", "01 20", "04 0F"},
       33},
      {"an unaligned run",
       {{0x0FF, 0x100}},
       FrameFormat::Standard,
       FilterMode::Dual,
       {"01 00", "00 00", "00 FF", "00 00"},
       2},
      {"an extended run",
       {{0x18FEF000, 0x18FEFFFF}},
       FrameFormat::Extended,
       FilterMode::Single,
       {"18 FE F0 00", "00 00 0F FF"},
       4096},
      // dual filters see ID.28-13: the run shares its 8192 with others
      {"an extended run, two filters",
       {{0x18FEF000, 0x18FEFFFF}},
       FrameFormat::Extended,
       FilterMode::Dual,
       {"C7 F7", "00 00", "C7 F7", "00 00"},
       8192},
      {"every extended identifier",
       {{0, 0x1FFFFFFF}},
       FrameFormat::Extended,
       FilterMode::Dual,
       {"00 00", "FF FF", "00 00", "FF FF"},
       1u << 29},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    const AcceptanceFilter filter = FindAcceptanceFilter(c.ids, c.format, c.mode);
    ConverterConfig config;
    PutAcceptanceFilter(filter, config);
    EXPECT_EQ(ModeTexts(config, c.mode), c.texts);
    EXPECT_EQ(AcceptedCount(AcceptanceFilterOf(config)), c.accepted);
  }
}

// The smallest pattern over `width` bits holding all of `values`.
IdPattern HullOf(const std::vector<std::uint32_t>& values) {
  std::uint32_t all = ~0u, any = 0;
  for (std::uint32_t v : values) {
    all &= v;
    any |= v;
  }
  return {all, any & ~all};
}

// The best two-filter answer by brute force: any two patterns covering the
// set can shrink to the smallest patterns of the two parts they split it
// into, so trying every split finds the optimum.
std::uint64_t BestUnionBySplits(const std::vector<std::uint32_t>& values) {
  std::uint64_t best = ~std::uint64_t{0};
  for (std::uint32_t split = 1; split < (1u << values.size()); ++split) {
    std::vector<std::uint32_t> first, second;
    for (std::size_t i = 0; i < values.size(); ++i)
      (split >> i & 1 ? first : second).push_back(values[i]);
    AcceptanceFilter pair;
    pair.filters = {HullOf(first), second.empty() ? HullOf(first) : HullOf(second)};
    best = std::min(best, AcceptedCount(pair));
  }
  return best;
}

// A set of identifiers in a few clusters, so that splitting pays sometimes.
std::vector<std::uint32_t> RandomIds(std::mt19937& random, FrameFormat format, std::size_t count) {
  const std::uint32_t max = IdMax(format);
  std::vector<std::uint32_t> centres{static_cast<std::uint32_t>(random() & max),
                                     static_cast<std::uint32_t>(random() & max)};
  const std::uint32_t spread = format == FrameFormat::Standard ? 0x3F : 0x3FFFF;
  std::vector<std::uint32_t> ids;
  while (ids.size() < count) {
    const std::uint32_t id = (centres[random() % 2] ^ (random() & spread)) & max;
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

std::vector<IdRange> AsRanges(const std::vector<std::uint32_t>& ids) {
  std::vector<IdRange> ranges;
  for (std::uint32_t id : ids) ranges.push_back({id, id});
  return ranges;
}

// Dual mode against every split of small sets, in both formats (extended
// filters compare ID.28-13, so the splits are of those bits).
TEST(AcceptanceSearch, DualModeFindsTheBestSplit) {
  std::mt19937 random(3);
  for (FrameFormat format : {FrameFormat::Standard, FrameFormat::Extended}) {
    const int shift = format == FrameFormat::Extended ? 13 : 0;
    // an extended search runs over 2^16 masks: fewer of them keep the test quick
    for (int i = 0; i < (shift == 0 ? 150 : 60); ++i) {
      const std::vector<std::uint32_t> ids = RandomIds(random, format, 1 + random() % 9);
      std::vector<std::uint32_t> compared;
      for (std::uint32_t id : ids) {
        if (std::find(compared.begin(), compared.end(), id >> shift) == compared.end())
          compared.push_back(id >> shift);
      }
      const AcceptanceFilter filter = FindAcceptanceFilter(AsRanges(ids), format, FilterMode::Dual);
      EXPECT_EQ(AcceptedCount(filter), BestUnionBySplits(compared) << shift);
      for (std::uint32_t id : ids) EXPECT_TRUE(Accepts(filter, id));
    }
  }
}

// Single mode against every mask: the tightest one holding the set.
TEST(AcceptanceSearch, SingleModeFindsTheTightestMask) {
  std::mt19937 random(4);
  for (int i = 0; i < 100; ++i) {
    std::vector<IdRange> ranges;
    for (int n = 1 + random() % 3; n > 0; --n) {
      const std::uint32_t first = random() & 0x7FF;
      ranges.push_back({first, std::min<std::uint32_t>(0x7FF, first + random() % 40)});
    }
    const AcceptanceFilter filter =
        FindAcceptanceFilter(ranges, FrameFormat::Standard, FilterMode::Single);
    std::uint64_t tightest = 2048;
    for (std::uint32_t mask = 0; mask < 2048; ++mask) {
      const IdPattern p{ranges.front().first & ~mask, mask};
      bool holdsAll = true;
      for (const IdRange& r : ranges)
        for (std::uint32_t id = r.first; id <= r.last; ++id) holdsAll = holdsAll && Matches(p, id);
      if (holdsAll) tightest = std::min(tightest, MatchCount(p));
    }
    EXPECT_EQ(AcceptedCount(filter), tightest);
  }
}

// What the converter gets: the texts through the encoder, every asked-for
// identifier accepted by the controller, and the count of the others exact
// (standard: every identifier tried; extended: every value of the compared
// bits in dual mode, the one pattern's bits in single mode).
TEST(AcceptanceSearch, EveryAskedIdentifierPassesAndTheOthersAreCountedExactly) {
  std::mt19937 random(8);
  for (int i = 0; i < 200; ++i) {
    const FrameFormat format = i % 2 ? FrameFormat::Extended : FrameFormat::Standard;
    const FilterMode mode = i % 4 < 2 ? FilterMode::Dual : FilterMode::Single;
    std::vector<IdRange> ranges;
    for (std::uint32_t id : RandomIds(random, format, 1 + random() % 6)) {
      const std::uint32_t length = random() % 4 == 0 ? random() % 3000 : 0;
      ranges.push_back({id, std::min(IdMax(format), id + length)});
    }
    const std::vector<IdRange> merged = MergeIdRanges(ranges);
    const AcceptanceFilter found = FindAcceptanceFilter(ranges, format, mode);
    ConverterConfig config;
    PutAcceptanceFilter(found, config);
    const ParameterBlock block = EncodeParameterBlock(config);
    const AcceptanceFilter sent = ReadAcceptanceFilter(block);
    const auto asked = [&](std::uint32_t id) {
      return std::any_of(merged.begin(), merged.end(),
                         [&](const IdRange& r) { return id >= r.first && id <= r.last; });
    };
    const auto controller = [&](std::uint32_t id) {
      return test::Sja1000Accepts(block, {id, false, static_cast<std::uint8_t>(random()), 0});
    };
    for (const IdRange& r : merged) {
      for (std::uint32_t id = r.first;; ++id) {
        ASSERT_TRUE(controller(id)) << FormatId(id, format);
        if (id == r.last) break;
      }
    }
    std::uint64_t others = 0;
    if (format == FrameFormat::Standard) {
      for (std::uint32_t id = 0; id < 2048; ++id) others += controller(id) && !asked(id);
    } else if (mode == FilterMode::Dual) {
      // each value of ID.28-13 stands for 8192 identifiers, accepted alike
      for (std::uint32_t top = 0; top < (1u << 16); ++top) {
        const std::uint32_t first = top << 13;
        if (!controller(first)) continue;
        std::uint64_t askedHere = 0;
        for (const IdRange& r : merged) {
          const std::uint32_t low = std::max(r.first, first), high = std::min(r.last, first + 8191);
          if (low <= high) askedHere += high - low + 1;
        }
        others += 8192 - askedHere;
      }
    } else {
      // one pattern holding the whole set: the others are its size less the set
      const IdPattern& p = sent.filters.front();
      others = (std::uint64_t{1} << std::popcount(p.ignored)) - IdRangeCount(merged);
      EXPECT_TRUE(controller(p.code) && controller(p.code | p.ignored));
    }
    EXPECT_EQ(AcceptedCount(sent), IdRangeCount(merged) + others);
    if (mode == FilterMode::Dual) {
      // never worse than one filter's best, which in dual mode cannot
      // narrow ID.12-0 of an extended identifier
      IdPattern single = FindAcceptanceFilter(ranges, format, FilterMode::Single).filters.front();
      if (format == FrameFormat::Extended)
        single = {single.code & ~0x1FFFu, single.ignored | 0x1FFF};
      EXPECT_LE(AcceptedCount(sent), MatchCount(single));
    }
  }
}

TEST(AcceptanceSearch, LeavesOutWhatDoesNotFitTheFormat) {
  const std::vector<IdRange> wide{{0x7F0, 0x9FF}, {0x800, 0xFFFFFFFF}};
  const AcceptanceFilter filter =
      FindAcceptanceFilter(wide, FrameFormat::Standard, FilterMode::Dual);
  EXPECT_EQ(filter.filters, (std::vector<IdPattern>{{0x7F0, 0xF}, {0x7F0, 0xF}}));
  const std::vector<IdRange> none{{0x20000000, 0xFFFFFFFF}};
  EXPECT_TRUE(FindAcceptanceFilter(none, FrameFormat::Extended, FilterMode::Dual).filters.empty());
}

TEST(AcceptanceSearch, MergesRunsThatOverlapOrTouch) {
  EXPECT_EQ(MergeIdRanges({{0x10, 0x1F}, {0x5, 0x5}, {0x20, 0x22}, {0x18, 0x19}, {0x6, 0x6}}),
            (std::vector<IdRange>{{0x5, 0x6}, {0x10, 0x22}}));
  const std::vector<IdRange> whole{{0, 0x1FFFFFFF}};
  EXPECT_EQ(IdRangeCount(whole), 1u << 29);
}

}  // namespace
}  // namespace corvane
