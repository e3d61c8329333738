/*
 * Renders a MessageText as a string. SayMessage first says each value, recursing through the same
 * lookup for a nested phrase. It then takes the format from the lookup, unless the context is
 * empty, and substitutes the %N markers with FillPlaceholders. Verbatim and Joined build
 * context-free messages whose formats are nothing but placeholders, so they are never looked up.
 * EnglishText passes a lookup that hands back the English format unchanged.
 */
#include "messagetext.h"

#include <utility>

namespace corvane {

MessageValue::MessageValue(std::string words) : words(std::move(words)) {}

MessageValue::MessageValue(const char* words) : words(words) {}

MessageValue::MessageValue(MessageText phrase) : phrase{std::move(phrase)} {}

MessageText Verbatim(std::string text) {
  return {"", "%1", {MessageValue(std::move(text))}};
}

MessageText Joined(MessageValue first, MessageValue second) {
  return {"", "%1%2", {std::move(first), std::move(second)}};
}

std::string FillPlaceholders(std::string_view format, const std::vector<std::string>& values) {
  std::string text;
  text.reserve(format.size());
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    const auto digit = [&](std::size_t at) {
      return at < format.size() && format[at] >= '0' && format[at] <= '9';
    };
    if (c != '%' || !digit(i + 1)) {
      text += c;
      ++i;
      continue;
    }
    // Two digits where the second names a value, else one: "%10" is the
    // tenth value when there are ten, the first followed by "0" otherwise.
    std::size_t number = static_cast<std::size_t>(format[i + 1] - '0');
    // The marker's length counts the '%' and its digits: 2 for "%1", 3 once a second digit is
    // accepted.
    std::size_t length = 2;
    if (digit(i + 2)) {
      const std::size_t two = number * 10 + static_cast<std::size_t>(format[i + 2] - '0');
      // "%10" with 12 values becomes values[9]. With 3 values it becomes values[0] followed by a
      // literal "0".
      if (two >= 1 && two <= values.size()) {
        number = two;
        length = 3;
      }
    }
    if (number >= 1 && number <= values.size()) {
      text += values[number - 1];
    } else {
      // Markers with no value are copied as they stand: "%0" always, and "%5" when there are only
      // two values.
      text.append(format.substr(i, length));
    }
    i += length;
  }
  return text;
}

std::string SayMessage(const MessageText& text, const FormatLookup& lookup) {
  std::vector<std::string> values;
  values.reserve(text.values.size());
  for (const MessageValue& value : text.values)
    values.push_back(value.phrase.empty() ? value.words : SayMessage(value.phrase.front(), lookup));
  const std::string format =
      text.context[0] == '\0' ? text.format : lookup(text.context, text.format);
  return FillPlaceholders(format, values);
}

std::string EnglishText(const MessageText& text) {
  return SayMessage(text, [](const char*, const char* format) { return std::string(format); });
}

}  // namespace corvane
