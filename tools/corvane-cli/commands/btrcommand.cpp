// btr: what a CAN bus timing register pair means, and which pairs give a
// bit rate.
#include <cstdio>
#include <ostream>

#include "btrtiming.h"
#include "clicommand.h"
#include "converterconfig.h"
#include "hextext.h"

namespace corvane {
namespace {

// Without --all, the list for a rate stops after this many pairs.
constexpr std::size_t kShownPairs = 10;
// Number of rows in the nearest-rates table when no pair fits.
constexpr std::size_t kNearestRates = 5;
// Relative tolerance passed to FindBtrPairs, the 0.1 % that the message in ListPairs states.
constexpr double kTolerance = 0.001;

// A duration in nanoseconds as "62.5 ns", "250 ns" or "4 µs".
std::string Duration(double nanoseconds) {
  char text[32];
  // %g keeps up to six significant digits and drops trailing zeros, so 62.5 prints as "62.5 ns"
  // and 4000 as "4 µs".
  if (nanoseconds >= 1000.0) {
    std::snprintf(text, sizeof text, "%g \u00b5s", nanoseconds / 1000.0);
  } else {
    std::snprintf(text, sizeof text, "%g ns", nanoseconds);
  }
  return text;
}

std::string Hex(std::uint8_t value) {
  return FormatHexValue(value, 1);
}

std::string PresetNote(const BtrTiming& t) {
  const std::optional<int> preset = FindBtrPreset(t.pair);
  return preset ? "preset " + std::string(CanBtrPresets[*preset].text) : std::string();
}

void Explain(std::ostream& out, const BtrTiming& t) {
  // One controller clock period in ns. At the 16 MHz named in the output it is 62.5 ns, so 2
  // clocks per quantum give a tq of 125 ns and 16 tq give a 2 µs bit.
  const double clockNs = 1e9 / kCanClockHz;
  const double quantumNs = t.clocksPerQuantum * clockNs;
  out << "BTR0 " << Hex(t.pair.btr0) << ", BTR1 " << Hex(t.pair.btr1)
      << " (SJA1000, 16 MHz controller clock)\n"
      << "Prescaler:     BRP " << t.brp << ", " << t.clocksPerQuantum
      << " clock periods per time quantum (tq = " << Duration(quantumNs) << ")\n"
      << "SJW:           " << t.sjw << " tq\n"
      << "TSEG1:         " << t.tseg1 << " tq\n"
      << "TSEG2:         " << t.tseg2 << " tq\n"
      << "Sampling:      " << (t.tripleSampling ? "three times" : "once") << "\n"
      << "Bit time:      " << t.quantaPerBit << " tq (1 + " << t.tseg1 << " + " << t.tseg2
      << ") = " << Duration(quantumNs * t.quantaPerBit) << "\n"
      << "Bit rate:      " << FormatBitRate(t.bitRate) << "\n"
      << "Sample point:  " << FormatSamplePoint(t.samplePoint) << "\n";
  if (const std::optional<int> preset = FindBtrPreset(t.pair)) {
    out << "Preset:        " << CanBtrPresets[*preset].text << " (CAN bit-rate list entry "
        << *preset << ")\n";
  }
}

void PrintTable(std::ostream& out, const std::vector<BtrTiming>& rows, std::size_t count) {
  char line[160];
  // The heading is printed even when rows is empty.
  std::snprintf(line, sizeof line, "  %-4s %-4s  %-13s %-7s %6s %5s %5s %3s  %-8s %9s\n", "BTR0",
                "BTR1", "bit rate", "sample", "tq/bit", "TSEG1", "TSEG2", "SJW", "sampling",
                "prescaler");
  out << line;
  // `count` caps the rows printed; passing rows.size() prints them all.
  for (std::size_t i = 0; i < rows.size() && i < count; ++i) {
    const BtrTiming& t = rows[i];
    std::snprintf(line, sizeof line, "  %-4s %-4s  %-13s %-7s %6d %5d %5d %3d  %-8s %9d",
                  Hex(t.pair.btr0).c_str(), Hex(t.pair.btr1).c_str(),
                  FormatBitRate(t.bitRate).c_str(), FormatSamplePoint(t.samplePoint).c_str(),
                  t.quantaPerBit, t.tseg1, t.tseg2, t.sjw, t.tripleSampling ? "3 times" : "once",
                  t.clocksPerQuantum);
    const std::string note = PresetNote(t);
    // The preset note follows the fixed columns, so only pairs that match a preset grow longer.
    out << line << (note.empty() ? "" : "  " + note) << "\n";
  }
}

// One register as typed on the command line: one or two hex digits, with
// or without 0x. A third digit is refused rather than read as the CAN page
// reads it ("100" as 10), since a command-line argument is typed whole.
std::optional<std::uint8_t> ReadRegisterArgument(std::string_view text) {
  // Only one prefix is removed, and "0x" alone leaves empty text for ReadStrictHexValue to judge.
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  const std::optional<std::uint32_t> value = ReadStrictHexValue(text, 1);
  if (!value) return std::nullopt;
  return static_cast<std::uint8_t>(*value);
}

int ListPairs(const CommandContext& c, const std::string& rateText) {
  std::ostream& out = c.streams.out;
  // Takes forms such as 250000, 250k or 666.7k, as the error message tells the user.
  const std::optional<double> rate = ParseBitRate(rateText);
  if (!rate) {
    return UsageError(c.streams.err,
                      "--rate takes a bit rate such as 250000, 250k or 666.7k, not " + rateText);
  }
  const std::vector<BtrTiming> pairs = FindBtrPairs(*rate, kTolerance);
  // Exit status 1 tells a script that no pair fits, while the nearest rates below still give the
  // user something to pick from.
  if (pairs.empty()) {
    out << "No register pair gives " << FormatBitRate(*rate)
        << " within 0.1 % on a 16 MHz controller clock. Nearest rates, each with its best "
           "pair:\n";
    PrintTable(out, NearestBtrRates(*rate, kNearestRates), kNearestRates);
    return kExitCommunication;
  }
  out << "Register pairs for " << FormatBitRate(*rate)
      << " (16 MHz controller clock), sample point nearest 87.5 % first:\n";
  // For example, 23 pairs without --all show 10 rows and the line "10 of 23 pairs shown"; with
  // --all all 23 show and that line is left out.
  const std::size_t shown = c.options.all ? pairs.size() : std::min(pairs.size(), kShownPairs);
  PrintTable(out, pairs, shown);
  if (shown < pairs.size())
    out << shown << " of " << pairs.size() << " pairs shown; --all lists every one.\n";
  return kExitOk;
}

}  // namespace

int RunBtr(const CommandContext& c) {
  // --rate takes precedence, and ExpectArgs(0) refuses register arguments given alongside it.
  if (c.options.rate) {
    if (!c.ExpectArgs(0)) return kExitUsage;
    return ListPairs(c, *c.options.rate);
  }
  // --all only changes the length of the --rate list, so alone it is a usage error.
  if (c.options.all) return UsageError(c.streams.err, "--all goes with btr --rate");
  if (c.args.size() != 2)
    return UsageError(c.streams.err, "btr takes BTR0 and BTR1 (hex, e.g. btr 01 1C) or --rate");
  const std::optional<std::uint8_t> btr0 = ReadRegisterArgument(c.args[0]);
  const std::optional<std::uint8_t> btr1 = ReadRegisterArgument(c.args[1]);
  if (!btr0 || !btr1) {
    return UsageError(c.streams.err,
                      "BTR0 and BTR1 are hexadecimal bytes of one or two digits such as 01 1C or "
                      "0x01 0x1C, not '" +
                          c.args[0] + "' '" + c.args[1] + "'");
  }
  // With both registers read, DecodeBtr gives the timing that Explain prints field by field; the
  // preset line appears only when the pair matches a preset.
  Explain(c.streams.out, DecodeBtr({*btr0, *btr1}));
  return kExitOk;
}

}  // namespace corvane
