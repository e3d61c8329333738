/*
 * Converts the acceptance bytes of a parameter block into IdPatterns over identifier bits and
 * writes patterns back into a ConverterConfig's code and mask texts. ReadAcceptanceFilter takes
 * mode and format bytes, then reads the registers big-endian and aligns them to ID.0.
 * AcceptanceFilterOf passes a config through EncodeParameterBlock, so it sees only what the block
 * carries. The remaining functions work on the code and ignored pairs that MakePattern normalises:
 * matching, counting, splitting into runs and printing.
 */
#include "acceptancefilter.h"

#include <bit>
#include <cstdio>

#include "hextext.h"

namespace corvane {
namespace {

// In dual mode an extended-frame filter sees ID.28-13 only.
constexpr int kDualExtendedShift = 13;
// 0x1FFF: ID.12-0 are never compared in dual extended mode.
constexpr std::uint32_t kDualExtendedUncompared = (1u << kDualExtendedShift) - 1;

// Big-endian from byte `at`; Get32(block, 8) is ACR0..3 as one value, ACR0 highest.
std::uint32_t Get32(const ParameterBlock& block, std::size_t at) {
  return (std::uint32_t{block[at]} << 24) | (std::uint32_t{block[at + 1]} << 16) |
         (std::uint32_t{block[at + 2]} << 8) | std::uint32_t{block[at + 3]};
}

std::uint32_t Get16(const ParameterBlock& block, std::size_t at) {
  return (std::uint32_t{block[at]} << 8) | std::uint32_t{block[at + 1]};
}

// Clearing ignored bits from the code makes two patterns that accept the same identifiers compare
// equal.
IdPattern MakePattern(std::uint32_t code, std::uint32_t ignored) {
  return {code & ~ignored, ignored};
}

// One dual-mode filter from its 16-bit code and mask register pair.
IdPattern DualPattern(FrameFormat format, std::uint32_t acr, std::uint32_t amr) {
  // ID.10-0 fill the top 11 bits of the pair; the low five are RTR and a data nibble. Example: acr
  // 0x2460 >> 5 gives code 0x123.
  if (format == FrameFormat::Standard) return MakePattern(acr >> 5, (amr >> 5) & 0x7FFu);
  // The 16 bits become ID.28-13, with every lower bit ignored.
  return MakePattern(acr << kDualExtendedShift,
                     (amr << kDualExtendedShift) | kDualExtendedUncompared);
}

// A dual-mode half text: the 11-bit identifier, or ID.28-13 as they are.
std::string HalfText(FrameFormat format, std::uint32_t bits) {
  // For extended frames the shift undoes DualPattern's, giving back the 16 register bits.
  return FormatHexValue(format == FrameFormat::Standard ? bits : bits >> kDualExtendedShift, 2);
}

}  // namespace

int IdBits(FrameFormat format) {
  return format == FrameFormat::Standard ? 11 : 29;
}

std::uint64_t IdCount(FrameFormat format) {
  return std::uint64_t{1} << IdBits(format);
}

std::uint32_t IdMax(FrameFormat format) {
  return static_cast<std::uint32_t>(IdCount(format) - 1);
}

AcceptanceFilter ReadAcceptanceFilter(const ParameterBlock& block) {
  AcceptanceFilter filter;
  // Any nonzero byte counts as set.
  filter.format = block[21] != 0 ? FrameFormat::Extended : FrameFormat::Standard;
  filter.mode = block[7] != 0 ? FilterMode::Single : FilterMode::Dual;
  if (filter.mode == FilterMode::Single) {
    // The identifier sits left-justified; what lies below it is RTR, data
    // bytes or unused bits.
    const int shift = 32 - IdBits(filter.format);
    // Standard: shift 21, so 0x24600000 becomes 0x123; extended: shift 3, dropping RTR and two
    // unused bits.
    filter.filters = {MakePattern(Get32(block, 8) >> shift, Get32(block, 12) >> shift)};
  } else {
    // Filter 1 comes from bytes 8-9 and 12-13, filter 2 from bytes 10-11 and 14-15.
    filter.filters = {DualPattern(filter.format, Get16(block, 8), Get16(block, 12)),
                      DualPattern(filter.format, Get16(block, 10), Get16(block, 14))};
  }
  return filter;
}

AcceptanceFilter AcceptanceFilterOf(const ConverterConfig& config) {
  return ReadAcceptanceFilter(EncodeParameterBlock(config));
}

void PutAcceptanceFilter(const AcceptanceFilter& filter, ConverterConfig& config) {
  config.CanFrameType = filter.format == FrameFormat::Extended ? 1 : 0;
  config.CanFiterMode = filter.mode == FilterMode::Single ? 1 : 0;
  // With no patterns only the type and mode change; the code and mask texts are left as they were.
  if (filter.filters.empty()) return;
  const IdPattern& first = filter.filters.front();
  if (filter.mode == FilterMode::Single) {
    config.CanAcptCode = FormatHexValue(first.code, 4);
    config.CanAcptMask = FormatHexValue(first.ignored, 4);
    return;
  }
  // A dual filter given one pattern puts it in both halves, so it accepts that pattern alone.
  const IdPattern& second = filter.filters.size() > 1 ? filter.filters[1] : first;
  config.CanAcptCodeRight = HalfText(filter.format, first.code);
  config.CanAcptMaskRight = HalfText(filter.format, first.ignored);
  config.CanAcptCodeLeft = HalfText(filter.format, second.code);
  config.CanAcptMaskLeft = HalfText(filter.format, second.ignored);
}

bool Matches(const IdPattern& pattern, std::uint32_t id) {
  // XOR marks the differing bits; any compared one fails. Example: code 0x120, ignored 0x00F
  // matches 0x12A but not 0x13A.
  return ((id ^ pattern.code) & ~pattern.ignored) == 0;
}

bool Accepts(const AcceptanceFilter& filter, std::uint32_t id) {
  for (const IdPattern& pattern : filter.filters) {
    if (Matches(pattern, id)) return true;
  }
  return false;
}

std::uint64_t MatchCount(const IdPattern& pattern) {
  // Each ignored bit doubles the number of matches: 0x0FF gives 256.
  return std::uint64_t{1} << std::popcount(pattern.ignored);
}

std::uint64_t AcceptedCount(const AcceptanceFilter& filter) {
  if (filter.filters.empty()) return 0;
  const IdPattern& a = filter.filters.front();
  if (filter.filters.size() == 1) return MatchCount(a);
  const IdPattern& b = filter.filters[1];
  // Two patterns share identifiers exactly when they agree on every bit
  // both compare; the shared ones vary in the bits both ignore.
  const bool overlap = ((a.code ^ b.code) & ~a.ignored & ~b.ignored) == 0;
  const std::uint64_t shared =
      overlap ? std::uint64_t{1} << std::popcount(a.ignored & b.ignored) : 0;
  return MatchCount(a) + MatchCount(b) - shared;
}

std::optional<std::vector<IdRange>> MatchRanges(const IdPattern& pattern, std::size_t maxRanges) {
  // The ignored bits below the lowest compared one make each run; every
  // other ignored bit doubles the number of runs.
  const int runBits = std::countr_one(pattern.ignored);
  // Guards the all-ones mask, where shifting a 32-bit value by 32 would be undefined.
  const std::uint32_t runMask = runBits >= 32 ? ~0u : (1u << runBits) - 1;
  const std::uint32_t spread = pattern.ignored & ~runMask;
  const int spreadBits = std::popcount(spread);
  // Each spread bit doubles the runs, so the count is checked before any is built.
  if (spreadBits >= 32 || (std::uint64_t{1} << spreadBits) > maxRanges) return std::nullopt;
  std::vector<IdRange> ranges;
  std::uint32_t sub = 0;
  do {  // every subset of `spread`, in ascending order
    const std::uint32_t first = pattern.code | sub;
    ranges.push_back({first, first | runMask});
    // Steps to the next larger subset of `spread`, wrapping to 0 after the last. Example: ignored
    // 0xB on code 0x100 gives runs 0x100-0x103 and 0x108-0x10B.
    sub = (sub - spread) & spread;
  } while (sub != 0);
  return ranges;
}

std::string FormatId(std::uint32_t id, FrameFormat format) {
  // Sixteen bytes hold "0x", eight digits and the NUL.
  char text[16];
  std::snprintf(text, sizeof text, format == FrameFormat::Standard ? "0x%03X" : "0x%08X",
                static_cast<unsigned>(id));
  return text;
}

std::string FormatIdPattern(const IdPattern& pattern, FrameFormat format) {
  std::string text;
  for (int bit = IdBits(format) - 1; bit >= 0; --bit) {
    const std::uint32_t one = 1u << bit;
    text += (pattern.ignored & one) ? 'x' : (pattern.code & one) ? '1' : '0';
    // A space falls after bits 8 and 4, so groups are counted from ID.0 and only the top group is
    // short.
    if (bit % 4 == 0 && bit != 0) text += ' ';
  }
  return text;
}

std::string FormatIdBits(std::uint32_t bits) {
  if (bits == 0) return "no bits";
  std::string runs;
  for (int high = 31; high >= 0; --high) {
    if (!(bits & (1u << high))) continue;
    int low = high;
    while (low > 0 && (bits & (1u << (low - 1)))) --low;
    if (!runs.empty()) runs += ", ";
    runs += std::to_string(high);
    if (low != high) runs += "-" + std::to_string(low);
    // The loop's decrement then resumes below the run, so each set bit is visited once.
    high = low;
  }
  return (std::popcount(bits) == 1 ? "bit " : "bits ") + runs;
}

}  // namespace corvane
