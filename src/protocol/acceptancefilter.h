// What the converter's CAN controller, an SJA1000 in PeliCAN mode, lets
// through with the acceptance code and mask of a parameter block.
//
// Block bytes 8 to 11 are ACR0..3, bytes 12 to 15 AMR0..3; a mask bit of 1
// means "not compared". What each register bit is compared with:
//
//   single filter    ACR0        ACR1              ACR2        ACR3
//     standard       ID.10-3     ID.2-0 RTR ----   data 1      data 2
//     extended       ID.28-21    ID.20-13          ID.12-5     ID.4-0 RTR --
//
//   dual filter      ACR0        ACR1              ACR2        ACR3
//     standard       1: ID.10-3  1: ID.2-0 RTR d1h 2: ID.10-3  2: ID.2-0 RTR, 1: d1l
//     extended       1: ID.28-21 1: ID.20-13       2: ID.28-21 2: ID.20-13
//
// (1:, 2: filter 1 or 2; d1h, d1l the high and low nibble of data byte 1.)
// In dual mode a frame passes when either filter matches.
//
// The encoder always sets the mask bits of RTR and the data bytes (its
// don't-care bits), so for a block it builds the answer depends on the
// identifier alone; this model therefore looks at identifier bits only and
// answers for a data frame of any content.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "converterconfig.h"
#include "parameterblock.h"

namespace corvane {

enum class FrameFormat { Standard, Extended };
enum class FilterMode { Dual, Single };

// 11 or 29.
int IdBits(FrameFormat format);
// 2048 or 2^29.
std::uint64_t IdCount(FrameFormat format);
// The largest identifier of the format, 0x7FF or 0x1FFFFFFF.
std::uint32_t IdMax(FrameFormat format);

// The identifiers one filter lets through: those equal to `code` in every
// bit that `ignored` leaves clear. Bit 0 is ID.0; both stay within the
// identifier's width, and `code` has no ignored bit set.
struct IdPattern {
  std::uint32_t code = 0;
  std::uint32_t ignored = 0;
  bool operator==(const IdPattern&) const = default;
};

struct AcceptanceFilter {
  FrameFormat format = FrameFormat::Standard;
  FilterMode mode = FilterMode::Single;
  // Single mode: one pattern. Dual mode: filter 1 (ACR0/1, the right-hand
  // boxes), then filter 2 (ACR2/3, the left-hand boxes).
  std::vector<IdPattern> filters;
  bool operator==(const AcceptanceFilter&) const = default;
};

// A run of identifiers, both ends included.
struct IdRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  bool operator==(const IdRange&) const = default;
};

// The filter that bytes 7 (mode), 8 to 15 (code, mask) and 21 (format) of
// `block` set up. Any byte values have a meaning; never fails.
AcceptanceFilter ReadAcceptanceFilter(const ParameterBlock& block);

// The filter the converter gets from `config`: its block as
// EncodeParameterBlock builds it, so bits the block cannot carry are gone.
AcceptanceFilter AcceptanceFilterOf(const ConverterConfig& config);

// Sets CanFrameType, CanFiterMode and the code and mask texts of that mode
// (the whole values in single mode, the four halves in dual mode) so that
// the block carries `filter`. Other fields are left as they are.
void PutAcceptanceFilter(const AcceptanceFilter& filter, ConverterConfig& config);

bool Matches(const IdPattern& pattern, std::uint32_t id);
// True when a data frame with identifier `id` (within the format's width)
// passes.
bool Accepts(const AcceptanceFilter& filter, std::uint32_t id);

// How many identifiers the pattern, or the filter as a whole (both filters
// of dual mode together, counted once), lets through.
std::uint64_t MatchCount(const IdPattern& pattern);
std::uint64_t AcceptedCount(const AcceptanceFilter& filter);

// The pattern's identifiers as ascending runs that neither touch nor
// overlap; nullopt when that takes more than `maxRanges` runs (the caller
// then shows the pattern).
std::optional<std::vector<IdRange>> MatchRanges(const IdPattern& pattern, std::size_t maxRanges);

// "0x123" (three digits) for a standard identifier, "0x12345678" (eight)
// for an extended one.
std::string FormatId(std::uint32_t id, FrameFormat format);

// The pattern as bits ID.n-1 first, 'x' for an ignored bit, in groups of
// four from ID.0: "001 0010 xxxx".
std::string FormatIdPattern(const IdPattern& pattern, FrameFormat format);

// Identifier bits, highest first, runs joined: "bits 10-8, 3, 1-0";
// "bit 4"; "no bits".
std::string FormatIdBits(std::uint32_t bits);

}  // namespace corvane
