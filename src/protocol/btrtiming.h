// What an SJA1000 bus timing register pair means on the converter's CAN
// controller, which runs from a 16 MHz clock, and which pairs give a chosen
// bit rate.
//
//   BTR0   7   6   5   4   3   2   1   0        BTR1   7   6   5   4   3   2   1   0
//        | SJW-1 |         BRP           |             |SAM| TSEG2-1   |   TSEG1-1     |
//
//   time quantum tq = 2 * (BRP + 1) clock periods
//   one bit         = SYNC (1 tq) + TSEG1 + TSEG2
//                     |------- TSEG1 -------|-- TSEG2 --|
//                                           ^ sample point
//
// SAM set: the bus is sampled three times per bit instead of once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

inline constexpr double kCanClockHz = 16'000'000.0;

// The sample point a CAN bit timing aims for, as a fraction of the bit.
inline constexpr double kPreferredSamplePoint = 0.875;

struct BtrPair {
  std::uint8_t btr0 = 0;
  std::uint8_t btr1 = 0;
  bool operator==(const BtrPair&) const = default;
};

// The fields of a register pair with their counts already plus one, so
// every number is what the controller uses.
struct BtrTiming {
  BtrPair pair;
  int brp = 0;                  // register value 0..63
  int clocksPerQuantum = 2;     // 2 * (brp + 1)
  int sjw = 1;                  // synchronisation jump width in tq, 1..4
  int tseg1 = 1;                // tq before the sample point after SYNC, 1..16
  int tseg2 = 1;                // tq after the sample point, 1..8
  bool tripleSampling = false;  // SAM
  int quantaPerBit = 3;         // 1 + tseg1 + tseg2
  double bitRate = 0;           // bit/s
  double samplePoint = 0;       // (1 + tseg1) / quantaPerBit, 0..1
};

// Splits a register pair into its fields for the 16 MHz clock. Every pair
// has a meaning, so this never fails.
BtrTiming DecodeBtr(BtrPair pair);

// The pair for the given fields (brp 0..63, sjw 1..4, tseg1 1..16, tseg2
// 1..8); values outside those ranges keep only the bits that fit.
BtrPair EncodeBtr(int brp, int sjw, int tseg1, int tseg2, bool tripleSampling);

// Reads the BTR0 and BTR1 texts with the codec's rule (one byte each: blanks
// skipped, one or two hex digits of either case, rest ignored), so the pair
// is the one a write would send. nullopt when either text holds no hex digit
// at all (an empty Custom field), which the codec would send as 00 but
// nobody typed.
std::optional<BtrPair> ReadBtrTexts(std::string_view btr0Text, std::string_view btr1Text);

// All pairs whose bit rate lies within `tolerance` (a fraction: 0.001 is
// 0.1 %) of `bitRate`, with SJW not above TSEG1 or TSEG2 (a longer jump
// would move the sample point out of its segment). Best first: sample
// point closest to 87.5 % (the earlier of two equally close), then smaller
// SJW, then single sampling, then
// more quanta per bit (finer re-synchronisation), then by register value.
// Empty for a rate no pair reaches.
std::vector<BtrTiming> FindBtrPairs(double bitRate, double tolerance = 0.001);

// The `count` pairs whose bit rates lie nearest to `bitRate`, one per
// distinct rate, nearest first; each with the best sample point for its
// rate. For telling the user what is possible when nothing matches.
std::vector<BtrTiming> NearestBtrRates(double bitRate, std::size_t count);

// "250 kbit/s" or "666.7 kbit/s": kbit/s with as many decimals (up to two)
// as the rate needs; a rate below 1 kbit/s in bit/s ("1 bit/s").
std::string FormatBitRate(double bitRate);

// "87.5 %": one decimal.
std::string FormatSamplePoint(double samplePoint);

// The short text for a tooltip on the BTR fields:
// "250 kbit/s, sample point 87.5 %".
std::string FormatBtrSummary(BtrPair pair);

// Reads a bit rate as a user writes it: "250000", "250k", "250K",
// "666.7k", "1M", optionally followed by "bit/s" ("250 kbit/s"). nullopt
// for anything else or a rate that is not positive.
std::optional<double> ParseBitRate(std::string_view text);

// The CAN bit-rate list index (1..15) of a preset with exactly this pair,
// or nullopt.
std::optional<int> FindBtrPreset(BtrPair pair);

}  // namespace corvane
