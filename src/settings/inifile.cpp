#include "inifile.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace corvane {
namespace {

// Control characters with a letter escape of their own, and the letters.
constexpr std::string_view kNamedControls = "\a\b\f\n\r\t\v";
constexpr std::string_view kControlLetters = "abfnrtv";

constexpr QByteArrayView kUtf8Bom = "\xEF\xBB\xBF";

bool IsHexDigit(unsigned char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

void AppendHexEscape(QByteArray& out, unsigned char ch) {
  out += "\\x";
  out += QByteArray::number(ch, 16);
}

// One physical line, its terminator included.
std::vector<QByteArrayView> SplitLines(QByteArrayView text) {
  std::vector<QByteArrayView> lines;
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = text.indexOf('\n', start);
    end = end < 0 ? text.size() : end + 1;
    lines.push_back(text.sliced(start, end - start));
    start = end;
  }
  return lines;
}

// The name of a "[name]" header line, or an empty view for any other line.
// A header without its closing bracket still opens a section, as QSettings
// reads it.
bool SectionName(QByteArrayView trimmed, QByteArrayView& name) {
  if (!trimmed.startsWith('[')) return false;
  qsizetype close = trimmed.indexOf(']');
  name = close < 0 ? trimmed.sliced(1) : trimmed.sliced(1, close - 1);
  return true;
}

// The key of a "key=value" line, or an empty view for blank lines, comments
// and lines without '='.
QByteArrayView KeyOf(QByteArrayView trimmed) {
  if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#')) return {};
  qsizetype equals = trimmed.indexOf('=');
  if (equals < 0) return {};
  return trimmed.first(equals).trimmed();
}

}  // namespace

QByteArray EncodeIniText(std::string_view text) {
  QByteArray out;
  // QSettings gives "@..." values a meaning of their own ("@Invalid()",
  // "@ByteArray(...)") and reads "@@" as one literal '@'.
  if (!text.empty() && text.front() == '@') out += '@';

  bool needsQuotes = false;
  // QSettings reads every hexadecimal digit after "\x", so a digit that
  // follows such an escape is escaped too.
  bool escapeNextIfHex = false;
  for (char c : text) {
    const auto ch = static_cast<unsigned char>(c);
    // Unquoted, a comma makes a list, a semicolon starts a comment.
    if (ch == ',' || ch == ';' || ch == '=') needsQuotes = true;
    if (escapeNextIfHex && IsHexDigit(ch)) {
      AppendHexEscape(out, ch);
      continue;
    }
    escapeNextIfHex = false;
    if (const auto named = kNamedControls.find(c); named != std::string_view::npos) {
      out += '\\';
      out += kControlLetters[named];
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (ch < 0x20 || ch == 0x7F) {
      AppendHexEscape(out, ch);
      escapeNextIfHex = true;
    } else {
      out += c;  // UTF-8 passes through; QSettings reads the file as UTF-8
    }
  }
  // Unquoted values lose their outer blanks.
  if (needsQuotes || out.startsWith(' ') || out.endsWith(' ')) {
    out.prepend('"');
    out += '"';
  }
  return out;
}

QByteArray SpliceIniSection(QByteArrayView text, QByteArrayView section,
                            std::span<const QByteArrayView> keys, QByteArrayView lines) {
  // An editor may have put a byte-order mark in front of the first line;
  // it stays where it is and hides no section header.
  const QByteArrayView mark =
      text.startsWith(kUtf8Bom) ? text.first(kUtf8Bom.size()) : text.first(0);
  text = text.sliced(mark.size());
  std::vector<QByteArrayView> input = SplitLines(text);
  std::vector<QByteArrayView> output;
  output.reserve(input.size() + 1);

  bool inSection = false;
  int occurrences = 0;        // copies of the section seen so far
  qsizetype insertAt = -1;    // output index of the first dropped line
  qsizetype contentEnd = -1;  // output index after the first copy's last non-blank line
  for (QByteArrayView line : input) {
    const QByteArrayView trimmed = line.trimmed();
    QByteArrayView name;
    if (SectionName(trimmed, name)) {
      inSection = name == section;
      if (inSection && ++occurrences == 1) contentEnd = static_cast<qsizetype>(output.size()) + 1;
      output.push_back(line);
      continue;
    }
    if (inSection) {
      const QByteArrayView key = KeyOf(trimmed);
      const bool ours = !key.isEmpty() && std::find(keys.begin(), keys.end(), key) != keys.end();
      if (ours) {
        if (occurrences == 1 && insertAt < 0) insertAt = static_cast<qsizetype>(output.size());
        continue;
      }
      if (occurrences == 1 && !trimmed.isEmpty())
        contentEnd = static_cast<qsizetype>(output.size()) + 1;
    }
    output.push_back(line);
  }

  QByteArray result(mark.data(), mark.size());
  result.reserve(mark.size() + text.size() + lines.size() + section.size() + 4);
  auto appendLine = [&result](QByteArrayView line) {
    result += line;
    if (!result.endsWith('\n')) result += '\n';
  };
  if (insertAt < 0) insertAt = contentEnd;
  for (qsizetype i = 0; i < static_cast<qsizetype>(output.size()); ++i) {
    if (i == insertAt) result += lines;
    appendLine(output[static_cast<std::size_t>(i)]);
  }
  if (insertAt == static_cast<qsizetype>(output.size())) {
    result += lines;
  } else if (occurrences == 0 && !lines.isEmpty()) {
    if (result.size() > mark.size() && !result.endsWith("\n\n")) result += '\n';
    result += '[';
    result += section;
    result += "]\n";
    result += lines;
  }
  return result;
}

}  // namespace corvane
