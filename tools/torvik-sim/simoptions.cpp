/*
 * Parses the simulator's command line into SimOptions using two lookup tables. Flags set a bool;
 * valued options take the next argument and pass it to a lambda that writes the field. The first
 * help request, unknown option, missing value or bad value ends parsing with showHelp or an error.
 * After the loop, rules that span several options can still set an error, and the last one that
 * fails wins. DelayOfReply and SimUsage give the rest of the simulator the per-reply delay and the
 * help text.
 */
#include "simoptions.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>

#include "hextext.h"

namespace corvane::sim {
namespace {

constexpr std::string_view kUsage =
    R"(Usage: torvik-sim [options]

Answers like a TORVIK configuration port on a new pseudo-terminal, whose
slave path is printed as the first line on standard output. Ends on SIGINT
or SIGTERM with status 0.

The converter:
  --model A|B          model whose probe is acknowledged (default A);
                       also sets the --wire speed: A 57600, B 19200 bit/s
  --block HEX          28-byte parameter block to start with, blanks
                       optional (default: the factory block)

Faults:
  --silent             never answer
  --ignore N           drop the first N well-formed requests unanswered
  --pieces K           send each reply in pieces of K bytes ...
  --piece-gap MS       ... with MS milliseconds between pieces (default 100)
  --bad-check          send read replies with a wrong check byte
  --ack-command C      acknowledge with command byte C (hex, e.g. 03)
  --ack-marker B       acknowledge with B (hex) as fourth byte instead of 13;
                       the acknowledgement's check byte stays consistent
  --stray HEX          send these bytes just before the next reply, once
  --stray-every        send the --stray bytes before every reply
  --delay MS[,MS...]   start each reply MS milliseconds after its request;
                       a list gives the replies their delays in turn, the
                       last for all later ones (1500,0: the first reply
                       late, the others at once)
  --wire               pace sent bytes like the model's link (10 bits each)
  --vanish-after N     after N bytes of the next reply, close the
                       pseudo-terminal and exit (status 0)
  --flood BYTES        answer the next read request with BYTES garbage
                       bytes instead of the reply
  --forget-writes      acknowledge writes but keep the block as it was, like
                       a converter whose write did not take
  --unacked-writes N   store the first N writes but leave them
                       unacknowledged, like a converter whose
                       acknowledgement is lost

Other:
  --trace              log frames received and sent, in hex with a
                       millisecond time stamp, on standard error; each
                       request numbered (#1, #2, ...), each reply with the
                       number of the request it answers ("for #1")
  --trace-monotonic    time stamps in milliseconds of the machine's
                       monotonic clock (CLOCK_MONOTONIC), the same for every
                       process, instead of since the simulator's start
  --help               show this text
)";

// Accepts only decimal digits that fill the whole text. from_chars refuses a sign or empty text,
// and the end check refuses trailing characters. Parsing into 64 bits first lets a value above T's
// maximum be refused instead of wrapping, for example 70000 for a 16-bit T.
template <typename T>
bool ParseCount(std::string_view text, T& value) {
  std::uint64_t parsed = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec != std::errc{} || end != text.data() + text.size()) return false;
  if (parsed > std::numeric_limits<T>::max()) return false;
  value = static_cast<T>(parsed);
  return true;
}

// Going through uint32_t limits milliseconds to the 32-bit unsigned range.
bool ParseMilliseconds(std::string_view text, std::chrono::milliseconds& value) {
  std::uint32_t count = 0;
  if (!ParseCount(text, count)) return false;
  value = std::chrono::milliseconds(count);
  return true;
}

// Needs exactly one byte: "03" passes, while "3", "0303" and "" fail.
bool ParseOneByte(std::string_view text, std::optional<std::uint8_t>& value) {
  const auto bytes = ParseHexBytes(text);
  if (!bytes || bytes->size() != 1) return false;
  value = bytes->front();
  return true;
}

}  // namespace

