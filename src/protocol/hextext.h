// Hexadecimal text as the user types it and as the tool writes it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvane {

// Reads `byteCount` (1..4) bytes from text, first byte most significant, and
// returns them as one big-endian value. Blanks before a byte are skipped; a
// byte is one or two hex digits of either case (a third digit starts the next
// byte); anything after the last byte is ignored. Bytes the text does not
// hold (short, empty or foreign text) are 0x00.
// The value of a hexadecimal digit of either case, -1 for any other
// character.
int HexDigitValue(char c);

// Blanks separate bytes; tabs and line breaks from pasted text count too.
bool IsHexBlank(char c);

std::uint32_t ReadHexValue(std::string_view text, int byteCount);

// Upper-case two-digit bytes separated by one blank: "1C", "00 00",
// "00 00 07 FF". `byteCount` is 1, 2 or 4.
std::string FormatHexValue(std::uint32_t value, int byteCount);

// A byte string the same way, of any length: "F7 F8 03 01 AA A7". For
// frames in traces and blocks on the command line.
std::string FormatHexBytes(std::span<const std::uint8_t> bytes);

}  // namespace corvane
