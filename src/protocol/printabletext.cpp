/*
 * Walks the text one UTF-8 sequence at a time: a byte that starts no valid sequence becomes a \xNN
 * escape, a control character becomes the escape ControlEscape picks, and any other sequence is
 * copied whole. It counts shown characters and stops before the piece that would pass the limit.
 */
#include "printabletext.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace corvane {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // …

// The length of the valid UTF-8 sequence at the start of `text`, or 0 when
// its first byte does not start one: overlong forms, surrogates and code
// points past U+10FFFF are not UTF-8.
std::size_t Utf8SequenceLength(std::string_view text, std::uint32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  std::uint32_t lowest = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, and leads above 0xF4 only values
  // past U+10FFFF, so they fall to the else.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
    lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    codePoint = lead & 0x0F;
    lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    lowest = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is rejected, so its lead byte is escaped alone.
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  // For example E0 80 80 decodes to 0, below the 0x800 a three-byte form must reach, so it is
  // rejected as overlong.
  if (codePoint < lowest || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  return length;
}

std::string Escape(const char* format, unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof escape, format, value);
  return escape;
}

// The escape that shows a control character, or nothing for any other.
std::string ControlEscape(std::uint32_t codePoint) {
  switch (codePoint) {
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    default:
      break;
  }
  if (codePoint < 0x20 || codePoint == 0x7F) return Escape("\\x%02X", codePoint);
  if (codePoint >= 0x80 && codePoint <= 0x9F) return Escape("\\u%04X", codePoint);
  return {};
}

std::string Printable(std::string_view text, std::size_t limit) {
  std::string shown;
  shown.reserve(std::min(text.size(), limit) + kEllipsis.size());
  std::size_t characters = 0;
  while (!text.empty()) {
    std::uint32_t codePoint = 0;
    const std::size_t length = Utf8SequenceLength(text, codePoint);
    std::string piece;
    // An escape counts its own length against the limit and a kept sequence counts one. With limit
    // 5 and an ESC byte then "ab", \x1B reaches 4 and a reaches 5. Adding b would make 6, so "…"
    // ends the result.
    std::size_t width = 1;
    if (length == 0) {
      piece = Escape("\\x%02X", static_cast<unsigned char>(text.front()));
      width = piece.size();
    } else if (piece = ControlEscape(codePoint); !piece.empty()) {
      width = piece.size();
    } else {
      piece = text.substr(0, length);
    }
    if (characters + width > limit) {
      shown += kEllipsis;
      return shown;
    }
    shown += piece;
    characters += width;
    // After an invalid byte only that byte is consumed, so the next byte is tried as a lead.
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return shown;
}

}  // namespace

std::string PrintableText(std::string_view text, std::size_t limit) {
  return Printable(text, limit);
}

std::string PrintableTextWhole(std::string_view text) {
  return Printable(text, std::string_view::npos);
}

}  // namespace corvane
