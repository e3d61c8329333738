/*
 * Tests the acceptance filter model against an SJA1000 reference. The reference, Sja1000Accepts,
 * decides on the parameter block that EncodeParameterBlock writes, while the model takes its
 * filter from AcceptanceFilterOf. Hand-worked cases check the register bytes, the described runs,
 * the counts and chosen identifiers. Randomised configurations check that Accepts, MatchRanges and
 * AcceptedCount match the controller. Standard filters and extended dual filters are checked
 * exhaustively, and extended single filters at their run edges. Further tests check that RTR and
 * data bytes never matter, that PutAcceptanceFilter round-trips through AcceptanceFilterOf, and
 * the text formatting.
 */
#include "acceptancefilter.h"

#include <gtest/gtest.h>

#include <random>

#include "hexbytes.h"
#include "hextext.h"
#include "sja1000reference.h"

namespace corvane {
namespace {

using test::ReceivedFrame;
using test::Sja1000Accepts;

// Runs as "0x100-0x1FF 0x520-0x52F", or "pattern ..." when there are more
// than eight.
std::string Describe(const IdPattern& pattern, FrameFormat format) {
  // MatchRanges returns nullopt when the pattern has more than eight runs, so such filters fall
  // back to the bit-pattern text, as in the "too many runs" hand case.
  const auto ranges = MatchRanges(pattern, 8);
  if (!ranges) return "pattern " + FormatIdPattern(pattern, format);
  std::string text;
  for (const IdRange& r : *ranges) {
    if (!text.empty()) text += ' ';
    text += FormatId(r.first, format) + "-" + FormatId(r.last, format);
  }
  return text;
}

// CanFiterMode 1 is what these tests use for single-filter mode, and DualConfig sets 0; code and
// mask are four space-separated hex bytes.
ConverterConfig SingleConfig(int frameType, const char* code, const char* mask) {
  ConverterConfig c;
  c.CanFrameType = frameType;
  c.CanFiterMode = 1;
  c.CanAcptCode = code;
  c.CanAcptMask = mask;
  return c;
}

// Halves as on the page: left code and mask (filter 2), right ones
// (filter 1).
ConverterConfig DualConfig(int frameType, const char* codeLeft, const char* maskLeft,
                           const char* codeRight, const char* maskRight) {
  ConverterConfig c;
  c.CanFrameType = frameType;
  c.CanFiterMode = 0;
  c.CanAcptCodeLeft = codeLeft;
  c.CanAcptMaskLeft = maskLeft;
  c.CanAcptCodeRight = codeRight;
  c.CanAcptMaskRight = maskRight;
  return c;
}

// count is the size of the union of all filters, not their sum. The overlapping standard dual case
// gives 256 because 0x120-0x12F lies inside 0x100-0x1FF. The disjoint case gives 256 + 16 = 272.
struct HandCase {
  const char* name;
  ConverterConfig config;
  const char* registers;  // block bytes 8 to 15: ACR0..3, AMR0..3
  std::vector<std::string> filters;
  std::uint64_t count;
  std::vector<std::uint32_t> accepted;
  std::vector<std::uint32_t> rejected;
};

// Worked by hand from the register tables of the SJA1000 data sheet.
const std::vector<HandCase> kHandCases = {
    {"standard single, one run",
     SingleConfig(0, "00 00 01 00", "00 00 00 FF"),
     "20 00 00 00 1F FF FF FF",
     {"0x100-0x1FF"},
     256,
     {0x100, 0x180, 0x1FF},
     {0x0FF, 0x200, 0x500}},
    {"standard single, a mask bit above the run",
     SingleConfig(0, "00 00 01 20", "00 00 04 0F"),
     "24 00 00 00 81 FF FF FF",
     {"0x120-0x12F 0x520-0x52F"},
     32,
     {0x120, 0x12F, 0x520, 0x52F},
     {0x11F, 0x130, 0x320, 0x530}},
    {"standard single, code bits above 11 are lost",
     SingleConfig(0, "FF FF FF FF", "00 00 00 00"),
     "FF E0 00 00 00 1F FF FF",
     {"0x7FF-0x7FF"},
     1,
     {0x7FF},
     {0x7FE, 0x3FF}},
    {"standard single, mask bits above 11 are lost",
     SingleConfig(0, "00 00 09 23", "FF FF F8 00"),
     "24 60 00 00 00 1F FF FF",
     {"0x123-0x123"},
     1,
     {0x123},
     {0x122, 0x523}},
    {"standard single, every identifier",
     SingleConfig(0, "00 00 00 00", "FF FF FF FF"),
     "00 00 00 00 FF FF FF FF",
     {"0x000-0x7FF"},
     2048,
     {0x000, 0x7FF},
     {}},
    {"extended single, one run",
     SingleConfig(1, "12 34 56 78", "00 00 00 FF"),
     "91 A2 B3 C0 00 00 07 FF",
     {"0x12345600-0x123456FF"},
     256,
     {0x12345600, 0x123456FF},
     {0x123455FF, 0x12345700, 0x02345678}},
    {"extended single, bits above 29 are lost",
     SingleConfig(1, "FF FF FF FF", "E0 00 00 00"),
     "FF FF FF F8 00 00 00 07",
     {"0x1FFFFFFF-0x1FFFFFFF"},
     1,
     {0x1FFFFFFF},
     {0x0FFFFFFF}},
    {"extended single, two identifiers",
     SingleConfig(1, "00 00 00 05", "10 00 00 00"),
     "00 00 00 28 80 00 00 07",
     {"0x00000005-0x00000005 0x10000005-0x10000005"},
     2,
     {0x00000005, 0x10000005},
     {0x00000004, 0x08000005}},
    {"standard dual, right-hand boxes are filter 1",
     DualConfig(0, "02 00", "00 0F", "01 00", "00 FF"),
     "20 00 40 00 1F FF 01 FF",
     {"0x100-0x1FF", "0x200-0x20F"},
     272,
     {0x100, 0x1FF, 0x200, 0x20F},
     {0x0FF, 0x210, 0x300}},
    {"standard dual, half bits above 11 are lost",
     DualConfig(0, "08 01", "F8 00", "FF FF", "00 00"),
     "FF E0 00 20 00 1F 00 1F",
     {"0x7FF-0x7FF", "0x001-0x001"},
     2,
     {0x7FF, 0x001},
     {0x000, 0x7FE}},
    {"standard dual, overlapping filters",
     DualConfig(0, "01 20", "00 0F", "01 00", "00 FF"),
     "20 00 24 00 1F FF 01 FF",
     {"0x100-0x1FF", "0x120-0x12F"},
     256,
     {0x125},
     {0x200}},
    {"extended dual, runs of ID.28-13",
     DualConfig(1, "12 34", "00 FF", "AB CD", "00 00"),
     "AB CD 12 34 00 00 00 FF",
     {"0x1579A000-0x1579BFFF", "0x02400000-0x025FFFFF"},
     8192 + 2097152,
     {0x1579A000, 0x1579BFFF, 0x02400000, 0x025FFFFF},
     {0x1579C000, 0x15799FFF, 0x02600000}},
    {"extended dual, too many runs for a list",
     DualConfig(1, "12 34", "00 FF", "AB CD", "FF 00"),
     "AB CD 12 34 FF 00 00 FF",
     {"pattern x xxxx xxx1 1001 101x xxxx xxxx xxxx", "0x02400000-0x025FFFFF"},
     (2u << 21) - 8192,
     {0x0019A000, 0x1FF9BFFF, 0x02400000},
     {0x00180000, 0x1FE00000}},
    {"extended dual, every identifier",
     DualConfig(1, "00 00", "00 00", "00 00", "FF FF"),
     "00 00 00 00 FF FF 00 00",
     {"0x00000000-0x1FFFFFFF", "0x00000000-0x00001FFF"},
     1u << 29,
     {0x00000000, 0x1FFFFFFF},
     {}},
};

// Fixed seeds keep the random data bytes reproducible, so a failure repeats on every run.
TEST(AcceptanceFilter, HandWorkedCases) {
  std::mt19937 random(11);
  for (const HandCase& c : kHandCases) {
    SCOPED_TRACE(c.name);
    const ParameterBlock block = EncodeParameterBlock(c.config);
    // Only the eight acceptance register bytes are compared, so other parameters in the block
    // cannot disturb this check.
    EXPECT_EQ(test::Hex(std::span(block).subspan(8, 8)), c.registers);
    const AcceptanceFilter filter = AcceptanceFilterOf(c.config);
    std::vector<std::string> described;
    for (const IdPattern& p : filter.filters) described.push_back(Describe(p, filter.format));
    EXPECT_EQ(described, c.filters);
    EXPECT_EQ(AcceptedCount(filter), c.count);
    // Pairs the accepted list with true and the rejected list with false, so one loop body checks
    // both directions.
    for (const auto& [ids, expected] :
         {std::pair{c.accepted, true}, std::pair{c.rejected, false}}) {
      for (std::uint32_t id : ids) {
        EXPECT_EQ(Accepts(filter, id), expected) << FormatId(id, filter.format);
        // a data frame of any content, as the controller sees it
        const ReceivedFrame frame{id, false, static_cast<std::uint8_t>(random()),
                                  static_cast<std::uint8_t>(random())};
        // The same identifier must give the same verdict on the encoded block as on the model,
        // whatever the data bytes are.
        EXPECT_EQ(Sja1000Accepts(block, frame), expected) << FormatId(id, filter.format);
      }
    }
  }
}

// Codes with random bits everywhere, masks with fewer ones so that the
// accepted sets have structure (a few runs, not one or thousands).
ConverterConfig RandomConfig(std::mt19937& random) {
  // For sparse masks each bit survives three ANDed random words, so it is set with probability 1/2
  // × 1/2 × 3/4 = 3/16. Each mask then ignores only a few bits and yields a few runs.
  const auto value = [&](int bytes, bool sparse) {
    std::uint32_t v = random();
    if (sparse) v &= random() & (random() | random());
    return FormatHexValue(v, bytes);
  };
  ConverterConfig c;
  c.CanFrameType = random() % 2;
  c.CanFiterMode = random() % 2;
  c.CanAcptCode = value(4, false);
  // Three masks in four are sparse; the rest are fully random.
  c.CanAcptMask = value(4, random() % 4 != 0);
  c.CanAcptCodeLeft = value(2, false);
  c.CanAcptCodeRight = value(2, false);
  c.CanAcptMaskLeft = value(2, random() % 4 != 0);
  c.CanAcptMaskRight = value(2, random() % 4 != 0);
  return c;
}

// Every identifier (standard) or every value of ID.28-13 (extended dual)
// against the controller, data bytes random; the model's runs must hold
// exactly the accepted identifiers and its count must be theirs.
TEST(AcceptanceFilter, RunsAndCountAgreeWithTheControllerForRandomFilters) {
  std::mt19937 random(2024);
  int checked = 0;
  while (checked < 120) {
    const ConverterConfig config = RandomConfig(random);
    const ParameterBlock block = EncodeParameterBlock(config);
    const AcceptanceFilter filter = AcceptanceFilterOf(config);
    const bool extended = filter.format == FrameFormat::Extended;
    // Extended single filters span 2^29 identifiers, too many to sweep, so they are skipped
    // without counting toward the 120.
    if (extended && filter.mode == FilterMode::Single) continue;  // sampled below
    ++checked;
    // Extended dual filters only see ID.28-13, so 2^16 steps of 2^13 identifiers each cover the
    // whole range. Standard filters step through all 2048 identifiers one by one.
    const int shift = extended ? 13 : 0;
    const std::uint32_t steps = extended ? 1u << 16 : 2048;

    // A step is marked when any filter's run covers it, which makes this the union the controller
    // accepts.
    std::vector<bool> inRuns(steps, false);  // in units of 2^shift identifiers
    for (const IdPattern& p : filter.filters) {
      // The limit equals the largest step count, so a filter that hits it is reported rather than
      // silently truncated.
      const auto runs = MatchRanges(p, 1u << 16);
      ASSERT_TRUE(runs.has_value());
      for (const IdRange& r : *runs) {
        // Every run must start on a step boundary; otherwise marking whole steps would misstate
        // the runs.
        ASSERT_EQ(r.first & ((1u << shift) - 1), 0u);
        for (std::uint32_t v = r.first >> shift; v <= (r.last >> shift); ++v) inRuns[v] = true;
      }
    }
    std::uint64_t accepted = 0;
    for (std::uint32_t step = 0; step < steps; ++step) {
      // The low 13 bits are random because the filter ignores them. For example, step 3 in
      // extended mode gives 0x6000 plus a value below 0x2000.
      const std::uint32_t id = step << shift | (random() & ((1u << shift) - 1));
      const ReceivedFrame frame{id, false, static_cast<std::uint8_t>(random()),
                                static_cast<std::uint8_t>(random())};
      const bool controller = Sja1000Accepts(block, frame);
      ASSERT_EQ(Accepts(filter, id), controller) << FormatId(id, filter.format);
      // The runs and the model's Accepts must both match the controller for the sampled
      // identifier.
      ASSERT_EQ(inRuns[step], controller) << FormatId(id, filter.format);
      accepted += controller;
    }
    // Accepted steps are scaled back to identifiers: one accepted extended step stands for 8192
    // identifiers, and in standard mode the shift is 0.
    EXPECT_EQ(AcceptedCount(filter), accepted << shift) << FormatHexBytes(block);
  }
}

// Extended single filters compare up to 29 bits: the runs' ends and the
// identifiers just outside them, and random identifiers, against the
// controller; the count is the runs' length.
TEST(AcceptanceFilter, ExtendedSingleRunsAgreeWithTheControllerAtTheirEdges) {
  std::mt19937 random(29);
  for (int i = 0; i < 200; ++i) {
    ConverterConfig config = RandomConfig(random);
    config.CanFrameType = 1;
    config.CanFiterMode = 1;
    const ParameterBlock block = EncodeParameterBlock(config);
    const AcceptanceFilter filter = AcceptanceFilterOf(config);
    // Filters with more than 4096 runs are skipped, which keeps the edge checks bounded.
    const auto ranges = MatchRanges(filter.filters.front(), 4096);
    if (!ranges) continue;
    // Each call draws new data bytes, so no verdict can depend on them.
    const auto controller = [&](std::uint32_t id) {
      return Sja1000Accepts(block, {id, false, static_cast<std::uint8_t>(random()),
                                    static_cast<std::uint8_t>(random())});
    };
    const auto inRuns = [&](std::uint32_t id) {
      for (const IdRange& r : *ranges)
        if (id >= r.first && id <= r.last) return true;
      return false;
    };
    std::uint64_t length = 0;
    for (const IdRange& r : *ranges) {
      // AcceptedCount must equal this sum of run lengths.
      length += std::uint64_t{r.last} - r.first + 1;
      EXPECT_TRUE(controller(r.first) && controller(r.last));
      // A neighbour just outside a run may start another run, so it is compared with inRuns rather
      // than simply expected to be rejected.
      if (r.first > 0) {
        EXPECT_EQ(controller(r.first - 1), inRuns(r.first - 1));
      }
      // There is no neighbour above the largest extended identifier, so that check is skipped at
      // IdMax.
      if (r.last < IdMax(FrameFormat::Extended)) {
        EXPECT_EQ(controller(r.last + 1), inRuns(r.last + 1));
      }
    }
    EXPECT_EQ(AcceptedCount(filter), length);
    for (int n = 0; n < 2000; ++n) {
      // Random identifiers are masked into the 29-bit range and checked against both the runs and
      // the controller.
      const std::uint32_t id = random() & IdMax(FrameFormat::Extended);
      ASSERT_EQ(controller(id), inRuns(id)) << FormatId(id, FrameFormat::Extended);
    }
  }
}

// The bits the encoder adds to every mask cover RTR and the data bytes: a
// remote frame or any data passes exactly when the identifier does.
TEST(AcceptanceFilter, FramesOtherThanTheIdentifierAreNeverCompared) {
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    ConverterConfig config = RandomConfig(random);
    // masks that compare everything the texts can reach
    config.CanAcptMask = "00 00 00 00";
    config.CanAcptMaskLeft = config.CanAcptMaskRight = "00 00";
    const ParameterBlock block = EncodeParameterBlock(config);
    const AcceptanceFilter filter = AcceptanceFilterOf(config);
    const std::uint32_t id =
        (random() % 3 == 0 ? filter.filters.back().code : random()) & IdMax(filter.format);
    const bool expected = Accepts(filter, id);
    // The data frame and the remote frame must both give the model's verdict.
    for (bool rtr : {false, true}) {
      const ReceivedFrame frame{id, rtr, static_cast<std::uint8_t>(random()),
                                static_cast<std::uint8_t>(random())};
      ASSERT_EQ(Sja1000Accepts(block, frame), expected) << FormatHexBytes(block);
    }
  }
}

TEST(AcceptanceFilter, PutThenReadGivesTheSameFilter) {
  std::mt19937 random(5);
  for (int i = 0; i < 500; ++i) {
    AcceptanceFilter filter;
    filter.format = random() % 2 ? FrameFormat::Extended : FrameFormat::Standard;
    filter.mode = random() % 2 ? FilterMode::Single : FilterMode::Dual;
    // Setting bits 12-0 as ignored for extended dual filters makes the filter equal to what
    // AcceptanceFilterOf reads back.
    const std::uint32_t below =
        filter.format == FrameFormat::Extended && filter.mode == FilterMode::Dual
            ? 0x1FFFu
            : 0u;  // dual extended filters never see ID.12-0
    // One filter in single mode, two in dual mode.
    for (int n = filter.mode == FilterMode::Single ? 1 : 2; n > 0; --n) {
      // ANDing two random words gives each bit a 1/4 chance of being ignored. The code is then
      // cleared at ignored bits, so it can equal what is read back.
      const std::uint32_t ignored = ((random() & random()) | below) & IdMax(filter.format);
      const auto code = static_cast<std::uint32_t>(random() & IdMax(filter.format) & ~ignored);
      filter.filters.push_back({code, ignored});
    }
    // Starting from a random configuration checks that PutAcceptanceFilter's output is read back
    // the same whatever the other mode's fields hold.
    ConverterConfig config = RandomConfig(random);  // the other mode's texts stay foreign
    PutAcceptanceFilter(filter, config);
    EXPECT_EQ(AcceptanceFilterOf(config), filter) << FormatHexBytes(EncodeParameterBlock(config));
  }
}

TEST(AcceptanceFilter, Texts) {
  EXPECT_EQ(FormatId(0x12, FrameFormat::Standard), "0x012");
  EXPECT_EQ(FormatId(0x7FF, FrameFormat::Standard), "0x7FF");
  EXPECT_EQ(FormatId(0x1234, FrameFormat::Extended), "0x00001234");
  // 0x120 with 0x40F ignored: bit 10 becomes x, bits 9-4 read 01 0010, and bits 3-0 become xxxx.
  EXPECT_EQ(FormatIdPattern({0x120, 0x40F}, FrameFormat::Standard), "x01 0010 xxxx");
  EXPECT_EQ(FormatIdPattern({0x10000005, 0x2}, FrameFormat::Extended),
            "1 0000 0000 0000 0000 0000 0000 01x1");
  // 0x70D is binary 111 0000 1101, which sets bits 10, 9, 8, 3, 2 and 0.
  EXPECT_EQ(FormatIdBits(0x70D), "bits 10-8, 3-2, 0");
  EXPECT_EQ(FormatIdBits(0x10), "bit 4");
  EXPECT_EQ(FormatIdBits(0x1FFFFFFF), "bits 28-0");
  EXPECT_EQ(FormatIdBits(0), "no bits");
}

TEST(AcceptanceFilter, RunsOfAPatternStopAtTheLimit) {
  const IdPattern pattern{0x120, 0x40F};
  // Ignored bit 10 splits the pattern into two runs, 0x120-0x12F and 0x520-0x52F, so a limit of 1
  // gives nullopt.
  EXPECT_EQ(MatchRanges(pattern, 2), (std::vector<IdRange>{{0x120, 0x12F}, {0x520, 0x52F}}));
  EXPECT_EQ(MatchRanges(pattern, 1), std::nullopt);
  // When all 29 bits are ignored the pattern is one run over the whole range; when none are
  // ignored it is the code alone.
  EXPECT_EQ(MatchRanges({0, 0x1FFFFFFF}, 1), (std::vector<IdRange>{{0, 0x1FFFFFFF}}));
  EXPECT_EQ(MatchRanges({0x5, 0}, 1), (std::vector<IdRange>{{5, 5}}));
}

}  // namespace
}  // namespace corvane
