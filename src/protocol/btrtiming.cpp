#include "btrtiming.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "converterconfig.h"
#include "hextext.h"

namespace corvane {
namespace {

constexpr int kMaxBrp = 63;
constexpr int kMaxSjw = 4;
constexpr int kMaxTseg1 = 16;
constexpr int kMaxTseg2 = 8;

bool HasHexDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Removes trailing zeros (and a bare point) from a fixed-point number.
std::string TrimDecimals(std::string text) {
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string Fixed(double value, int decimals) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Ordering key of the search: smaller is better.
auto Rank(const BtrTiming& t) {
  // Sample points are ratios of small integers; rounding keeps pairs with
  // the same ratio equal instead of letting float noise order them.
  const long distance = std::lround(std::abs(t.samplePoint - kPreferredSamplePoint) * 1e6);
  // Of two equally distant points the earlier one leaves more room after
  // it for the signal to settle across a long bus.
  const bool late = t.samplePoint > kPreferredSamplePoint;
  return std::make_tuple(distance, late, t.sjw, t.tripleSampling, -t.quantaPerBit, t.pair.btr0,
                         t.pair.btr1);
}

// Every timing with SJW 1 and single sampling, the variants that differ in
// rate and sample point.
template <typename Visit>
void ForEachBaseTiming(Visit visit) {
  for (int brp = 0; brp <= kMaxBrp; ++brp)
    for (int tseg1 = 1; tseg1 <= kMaxTseg1; ++tseg1)
      for (int tseg2 = 1; tseg2 <= kMaxTseg2; ++tseg2)
        visit(DecodeBtr(EncodeBtr(brp, 1, tseg1, tseg2, false)));
}

}  // namespace

BtrTiming DecodeBtr(BtrPair pair) {
  BtrTiming t;
  t.pair = pair;
  t.brp = pair.btr0 & 0x3F;
  t.clocksPerQuantum = 2 * (t.brp + 1);
  t.sjw = ((pair.btr0 >> 6) & 0x03) + 1;
  t.tripleSampling = (pair.btr1 & 0x80) != 0;
  t.tseg2 = ((pair.btr1 >> 4) & 0x07) + 1;
  t.tseg1 = (pair.btr1 & 0x0F) + 1;
  t.quantaPerBit = 1 + t.tseg1 + t.tseg2;
  t.bitRate = kCanClockHz / (static_cast<double>(t.clocksPerQuantum) * t.quantaPerBit);
  t.samplePoint = static_cast<double>(1 + t.tseg1) / t.quantaPerBit;
  return t;
}

BtrPair EncodeBtr(int brp, int sjw, int tseg1, int tseg2, bool tripleSampling) {
  const auto btr0 = static_cast<std::uint8_t>((((sjw - 1) & 0x03) << 6) | (brp & 0x3F));
  const auto btr1 = static_cast<std::uint8_t>((tripleSampling ? 0x80 : 0x00) |
                                              (((tseg2 - 1) & 0x07) << 4) | ((tseg1 - 1) & 0x0F));
  return {btr0, btr1};
}

std::optional<BtrPair> ReadBtrTexts(std::string_view btr0Text, std::string_view btr1Text) {
  if (!HasHexDigit(btr0Text) || !HasHexDigit(btr1Text)) return std::nullopt;
  return BtrPair{static_cast<std::uint8_t>(ReadHexValue(btr0Text, 1)),
                 static_cast<std::uint8_t>(ReadHexValue(btr1Text, 1))};
}

std::vector<BtrTiming> FindBtrPairs(double bitRate, double tolerance) {
  std::vector<BtrTiming> found;
  if (!(bitRate > 0)) return found;
  ForEachBaseTiming([&](const BtrTiming& base) {
    if (std::abs(base.bitRate - bitRate) > tolerance * bitRate) return;
    const int maxSjw = std::min({kMaxSjw, base.tseg1, base.tseg2});
    for (int sjw = 1; sjw <= maxSjw; ++sjw)
      for (bool triple : {false, true})
        found.push_back(DecodeBtr(EncodeBtr(base.brp, sjw, base.tseg1, base.tseg2, triple)));
  });
  std::sort(found.begin(), found.end(),
            [](const BtrTiming& a, const BtrTiming& b) { return Rank(a) < Rank(b); });
  return found;
}

std::vector<BtrTiming> NearestBtrRates(double bitRate, std::size_t count) {
  // The best timing for each distinct rate; rates are compared at a
  // millibit so that equal ratios computed two ways count as one.
  std::vector<std::pair<long long, BtrTiming>> best;
  ForEachBaseTiming([&](const BtrTiming& t) {
    const long long key = std::llround(t.bitRate * 1000);
    const auto it = std::find_if(best.begin(), best.end(),
                                 [&](const auto& entry) { return entry.first == key; });
    if (it == best.end()) {
      best.emplace_back(key, t);
    } else if (Rank(t) < Rank(it->second)) {
      it->second = t;
    }
  });
  std::sort(best.begin(), best.end(), [&](const auto& a, const auto& b) {
    return std::abs(a.second.bitRate - bitRate) < std::abs(b.second.bitRate - bitRate);
  });
  std::vector<BtrTiming> nearest;
  for (std::size_t i = 0; i < best.size() && i < count; ++i) nearest.push_back(best[i].second);
  return nearest;
}

std::string FormatBitRate(double bitRate) {
  if (bitRate < 1000.0) {
    // Far below any CAN rate, but a user may ask for it.
    char text[32];
    std::snprintf(text, sizeof text, "%.6g bit/s", bitRate);
    return text;
  }
  const double kbit = bitRate / 1000.0;
  // Two decimals for small rates, one above 100 kbit/s, where a tenth is
  // already finer than any preset differs.
  return TrimDecimals(Fixed(kbit, kbit >= 100.0 ? 1 : 2)) + " kbit/s";
}

std::string FormatSamplePoint(double samplePoint) {
  return Fixed(samplePoint * 100.0, 1) + " %";
}

std::string FormatBtrSummary(BtrPair pair) {
  const BtrTiming t = DecodeBtr(pair);
  return FormatBitRate(t.bitRate) + ", sample point " + FormatSamplePoint(t.samplePoint);
}

std::optional<double> ParseBitRate(std::string_view text) {
  const auto trim = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  text = trim(text);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end == text.data()) return std::nullopt;
  std::string_view unit = trim(text.substr(static_cast<std::size_t>(end - text.data())));
  double scale = 1;
  if (!unit.empty() && (unit.front() == 'k' || unit.front() == 'K')) {
    scale = 1e3;
    unit.remove_prefix(1);
  } else if (!unit.empty() && unit.front() == 'M') {
    scale = 1e6;
    unit.remove_prefix(1);
  }
  if (!unit.empty() && unit != "bit/s" && unit != "bps") return std::nullopt;
  const double rate = value * scale;
  if (!(rate > 0) || !std::isfinite(rate)) return std::nullopt;
  return rate;
}

std::optional<int> FindBtrPreset(BtrPair pair) {
  for (std::size_t i = 1; i < CanBtrPresets.size(); ++i) {
    const auto preset = ReadBtrTexts(CanBtrPresets[i].btr0, CanBtrPresets[i].btr1);
    if (preset && *preset == pair) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace corvane
