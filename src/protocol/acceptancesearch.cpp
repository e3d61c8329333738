#include "acceptancesearch.h"

#include <algorithm>
#include <bit>

namespace corvane {
namespace {

// Every bit at and below the highest set bit of `d`.
std::uint32_t BitsUpToTop(std::uint32_t d) {
  return d == 0 ? 0 : static_cast<std::uint32_t>((std::uint64_t{1} << std::bit_width(d)) - 1);
}

// The smallest pattern holding every identifier of the runs: the bits in
// which they all agree are compared. A run from a to b varies in every bit
// up to the highest one where a and b differ.
IdPattern Hull(std::span<const IdRange> merged) {
  const std::uint32_t anchor = merged.front().first;
  std::uint32_t varying = 0;
  for (const IdRange& r : merged) varying |= (r.first ^ anchor) | BitsUpToTop(r.first ^ r.last);
  return {anchor & ~varying, varying};
}

// Sums over subsets: afterwards counts[m] is the sum of the old counts[y]
// over every y whose bits all lie in m.
void SumOverSubsets(std::vector<std::uint32_t>& counts, int width) {
  for (int b = 0; b < width; ++b) {
    const std::size_t bit = std::size_t{1} << b;
    for (std::size_t m = 0; m < counts.size(); ++m) {
      if (m & bit) counts[m] += counts[m ^ bit];
    }
  }
}

std::uint64_t UnionCount(const IdPattern& a, const IdPattern& b) {
  AcceptanceFilter pair;
  pair.filters = {a, b};
  return AcceptedCount(pair);
}

// The best pair of patterns over `width`-bit values, the values given as
// flags. One of the two holds the lowest value v0; once that one is chosen
// (any mask m, compared bits taken from v0) the other is best as the
// smallest pattern holding what is left. So every mask is tried, and the
// rest's bits are found from subset sums over y = v ^ v0: the values the
// first pattern holds are exactly the y that lie within m.
std::pair<IdPattern, IdPattern> BestPair(const std::vector<std::uint8_t>& present, int width) {
  const std::size_t size = present.size();
  const auto lowest = static_cast<std::uint32_t>(
      std::find(present.begin(), present.end(), std::uint8_t{1}) - present.begin());

  std::vector<std::uint32_t> within(size, 0);  // values with y within m
  for (std::size_t v = 0; v < size; ++v) within[v ^ lowest] = present[v];
  SumOverSubsets(within, width);
  const std::uint32_t total = within[size - 1];

  // Per mask, the bits in which the values outside the first pattern
  // include a 1 (ones) and a 0 (zeros), in y terms.
  std::vector<std::uint32_t> ones(size, 0), zeros(size, 0), withBit(size);
  for (int b = 0; b < width; ++b) {
    const std::uint32_t bit = 1u << b;
    for (std::size_t v = 0; v < size; ++v) withBit[v ^ lowest] = present[v] && ((v ^ lowest) & bit);
    SumOverSubsets(withBit, width);
    const std::uint32_t totalWithBit = withBit[size - 1];
    for (std::size_t m = 0; m < size; ++m) {
      if (totalWithBit - withBit[m] > 0) ones[m] |= bit;
      if ((total - totalWithBit) - (within[m] - withBit[m]) > 0) zeros[m] |= bit;
    }
  }

  // Between equal counts, one pattern in both filters reads best.
  std::pair<IdPattern, IdPattern> best;
  std::pair<std::uint64_t, bool> bestCost{~std::uint64_t{0}, true};
  for (std::size_t m = 0; m < size; ++m) {
    const auto mask = static_cast<std::uint32_t>(m);
    const IdPattern first{lowest & ~mask, mask};
    IdPattern second = first;
    const bool split = within[m] != total;
    if (split) {
      const std::uint32_t varying = ones[m] & zeros[m];
      second = {((ones[m] & ~varying) ^ lowest) & ~varying, varying};
    }
    const std::pair<std::uint64_t, bool> cost{UnionCount(first, second), split};
    if (cost < bestCost) {
      bestCost = cost;
      best = {first, second};
    }
  }
  return best;
}

}  // namespace

std::vector<IdRange> MergeIdRanges(std::vector<IdRange> ranges) {
  std::sort(ranges.begin(), ranges.end(),
            [](const IdRange& a, const IdRange& b) { return a.first < b.first; });
  std::vector<IdRange> merged;
  for (const IdRange& r : ranges) {
    if (!merged.empty() && std::uint64_t{r.first} <= std::uint64_t{merged.back().last} + 1) {
      merged.back().last = std::max(merged.back().last, r.last);
    } else {
      merged.push_back(r);
    }
  }
  return merged;
}

std::uint64_t IdRangeCount(std::span<const IdRange> merged) {
  std::uint64_t count = 0;
  for (const IdRange& r : merged) count += std::uint64_t{r.last} - r.first + 1;
  return count;
}

AcceptanceFilter FindAcceptanceFilter(std::span<const IdRange> ids, FrameFormat format,
                                      FilterMode mode) {
  // Parts beyond the format's width cannot be accepted; leaving them out
  // keeps the search within its tables.
  std::vector<IdRange> fitting;
  for (const IdRange& r : ids) {
    if (r.first <= r.last && r.first <= IdMax(format))
      fitting.push_back({r.first, std::min(r.last, IdMax(format))});
  }
  const std::vector<IdRange> merged = MergeIdRanges(std::move(fitting));
  AcceptanceFilter filter{format, mode, {}};
  if (merged.empty()) return filter;
  if (mode == FilterMode::Single) {
    filter.filters = {Hull(merged)};
    return filter;
  }
  // Dual mode compares all 11 bits of a standard identifier but only
  // ID.28-13 of an extended one: the search runs over those bits.
  const bool extended = format == FrameFormat::Extended;
  const int shift = extended ? 13 : 0;
  const int width = extended ? 16 : 11;
  std::vector<std::uint8_t> present(std::size_t{1} << width, 0);
  for (const IdRange& r : merged) {
    for (std::uint32_t v = r.first >> shift; v <= (r.last >> shift); ++v) present[v] = 1;
  }
  const auto [a, b] = BestPair(present, width);
  const std::uint32_t below = (1u << shift) - 1;
  for (const IdPattern& p : {a, b})
    filter.filters.push_back({p.code << shift, (p.ignored << shift) | below});
  return filter;
}

}  // namespace corvane
