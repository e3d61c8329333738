// Hexadecimal text as the user types it and as the tool writes it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The value of a hexadecimal digit of either case, -1 for any other
// character.
int HexDigitValue(char c);

// Blanks separate bytes; tabs and line breaks from pasted text count too.
bool IsHexBlank(char c);

// Reads `byteCount` (1..4) bytes from text, first byte most significant, and
// returns them as one big-endian value. Blanks before a byte are skipped; a
// byte is one or two hex digits of either case (a third digit starts the next
// byte); anything after the last byte is ignored. Bytes the text does not
// hold (short, empty or foreign text) are 0x00.
std::uint32_t ReadHexValue(std::string_view text, int byteCount);

// Reads a hexadecimal field the strict way a configuration file holds it:
// exactly `byteCount` (1..4) bytes of one or two digits separated by blanks
// ("00 00 01 23", "0 0 1 23"), or whole bytes in runs of two, four, ...
// digits ("00000123", "0000 0123"); blanks around the text are allowed.
// Every text it takes, ReadHexValue reads as the same value. nullopt for a
// short or long text, a run of an odd number of digits among longer ones
// ("123"), a foreign character ("0x7FF", "00 0G", a quote).
std::optional<std::uint32_t> ReadStrictHexValue(std::string_view text, int byteCount);

// Upper-case two-digit bytes separated by one blank: "1C", "00 00",
// "00 00 07 FF". `byteCount` is 1, 2 or 4.
std::string FormatHexValue(std::uint32_t value, int byteCount);

// A byte string the same way, of any length: "F7 F8 03 01 AA A7". For
// frames in traces and blocks on the command line.
std::string FormatHexBytes(std::span<const std::uint8_t> bytes);

// Reads a byte string of any length written as pairs of hex digits of
// either case. Blanks are optional and may only stand between bytes
// ("F7 F8", "f7f8", "F7F8 03"). nullopt for any other character or for a
// digit left unpaired. The reverse of FormatHexBytes.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text);

}  // namespace corvane
