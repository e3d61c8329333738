// Hexadecimal text reader and writer on any text.
//
// Input: byte 0 picks the byte count (1, 2 or 4), bytes 1-4 a value
// (little-endian), the rest is the text.
#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "hextext.h"

namespace corvane::fuzz {
namespace {

constexpr std::array<int, 3> kByteCounts{1, 2, 4};

std::uint32_t Fits(int byteCount) {
  return byteCount == 4 ? 0xFFFFFFFFu : (1u << (8 * byteCount)) - 1;
}

// "00", "00 00", "00 00 00 00": upper-case digit pairs, one blank between.
bool IsWrittenForm(const std::string& text, int byteCount) {
  if (text.size() != static_cast<std::size_t>(3 * byteCount - 1)) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i % 3 == 2) {
      if (c != ' ') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

std::string InCase(const std::string& text, bool upper) {
  std::string out = text;
  for (char& c : out) {
    const int u = static_cast<unsigned char>(c);
    c = static_cast<char>(upper ? std::toupper(u) : std::tolower(u));
  }
  return out;
}

std::string Show(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      out += "\\x";
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    }
  }
  return out + "\"";
}

void CheckWrittenValue(std::uint32_t value, int byteCount) {
  const std::string written = FormatHexValue(value, byteCount);
  FUZZ_CHECK(IsWrittenForm(written, byteCount), "written " + Show(written));
  const std::uint32_t back = ReadHexValue(written, byteCount);
  FUZZ_CHECK(back == (value & Fits(byteCount)), "written " + Show(written));
  FUZZ_CHECK(FormatHexValue(back, byteCount) == written, "written " + Show(written));
}

void CheckReadText(const std::string& text, int byteCount) {
  const std::uint32_t value = ReadHexValue(text, byteCount);
  const auto detail = [&] { return Show(text) + " as " + std::to_string(byteCount) + " bytes"; };
  FUZZ_CHECK(value <= Fits(byteCount), detail());

  // Writing what was read and reading it again changes nothing.
  const std::string written = FormatHexValue(value, byteCount);
  FUZZ_CHECK(IsWrittenForm(written, byteCount), detail());
  FUZZ_CHECK(ReadHexValue(written, byteCount) == value, detail() + " written " + Show(written));

  // Digits of either case, blanks before a byte, and bytes read one by one:
  // a shorter count reads the leading bytes of a longer one.
  FUZZ_CHECK(ReadHexValue(InCase(text, true), byteCount) == value, detail());
  FUZZ_CHECK(ReadHexValue(InCase(text, false), byteCount) == value, detail());
  FUZZ_CHECK(ReadHexValue(" \t" + text, byteCount) == value, detail());
  FUZZ_CHECK(ReadHexValue(text, 4) >> (8 * (4 - byteCount)) == value, detail());

  // What a configuration file may hold the codec reads as written, and the
  // written form is always taken.
  if (const auto strict = ReadStrictHexValue(text, byteCount))
    FUZZ_CHECK(*strict == value, detail() + " strictly");
  FUZZ_CHECK(ReadStrictHexValue(written, byteCount) == value,
             detail() + " written " + Show(written));
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane::fuzz;
  FuzzInput in({data, size});
  const int byteCount = kByteCounts[in.Byte() % kByteCounts.size()];
  const auto value = static_cast<std::uint32_t>(in.Int32());
  const std::span<const std::uint8_t> rest = in.Rest();
  const std::string text(rest.begin(), rest.end());

  CheckWrittenValue(value, byteCount);
  CheckReadText(text, byteCount);
  return 0;
}
