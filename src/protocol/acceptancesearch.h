// The acceptance code and mask for a set of identifiers: every one of them
// passes, and as few others as the filter mode allows.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "acceptancefilter.h"

namespace corvane {

// Sorts `ranges` and joins those that overlap or touch.
std::vector<IdRange> MergeIdRanges(std::vector<IdRange> ranges);

// The number of identifiers in merged (disjoint) runs.
std::uint64_t IdRangeCount(std::span<const IdRange> merged);

// The filter that accepts every identifier of `ids` and the fewest others
// (parts of runs beyond the format's width are left out; with nothing left
// the filter has no patterns):
//  - single mode: the smallest pattern holding them all;
//  - dual mode: the two patterns whose union holds them all and is the
//    smallest there is (the search is exact: in each format it runs over
//    every mask of the compared identifier bits, 11 for standard frames and
//    ID.28-13 for extended ones). When one pattern is best, both filters
//    get it.
AcceptanceFilter FindAcceptanceFilter(std::span<const IdRange> ids, FrameFormat format,
                                      FilterMode mode);

}  // namespace corvane
