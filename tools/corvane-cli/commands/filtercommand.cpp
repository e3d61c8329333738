// filter: what the acceptance code and mask of a configuration let through,
// and the code and mask for a set of identifiers.
#include <charconv>
#include <ostream>

#include "acceptancefilter.h"
#include "acceptancesearch.h"
#include "clicommand.h"
#include "configinput.h"
#include "hextext.h"
#include "parameterblock.h"

namespace corvane {
namespace {

// More runs than this are shown as a bit pattern.
constexpr std::size_t kListedRuns = 8;

const char* FormatName(FrameFormat format) {
  return format == FrameFormat::Standard ? "standard" : "extended";
}

// The size of the identifier space: 2048 for 11-bit standard identifiers, 2^29 for 29-bit extended
// ones.
std::string OutOf(FrameFormat format) {
  return format == FrameFormat::Standard ? "2048" : "2^29";
}

// "0x123" or "291"; nullopt for anything else or beyond 32 bits.
std::optional<std::uint32_t> ParseId(std::string_view text) {
  // The prefix is stripped only when something follows it, so "0x" alone stays base 10 and fails
  // at the 'x'. For "0x1F", base 16 parses "1F" to 31.
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // from_chars into a uint32_t refuses a sign, an overflow and an empty text. Checking end also
  // refuses trailing characters, so "12g" fails.
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Reads an identifier of `format`; prints the complaint when it is not one.
std::optional<std::uint32_t> ReadId(std::string_view text, FrameFormat format, std::ostream& err) {
  const std::optional<std::uint32_t> id = ParseId(text);
  if (!id) {
    UsageError(err, "not an identifier: '" + std::string(text) +
                        "' (hexadecimal with 0x, such as 0x123, or decimal)");
    return std::nullopt;
  }
  // A number that parses can still be too wide for the format. The message states the bit count
  // and the largest identifier, using "a standard" or "an extended" as the article.
  if (*id > IdMax(format)) {
    UsageError(err, std::string(text) + " does not fit " +
                        (format == FrameFormat::Standard ? "a" : "an") + " " + FormatName(format) +
                        " identifier (" + std::to_string(IdBits(format)) + " bits, at most " +
                        FormatId(IdMax(format), format) + ")");
    return std::nullopt;
  }
  return id;
}

// Only IsHexBlank characters are stripped, from both ends. An all-blank item becomes empty, and
// ParseId then refuses it.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsHexBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsHexBlank(s.back())) s.remove_suffix(1);
  return s;
}

// "0x100-0x1FF,0x555": identifiers and runs separated by commas.
std::optional<std::vector<IdRange>> ReadIdList(std::string_view list, FrameFormat format,
                                               std::ostream& err) {
  std::vector<IdRange> ranges;
  while (true) {
    // substr(0, npos) takes the rest, so the last item needs no comma. For "0x100-0x1FF, 0x555",
    // the runs are {0x100,0x1FF} and then {0x555,0x555}. An empty list, or a trailing comma,
    // leaves an empty item that ReadId refuses.
    const std::size_t comma = list.find(',');
    const std::string_view item = TrimBlanks(list.substr(0, comma));
    // Only the first dash splits. In "1-2-3" the end text is "2-3", which ParseId refuses.
    const std::size_t dash = item.find('-');
    const auto first = ReadId(TrimBlanks(item.substr(0, dash)), format, err);
    if (!first) return std::nullopt;
    std::optional<std::uint32_t> last = first;
    if (dash != std::string_view::npos) {
      last = ReadId(TrimBlanks(item.substr(dash + 1)), format, err);
      if (!last) return std::nullopt;
      if (*last < *first) {
        UsageError(err, "the run " + std::string(item) + " ends before it starts");
        return std::nullopt;
      }
    }
    // A single identifier becomes a run of one. Overlapping or repeated runs are kept as given
    // here.
    ranges.push_back({*first, *last});
    if (comma == std::string_view::npos) return ranges;
    list.remove_prefix(comma + 1);
  }
}

// "0x100 to 0x1FF and 0x520 to 0x52F", or the bit pattern when there are
// too many runs.
std::string AcceptedText(const IdPattern& pattern, FrameFormat format) {
  // MatchRanges yields nullopt when the matches form more than kListedRuns runs. The text then
  // falls back to the bit pattern, written from the top identifier bit down.
  if (MatchCount(pattern) == IdCount(format)) return "every identifier";
  const auto runs = MatchRanges(pattern, kListedRuns);
  if (!runs) {
    return "identifiers matching " + FormatIdPattern(pattern, format) + " (ID." +
           std::to_string(IdBits(format) - 1) + " first; x: either value)";
  }
  std::string text;
  for (std::size_t i = 0; i < runs->size(); ++i) {
    const IdRange& r = (*runs)[i];
    // Commas separate the runs and " and " comes before the last, so three runs read "A, B and C".
    if (i > 0) text += i + 1 == runs->size() ? " and " : ", ";
    text += FormatId(r.first, format);
    if (r.last != r.first) text += " to " + FormatId(r.last, format);
  }
  return text;
}

void ExplainPattern(std::ostream& out, const IdPattern& pattern, FrameFormat format,
                    const char* indent) {
  // Only bits inside IdMax that the mask does not ignore count as compared. Any ignored bits above
  // the identifier width drop out here.
  const std::uint32_t compared = IdMax(format) & ~pattern.ignored;
  out << indent
      << (compared == 0 ? "Compares no identifier bits"
                        : "Compares identifier " + FormatIdBits(compared))
      << ", ignores " << (pattern.ignored == 0 ? "none" : FormatIdBits(pattern.ignored)) << "\n"
      << indent << "Accepts " << AcceptedText(pattern, format) << ": " << MatchCount(pattern)
      << " of " << OutOf(format) << "\n";
}

// A code text whose value has bits the block cannot carry: the user may
// believe they are compared.
void NoteLostCodeBits(std::ostream& out, const char* key, const std::string& text, int bytes,
                      int bits, const char* indent) {
  // It returns early when the stored bytes hold no bits beyond the identifier. Otherwise it shifts
  // those bits down. Example: a 2-byte standard code 0x0FFF >> 11 gives 1, so the note is printed.
  if (bits >= 8 * bytes || (ReadHexValue(text, bytes) >> bits) == 0) return;
  out << indent << "Note: " << key << "=" << text << " has bits above ID." << bits - 1
      << "; the block cannot carry them, so they are not compared\n";
}

void Explain(std::ostream& out, const ConverterConfig& config) {
  // The explanation is built from the encoded block, not from the text fields, so it shows what
  // the converter would actually be given. Bytes 8-11 are printed as ACR0-3 and bytes 12-15 as
  // AMR0-3.
  const ParameterBlock block = EncodeParameterBlock(config);
  const AcceptanceFilter filter = ReadAcceptanceFilter(block);
  const FrameFormat format = filter.format;
  const int bits = IdBits(format);
  const std::string name = format == FrameFormat::Standard ? "Standard" : "Extended";
  const std::string registers = FormatHexBytes(std::span(block).subspan(8, 4));
  const std::string masks = FormatHexBytes(std::span(block).subspan(12, 4));

  // In single mode there is one pattern and the code takes all four bytes.
  if (filter.mode == FilterMode::Single) {
    out << name << " frames (" << bits
        << "-bit identifiers), single filter: CanAcptCode=" << config.CanAcptCode
        << ", CanAcptMask=" << config.CanAcptMask << "\n"
        << "Registers: ACR0-3 " << registers << ", AMR0-3 " << masks << "\n";
    NoteLostCodeBits(out, "CanAcptCode", config.CanAcptCode, 4, bits, "");
    ExplainPattern(out, filter.filters.front(), format, "");
    return;
  }
  out << name << " frames (" << bits
      << "-bit identifiers), dual filter: a frame passes when either filter accepts it\n"
      << "Registers: ACR0-3 " << registers << ", AMR0-3 " << masks << "\n";
  if (format == FrameFormat::Extended)
    out << "Each filter compares at most ID.28-13; ID.12-0 are never compared\n";
  struct Half {
    const char* title;
    const char* codeKey;
    const std::string& code;
    const char* maskKey;
    const std::string& mask;
  };
  // The halves refer into config, which outlives the loop. Index 0 is the right-hand filter,
  // matching filters[0].
  const Half halves[] = {
      {"Filter 1 (right-hand boxes, ACR0-1/AMR0-1)", "CanAcptCodeRight", config.CanAcptCodeRight,
       "CanAcptMaskRight", config.CanAcptMaskRight},
      {"Filter 2 (left-hand boxes, ACR2-3/AMR2-3)", "CanAcptCodeLeft", config.CanAcptCodeLeft,
       "CanAcptMaskLeft", config.CanAcptMaskLeft},
  };
  for (std::size_t i = 0; i < 2; ++i) {
    const Half& h = halves[i];
    out << h.title << ": " << h.codeKey << "=" << h.code << ", " << h.maskKey << "=" << h.mask
        << "\n";
    // Only standard halves are checked against 2 bytes and 11 bits. Extended halves get the
    // general line printed above instead.
    if (format == FrameFormat::Standard) NoteLostCodeBits(out, h.codeKey, h.code, 2, 11, "  ");
    ExplainPattern(out, filter.filters[i], format, "  ");
  }
  out << "Both filters together: " << AcceptedCount(filter) << " of " << OutOf(format) << " "
      << FormatName(format) << " identifiers\n";
}

int ExplainFile(const CommandContext& c) {
  // With no arguments there is no file to load, so filter is refused with its two forms.
  if (c.args.empty())
    return UsageError(c.streams.err, "filter takes FILE [ID...] or --accept LIST");
  const std::optional<ConverterConfig> config = LoadConfigFile(c.args[0], c.streams);
  if (!config) return kExitUsage;
  const AcceptanceFilter filter = AcceptanceFilterOf(*config);
  // A file alone is explained. Any further words are identifiers to test against the file's
  // filter, read in the filter's frame format.
  if (c.args.size() == 1) {
    Explain(c.streams.out, *config);
    return kExitOk;
  }
  std::vector<std::uint32_t> ids;
  // All identifiers are parsed before any is printed, so one bad word gives a usage error with no
  // partial results.
  for (std::size_t i = 1; i < c.args.size(); ++i) {
    const auto id = ReadId(c.args[i], filter.format, c.streams.err);
    if (!id) return kExitUsage;
    ids.push_back(*id);
  }
  for (std::uint32_t id : ids) {
    c.streams.out << FormatId(id, filter.format) << " "
                  << (Accepts(filter, id) ? "accepted" : "rejected") << "\n";
  }
  return kExitOk;
}

int FindForList(const CommandContext& c) {
  const CliOptions& o = c.options;
  if (!c.ExpectArgs(0)) return kExitUsage;
  FrameFormat format = FrameFormat::Standard;
  // Defaults are standard frames and single mode. Any value other than the two accepted words is
  // refused.
  if (o.frame && *o.frame == "ext") {
    format = FrameFormat::Extended;
  } else if (o.frame && *o.frame != "std") {
    return UsageError(c.streams.err, "--frame takes std or ext");
  }
  FilterMode mode = FilterMode::Single;
  if (o.filterMode && *o.filterMode == "dual") {
    mode = FilterMode::Dual;
  } else if (o.filterMode && *o.filterMode != "single") {
    return UsageError(c.streams.err, "--mode takes single or dual");
  }
  // Dereferencing accept is sound here because RunFilter calls this only when --accept is set.
  const auto ids = ReadIdList(*o.accept, format, c.streams.err);
  if (!ids) return kExitUsage;

  const AcceptanceFilter filter = FindAcceptanceFilter(*ids, format, mode);
  ConverterConfig config;
  // The search result is stored into a config and read back before counting, so the count
  // describes the printed texts.
  PutAcceptanceFilter(filter, config);
  const std::uint64_t accepted = AcceptedCount(AcceptanceFilterOf(config));
  // Runs are merged before counting, so repeated or overlapping identifiers are asked for only
  // once. Example: "0x100-0x10F,0x105" counts 16.
  const std::uint64_t asked = IdRangeCount(MergeIdRanges(*ids));
  std::ostream& out = c.streams.out;
  // The output is a [CORVANE] section with the file's own key names, so it can be pasted into a
  // configuration file.
  out << "[CORVANE]\nCanFrameType=" << config.CanFrameType
      << "\nCanFiterMode=" << config.CanFiterMode << "\n";
  if (mode == FilterMode::Single) {
    out << "CanAcptCode=" << config.CanAcptCode << "\nCanAcptMask=" << config.CanAcptMask << "\n";
  } else {
    out << "CanAcptCodeLeft=" << config.CanAcptCodeLeft
        << "\nCanAcptCodeRight=" << config.CanAcptCodeRight
        << "\nCanAcptMaskLeft=" << config.CanAcptMaskLeft
        << "\nCanAcptMaskRight=" << config.CanAcptMaskRight << "\n";
  }
  out << "; accepts " << accepted << " identifiers: " << asked << " asked for, " << accepted - asked
      << " others\n";
  return kExitOk;
}

}  // namespace

int RunFilter(const CommandContext& c) {
  if (c.options.accept) return FindForList(c);
  // Without --accept, the file supplies the frame format and mode. --frame or --mode given alone
  // is therefore refused.
  if (c.options.frame || c.options.filterMode)
    return UsageError(c.streams.err, "--frame and --mode go with filter --accept");
  return ExplainFile(c);
}

}  // namespace corvane
