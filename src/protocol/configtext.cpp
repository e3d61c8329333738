/*
 * Reads a configuration file into a ConverterConfig over a base record, and writes a record out in
 * the same key=value form. ReadConfigKeys strips a UTF-8 byte-order mark and refuses non-text
 * input through NotText. It then lets Parser walk the lines, storing each known key's value into
 * the record and noting its line in `given`. A line that cannot be read sets `readable` false, and
 * the whole record then reverts to the base. A badly formed hexadecimal value or a problem with
 * the section is reported but keeps the values read. FormatConfigText writes the section header
 * and every field of kConfigFields.
 */
#include "configtext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>

#include "configfields.h"
#include "hextext.h"
#include "printabletext.h"

namespace corvane {
namespace {

// The only section header accepted, and the first line FormatConfigText writes.
constexpr std::string_view kSection = "[CORVANE]";

// A file of garbage would otherwise give one complaint per line.
constexpr std::size_t kMostLineErrors = 20;

// Carriage returns count as blank, so lines of a CRLF file, split at '\n', lose their '\r'.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// std::from_chars takes no leading '+', so one is skipped first. An empty text, any trailing
// character or a value outside int32 gives nullopt: " +42 " gives 42, while "+" alone and "42x"
// give nullopt.
std::optional<std::int32_t> ParseInt(std::string_view s) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Why a hexadecimal text is refused, where a likely cause can be named.
ConfigIssueKind HexRefusal(std::string_view value) {
  const std::string_view trimmed = Trim(value);
  // A quote needs at least two characters to count, so a lone quote is NotHex.
  if (trimmed.size() >= 2 && (trimmed.front() == '"' || trimmed.front() == '\''))
    return ConfigIssueKind::HexQuoted;
  if (trimmed.starts_with("0x") || trimmed.starts_with("0X")) return ConfigIssueKind::HexWith0x;
  return ConfigIssueKind::NotHex;
}

// Keys are short; two edits cover a typo and the famous "CanFilterMode".
std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Levenshtein distance kept in one row, comparing letters without case: "CanFilterMode" to
  // "CanFiterMode" is 1, one deleted 'l'.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      // row[j] + 1 drops a letter of `a`, row[j - 1] + 1 inserts one, and diagonal substitutes or
      // matches.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The key of the record that `key` is likely a typo of, empty for none.
std::string NearestKey(std::string_view key) {
  const ConfigField* nearest = nullptr;
  // Starting at 3 accepts only distances 0 to 2, and the strict comparison keeps the first field
  // of kConfigFields on a tie.
  std::size_t best = 3;
  // A long run of garbage is no typo of a key.
  constexpr std::size_t kLongestTypo = 32;
  if (key.size() > kLongestTypo) return {};
  for (const ConfigField& field : kConfigFields) {
    // The distance is at least the difference in length.
    const std::size_t longer = std::max(key.size(), field.key.size());
    const std::size_t shorter = std::min(key.size(), field.key.size());
    // Skips fields whose difference in length alone rules out beating the best distance so far.
    if (longer - shorter >= best) continue;
    const std::size_t distance = EditDistance(key, field.key);
    if (distance < best) {
      best = distance;
      nearest = &field;
    }
  }
  return nearest != nullptr ? std::string(nearest->key) : std::string();
}

// A file that is not 8-bit text: UTF-16 (with or without its byte-order
// mark) or binary data. Tabs, form feeds and line ends are text.
std::optional<ConfigIssue> NotText(std::string_view text) {
  const auto starts = [&](std::string_view mark) { return text.starts_with(mark); };
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    const std::string mark = starts("\xFF\xFE") ? "FF FE" : "FE FF";
    return ConfigIssue{0, ConfigIssueKind::Utf16, {{IssuePart::Mark, mark}}};
  }
  int line = 1;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') ++line;
    // Bytes from 0x20 up, including every byte above 0x7F, pass as 8-bit text. The first other
    // byte ends the scan: a NUL gets its own kind, and other control bytes are named in two
    // hexadecimal digits.
    if (byte >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f') continue;
    if (byte == 0) return ConfigIssue{line, ConfigIssueKind::NulByte};
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", byte);
    return ConfigIssue{line, ConfigIssueKind::ControlByte, {{IssuePart::Byte, hex}}};
  }
  return std::nullopt;
}

// Fills one ConfigText; its counters start at zero only on construction, so ReadConfigKeys makes a
// new Parser for each text.
class Parser {
 public:
  explicit Parser(ConfigText& result) : m_result(result) {}