SimOptionsResult ParseSimOptions(std::span<const std::string_view> args) {
  SimOptionsResult result;
  SimOptions& o = result.options;
  // Recorded so the check after the loop can refuse --piece-gap without --pieces, whatever the
  // argument order.
  bool pieceGapGiven = false;

  // Options with a value: the parser returns false when the value is bad.
  using ValueParser = std::function<bool(std::string_view)>;
  // Each lambda writes through o and returns false for a value it rejects. A repeated option runs
  // again, so its last value wins.
  const std::pair<std::string_view, ValueParser> valued[] = {
      {"--model",
       [&](std::string_view v) {
         if (v != "A" && v != "a" && v != "B" && v != "b") return false;
         o.model = (v == "A" || v == "a") ? SimModel::TorvikA : SimModel::TorvikB;
         return true;
       }},
      {"--block",
       [&](std::string_view v) {
         const auto bytes = ParseHexBytes(v);
         if (!bytes || bytes->size() != o.block.size()) return false;
         std::copy(bytes->begin(), bytes->end(), o.block.begin());
         return true;
       }},
      {"--ignore", [&](std::string_view v) { return ParseCount(v, o.ignoreCount); }},
      {"--unacked-writes", [&](std::string_view v) { return ParseCount(v, o.unackedWrites); }},
      {"--pieces",
       [&](std::string_view v) { return ParseCount(v, o.pieceSize) && o.pieceSize > 0; }},
      {"--piece-gap",
       [&](std::string_view v) {
         pieceGapGiven = true;
         return ParseMilliseconds(v, o.pieceGap);
       }},
      {"--ack-command", [&](std::string_view v) { return ParseOneByte(v, o.ackCommand); }},
      {"--ack-marker", [&](std::string_view v) { return ParseOneByte(v, o.ackMarker); }},
      {"--stray",
       [&](std::string_view v) {
         auto bytes = ParseHexBytes(v);
         // Empty or all-blank text is refused, so a non-empty stray list is what marks the stray
         // fault as set.
         if (!bytes || bytes->empty()) return false;
         o.stray = std::move(*bytes);
         return true;
       }},
      {"--delay",
       [&](std::string_view v) {
         // Clearing first makes a repeated --delay replace the list instead of adding to it.
         o.delays.clear();
         for (std::size_t start = 0;;) {
           // find returns npos after the last comma, and min clamps that to the end so the final
           // field is parsed too. Example: "1500,0" gives 1500 then 0, while "1500," fails on its
           // empty last field.
           const std::size_t comma = std::min(v.find(',', start), v.size());
           std::chrono::milliseconds delay{0};
           if (!ParseMilliseconds(v.substr(start, comma - start), delay)) return false;
           o.delays.push_back(delay);
           if (comma == v.size()) return true;
           start = comma + 1;
         }
       }},
      {"--vanish-after",
       [&](std::string_view v) {
         // Zero is allowed; the link then drops after any stray bytes and before any answer byte.
         std::size_t n = 0;
         if (!ParseCount(v, n)) return false;
         o.vanishAfter = n;
         return true;
       }},
      {"--flood",
       [&](std::string_view v) {
         std::size_t n = 0;
         // Zero is refused, so Garbage always gets at least one byte to fill.
         if (!ParseCount(v, n) || n == 0) return false;
         o.flood = n;
         return true;
       }},
  };
  const std::pair<std::string_view, bool*> flags[] = {
      {"--silent", &o.silent},
      {"--bad-check", &o.badCheck},
      {"--stray-every", &o.strayEvery},
      {"--wire", &o.wire},
      {"--trace", &o.trace},
      {"--forget-writes", &o.forgetWrites},
      {"--trace-monotonic", &o.traceMonotonic},
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Help ends the loop at once, so arguments after it are not checked, even unknown ones.
    if (arg == "--help" || arg == "-h") {
      result.showHelp = true;
      return result;
    }
    const auto flag = std::find_if(std::begin(flags), std::end(flags),
                                   [&](const auto& f) { return f.first == arg; });
    if (flag != std::end(flags)) {
      *flag->second = true;
      continue;
    }
    const auto option = std::find_if(std::begin(valued), std::end(valued),
                                     [&](const auto& v) { return v.first == arg; });
    if (option == std::end(valued)) {
      result.error = "unknown option " + std::string(arg);
      return result;
    }
    if (i + 1 >= args.size()) {
      result.error = std::string(arg) + " needs a value";
      return result;
    }
    // The value is taken even if it starts with --, so "--delay --trace" reports a bad value for
    // --delay instead of setting the flag.
    const std::string_view value = args[++i];
    if (!option->second(value)) {
      result.error = "bad value for " + std::string(arg) + ": " + std::string(value);
      return result;
    }
  }

  // These checks run after the loop so option order does not matter; when several fail, the last
  // assignment sets the message.
  if (pieceGapGiven && o.pieceSize == 0) result.error = "--piece-gap needs --pieces";
  if (o.strayEvery && o.stray.empty()) result.error = "--stray-every needs --stray";
  if (o.traceMonotonic && !o.trace) result.error = "--trace-monotonic needs --trace";
  return result;
}

// With delays {1500, 0}, reply index 0 gets 1500 ms and every later index gets 0 ms, because
// indexes past the end reuse the last entry. Without --delay every reply gets 0.
std::chrono::milliseconds DelayOfReply(const SimOptions& options, std::size_t reply) {
  if (options.delays.empty()) return std::chrono::milliseconds{0};
  return options.delays[std::min(reply, options.delays.size() - 1)];
}

std::string_view SimUsage() {
  return kUsage;
}

}  // namespace corvane::sim
