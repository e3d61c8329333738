/*
 * Turns a ConverterConfig into Key=Value text and back, with both walks driven by the
 * kConfigFields table. Each table entry pairs a key with a pointer to either an int32 or a string
 * member. FormatConfigText visits that pointer to print each value. ParseConfigText finds each
 * line's entry with FindField and assigns through the same pointer into a working copy, which
 * replaces the caller's record only after every line has passed.
 */
#include "configtext.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "configfields.h"

namespace corvane {
namespace {

// Strips only spaces, tabs and carriage returns from both ends; other whitespace stays, and an
// all-blank view comes back empty.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Accepts surrounding blanks, one leading '+' and decimal digits that fill the whole rest. " +42 "
// gives 42, while "4x", "", "+" and "3000000000" (outside int32, so from_chars reports out of
// range) give nullopt.
std::optional<std::int32_t> ParseInt(std::string_view s) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Linear search by exact, case-sensitive key; nullptr for a key no entry has.
const ConfigField* FindField(std::string_view key) {
  const auto it = std::find_if(kConfigFields.begin(), kConfigFields.end(),
                               [&](const ConfigField& f) { return f.key == key; });
  return it == kConfigFields.end() ? nullptr : &*it;
}

}  // namespace

std::string FormatConfigText(const ConverterConfig& config) {
  std::string text = "[CORVANE]\n";
  for (const ConfigField& field : kConfigFields) {
    text += field.key;
    text += '=';
    std::visit(
        [&](auto member) {
          // String members are copied verbatim; every other alternative goes through
          // std::to_string, so integers come out in decimal.
          if constexpr (std::is_same_v<decltype(member), std::string ConverterConfig::*>) {
            text += config.*member;
          } else {
            text += std::to_string(config.*member);
          }
        },
        field.member);
    text += '\n';
  }
  return text;
}

std::optional<ConfigTextError> ParseConfigText(std::string_view text, ConverterConfig& config) {
  // Parsing fills a copy so the caller's record is untouched on any refusal; keys the text never
  // names keep the caller's values.
  ConverterConfig parsed = config;
  std::set<std::string_view> seen;
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // The last line may lack a newline; npos then consumes the rest of the text and ends the loop.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') continue;
    if (trimmed.front() == '[') {
      if (trimmed != "[CORVANE]")
        return ConfigTextError{lineNumber, "unknown section " + std::string(trimmed)};
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return ConfigTextError{lineNumber, "expected Key=Value"};
    const std::string_view key = Trim(line.substr(0, eq));
    // Only the key is trimmed: a string field keeps everything after the first '=', blanks
    // included, while ParseInt trims integers itself.
    const std::string_view value = line.substr(eq + 1);
    const ConfigField* field = FindField(key);
    if (field == nullptr) return ConfigTextError{lineNumber, "unknown key " + std::string(key)};
    // Duplicates are tracked by the table's own key, so the same key is refused at its second
    // appearance.
    if (!seen.insert(field->key).second)
      return ConfigTextError{lineNumber, "duplicate key " + std::string(key)};

    if (const auto* member = std::get_if<std::int32_t ConverterConfig::*>(&field->member)) {
      const std::optional<std::int32_t> number = ParseInt(value);
      if (!number)
        return ConfigTextError{
            lineNumber, std::string(key) + " is not an integer: " + std::string(Trim(value))};
      parsed.** member = *number;
    } else {
      parsed.*std::get<std::string ConverterConfig::*>(field->member) = std::string(value);
    }
  }
  config = parsed;
  return std::nullopt;
}

}  // namespace corvane