  // Lines are numbered from 1 and split at '\n'. A last line without one is still read, and a
  // final '\n' adds no empty line.
  void Run(std::string_view text) {
    int lineNumber = 0;
    while (!text.empty()) {
      ++lineNumber;
      const std::size_t eol = text.find('\n');
      std::string_view line = text.substr(0, eol);
      text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
      ReadLine(lineNumber, line);
    }
    using enum ConfigIssueKind;
    // Only one file-level finding is given, the first that applies: nothing read at all, keys but
    // no section, a key before the section (the first such key), or a section with no keys. None
    // of them marks the file unreadable.
    if (m_sectionLine == 0 && m_result.given.empty()) {
      Error({0, NoConfiguration});
    } else if (m_sectionLine == 0) {
      Error({0, NoSection});
    } else if (m_keyBeforeSection.line != 0) {
      Error({m_keyBeforeSection.line,
             KeyBeforeSection,
             {{IssuePart::Key, std::string(m_keyBeforeSection.key)}}});
    } else if (m_result.given.empty()) {
      Error({m_sectionLine, EmptySection});
    }
    // The first kMostLineErrors line errors are listed and the rest are summed into one finding:
    // 25 line errors give 20 entries and a count of 5.
    if (m_lineErrors > kMostLineErrors) {
      const std::string more = std::to_string(m_lineErrors - kMostLineErrors);
      Error({0, MoreLinesRefused, {{IssuePart::Count, more}}}, false);
    }
  }

 private:
  void ReadLine(int lineNumber, std::string_view line) {
    using enum ConfigIssueKind;
    const std::string_view trimmed = Trim(line);
    // Comments start with ';' or '#' after leading blanks; any line starting with '[' goes to
    // ReadSection.
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return;
    if (trimmed.front() == '[') return ReadSection(lineNumber, trimmed);
    // The first '=' splits the line, so a value may itself contain '='. The key is trimmed; the
    // value is passed on untrimmed.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      return LineError({lineNumber, NotKeyValue, {{IssuePart::Text, PrintableText(trimmed)}}});
    }
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string_view value = line.substr(eq + 1);
    const ConfigField* field = FindConfigField(key);
    if (field == nullptr) {
      // A file of garbage keys: past the findings shown, a key is only counted.
      if (LineErrorsFull()) return CountLineError();
      return LineError(
          {lineNumber,
           UnknownKey,
           {{IssuePart::Key, PrintableText(key)}, {IssuePart::NearestKey, NearestKey(key)}}});
    }
    // The first occurrence stays. A repeat is a line error, which makes the file unreadable, so
    // neither value is used.
    if (const int earlier = m_result.LineOf(field->key); earlier != 0) {
      return LineError(
          {lineNumber,
           DuplicateKey,
           {{IssuePart::Key, std::string(key)}, {IssuePart::FirstLine, std::to_string(earlier)}}});
    }
    // The key is recorded before its value is checked, so a later repeat of a key with a bad value
    // is still caught as a duplicate.
    m_result.given.push_back({field->key, lineNumber});
    // Only the first key before any section is kept, for the KeyBeforeSection finding.
    if (m_sectionLine == 0 && m_keyBeforeSection.line == 0)
      m_keyBeforeSection = m_result.given.back();

    if (const auto* member = std::get_if<std::int32_t ConverterConfig::*>(&field->member)) {
      const std::optional<std::int32_t> number = ParseInt(value);
      if (!number) {
        return LineError(
            {lineNumber,
             NotInteger,
             {{IssuePart::Key, std::string(key)}, {IssuePart::Value, PrintableText(Trim(value))}}});
      }
      m_result.config.*(*member) = *number;
      return;
    }
    // Any field that is not int32 is a text field. A value the strict reader takes is stored in
    // the formatted form, so its spacing comes out uniform.
    std::string& text = m_result.config.*std::get<std::string ConverterConfig::*>(field->member);
    const int bytes = HexFieldBytes(key);
    if (const std::optional<std::uint32_t> v = ReadStrictHexValue(value, bytes)) {
      text = FormatHexValue(*v, bytes);
    } else {
      // Kept as written, so that what the codec makes of it can be shown.
      text = std::string(value);
      // A refused hexadecimal form leaves the file readable, so the rest of the file is still
      // applied.
      Error(HexFormIssue(lineNumber, key, value, bytes));
    }
  }

  void ReadSection(int lineNumber, std::string_view trimmed) {
    // The header must match "[CORVANE]" exactly after trimming; any other header, and a second
    // copy, is a line error.
    if (trimmed != kSection) {
      return LineError({lineNumber,
                        ConfigIssueKind::UnknownSection,
                        {{IssuePart::Text, PrintableText(trimmed)}}});
    }
    if (m_sectionLine != 0) {
      return LineError({lineNumber,
                        ConfigIssueKind::SecondSection,
                        {{IssuePart::FirstLine, std::to_string(m_sectionLine)}}});
    }
    m_sectionLine = lineNumber;
  }

  // A line that cannot be read at all: the record stays the base.
  void LineError(ConfigIssue issue) {
    // Fullness is checked before counting, so exactly kMostLineErrors findings are listed.
    const bool full = LineErrorsFull();
    CountLineError();
    if (!full) Error(std::move(issue), false);
  }

  bool LineErrorsFull() const { return m_lineErrors >= kMostLineErrors; }

  void CountLineError() {
    // Every counted line error, listed or not, makes the file unreadable.
    m_result.readable = false;
    ++m_lineErrors;
  }

  // `readable`: only the form of a value or of the section is wrong.
  void Error(ConfigIssue issue, bool readable = true) {
    if (!readable) m_result.readable = false;
    m_result.errors.push_back(std::move(issue));
  }

  ConfigText& m_result;
  int m_sectionLine = 0;
  ConfigKeyLine m_keyBeforeSection;
  std::size_t m_lineErrors = 0;
};

// Written as a ';' line, which ReadLine skips, so it does not change what the file reads back as.
// Any nonzero mode is described as single filter, matching SingleFilter in configrules.
std::string FilterModeComment(std::int32_t filterMode) {
  const std::string mode = "; CanFiterMode=" + std::to_string(filterMode);
  if (filterMode == 0) {
    return mode +
           " (dual filter) sends CanAcptCodeLeft/Right and CanAcptMaskLeft/Right, the "
           "right-hand pair as the first filter; CanAcptCode and CanAcptMask are not sent\n";
  }
  return mode +
         " (single filter) sends CanAcptCode and CanAcptMask; the Left/Right halves are not "
         "sent\n";
}

}  // namespace

ConfigIssue HexFormIssue(int line, std::string_view key, std::string_view value, int bytes,
                         std::string held) {
  std::vector<ConfigIssuePart> parts{{IssuePart::Key, PrintableText(key)},
                                     {IssuePart::Value, PrintableText(value)},
                                     {IssuePart::FieldBytes, std::to_string(bytes)}};
  // The held part is added only for a non-empty held text.
  if (!held.empty()) parts.push_back({IssuePart::Held, std::move(held)});
  return {line, HexRefusal(value), std::move(parts)};
}

bool ConfigText::Gave(std::string_view key) const {
  return LineOf(key) != 0;
}

// Line numbers start at 1, so 0 means the file did not give the key.
int ConfigText::LineOf(std::string_view key) const {
  const auto it = std::find_if(given.begin(), given.end(),
                               [&](const ConfigKeyLine& g) { return g.key == key; });
  return it == given.end() ? 0 : it->line;
}

std::string FormatConfigText(const ConverterConfig& config) {
  std::string text = std::string(kSection) + "\n";
  // Every field is written in kConfigFields order, with the filter-mode comment after
  // CanFiterMode.
  for (const ConfigField& field : kConfigFields) {
    text += field.key;
    text += '=';
    std::visit(
        [&](auto member) {
          // Text fields are written as stored, integers in decimal.
          if constexpr (std::is_same_v<decltype(member), std::string ConverterConfig::*>) {
            text += config.*member;
          } else {
            text += std::to_string(config.*member);
          }
        },
        field.member);
    text += '\n';
    if (field.key == "CanFiterMode") text += FilterModeComment(config.CanFiterMode);
  }
  return text;
}

ConfigText ReadConfigKeys(std::string_view text, const ConverterConfig& base) {
  ConfigText result;
  result.config = base;
  // Editors on Windows like to start UTF-8 with a byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // A non-text file gives one error and is not parsed, and the record stays the base.
  if (const std::optional<ConfigIssue> issue = NotText(text)) {
    result.errors.push_back(*issue);
    result.readable = false;
    return result;
  }
  Parser(result).Run(text);
  // Any line error throws away every value read, not only the bad line's; the errors and the given
  // lines stay.
  if (!result.readable) result.config = base;
  return result;
}

}  // namespace corvane
