/*
 * Converts between the record and the converter's fixed-layout parameter block. Encoding starts
 * from a zeroed block and writes each offset: hexadecimal texts go through ReadHexValue, and
 * numbers are cut to their low byte. Decoding reads the same offsets back and writes hexadecimal
 * fields in FormatHexValue's form. Identifier, code and mask pass through the IdLayout that the
 * frame type picks. The filter mode picks whether offsets 8..15 hold one four-byte code and mask
 * or four two-byte halves. Bytes 1 and 2 are constants and are never decoded, and decoding leaves
 * DeviceType and ConfigPort as they were.
 */
#include "parameterblock.h"

#include "hextext.h"

namespace corvane {
namespace {

// Register layout of identifier, code and mask for one frame format.
struct IdLayout {
  // Shift that moves an identifier to the top of a 32-bit register: 21 leaves 11 bits for a
  // standard frame, and 3 leaves 29 for an extended one.
  int shift32;           // four-byte values
  int shift16;           // two-byte halves (dual filter)
  // These are exactly the bits below the shifted identifier. The standard mask "00 00 07 FF"
  // becomes 0x7FF << 21 = 0xFFE00000, and then 0xFFFFFFFF.
  std::uint32_t care32;  // don't-care bits added to a four-byte mask
  std::uint16_t care16;  // don't-care bits added to a half mask
};

constexpr IdLayout kStandardLayout{21, 5, 0x1FFFFFu, 0x1Fu};
constexpr IdLayout kExtendedLayout{3, 0, 0x7u, 0x0u};

const IdLayout& LayoutFor(std::int32_t frameType) {
  // Any nonzero frame type counts as extended.
  return frameType != 0 ? kExtendedLayout : kStandardLayout;
}

// Numbers from a profile can be any 32-bit value, so the arithmetic before
// taking the low byte is done in 64 bits, where it cannot overflow.
std::uint8_t Low8(std::int64_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

void Put32(ParameterBlock& block, std::size_t at, std::uint32_t value) {
  block[at] = static_cast<std::uint8_t>(value >> 24);
  block[at + 1] = static_cast<std::uint8_t>(value >> 16);
  block[at + 2] = static_cast<std::uint8_t>(value >> 8);
  block[at + 3] = static_cast<std::uint8_t>(value);
}

void Put16(ParameterBlock& block, std::size_t at, std::uint16_t value) {
  block[at] = static_cast<std::uint8_t>(value >> 8);
  block[at + 1] = static_cast<std::uint8_t>(value);
}

std::uint32_t Get32(const ParameterBlock& block, std::size_t at) {
  return (std::uint32_t{block[at]} << 24) | (std::uint32_t{block[at + 1]} << 16) |
         (std::uint32_t{block[at + 2]} << 8) | std::uint32_t{block[at + 3]};
}

std::uint16_t Get16(const ParameterBlock& block, std::size_t at) {
  // The bytes are promoted to int before the shift, so the high byte is kept.
  return static_cast<std::uint16_t>((block[at] << 8) | block[at + 1]);
}

// Bits shifted past bit 31 are lost, so in a standard frame only the low 11 bits of the text's
// value survive.
std::uint32_t Text32(const std::string& text, int shift) { return ReadHexValue(text, 4) << shift; }

std::uint16_t Text16(const std::string& text, int shift) {
  return static_cast<std::uint16_t>(ReadHexValue(text, 2) << shift);
}

}  // namespace

ParameterBlock EncodeParameterBlock(const ConverterConfig& c) {
  const IdLayout& layout = LayoutFor(c.CanFrameType);
  ParameterBlock block{};
  // The list index counts up and the wire code counts down: index 4 ("9600") is sent as 6, and
  // index 9 as 1.
  block[0] = Low8(std::int64_t{kSerialBaudrateCount} - c.SerialBaudrate);
  block[1] = 8;
  block[2] = 1;
  block[3] = Low8(c.SerialParity);
  block[4] = Low8(c.CanBaudrate);
  block[5] = static_cast<std::uint8_t>(ReadHexValue(c.CanBTR0, 1));
  block[6] = static_cast<std::uint8_t>(ReadHexValue(c.CanBTR1, 1));
  block[7] = Low8(c.CanFiterMode);
  // Only the fields of the chosen filter mode are sent; the other mode's texts do not reach the
  // block.
  if (c.CanFiterMode != 0) {
    Put32(block, 8, Text32(c.CanAcptCode, layout.shift32));
    Put32(block, 12, Text32(c.CanAcptMask, layout.shift32) | layout.care32);
  } else {
    // The right-hand boxes are the first filter (ACR0/1, AMR0/1).
    Put16(block, 8, Text16(c.CanAcptCodeRight, layout.shift16));
    Put16(block, 10, Text16(c.CanAcptCodeLeft, layout.shift16));
    Put16(block, 12, Text16(c.CanAcptMaskRight, layout.shift16) | layout.care16);
    Put16(block, 14, Text16(c.CanAcptMaskLeft, layout.shift16) | layout.care16);
  }
  // TranMode is sent one higher (0 becomes 1), and decoding subtracts the one again.
  block[16] = Low8(std::int64_t{c.TranMode} + 1);
  block[17] = Low8(c.TranDir);
  block[18] = Low8(c.TranSpace);
  block[19] = Low8(c.TranInfo);
  block[20] = Low8(c.TranID);
  block[21] = c.CanFrameType != 0 ? 0x80 : 0x00;
  // The standard identifier "00 00 07 FF" goes out as the bytes FF E0 00 00.
  Put32(block, 22, Text32(c.CanID, layout.shift32));
  block[26] = Low8(c.TranLength);
  block[27] = Low8(c.TranIdBase);
  return block;
}

void DecodeParameterBlock(const ParameterBlock& block, ConverterConfig& c) {
  // Filter mode and frame type are read first, because the layout and the choice of filter fields
  // depend on them.
  c.CanFiterMode = block[7];
  c.CanFrameType = block[21] != 0 ? 1 : 0;
  const IdLayout& layout = LayoutFor(c.CanFrameType);

  // Wire code 6 gives index 4. A code of 0 gives 10, one past the list, which shows no selection.
  c.SerialBaudrate = kSerialBaudrateCount - block[0];
  c.SerialParity = block[3];
  c.CanBaudrate = block[4];
  if (c.CanFiterMode != 0) {
    // Shifting back drops the don't-care bits, so a standard mask sent as FF FF FF FF reads back
    // as "00 00 07 FF".
    c.CanAcptCode = FormatHexValue(Get32(block, 8) >> layout.shift32, 4);
    c.CanAcptMask = FormatHexValue(Get32(block, 12) >> layout.shift32, 4);
  } else {
    c.CanAcptCodeLeft = FormatHexValue(Get16(block, 10) >> layout.shift16, 2);
    c.CanAcptCodeRight = FormatHexValue(Get16(block, 8) >> layout.shift16, 2);
    // The whole is rebuilt as "left right", the form that SplitHexHalves splits.
    c.CanAcptCode = c.CanAcptCodeLeft + " " + c.CanAcptCodeRight;
    c.CanAcptMaskLeft = FormatHexValue(Get16(block, 14) >> layout.shift16, 2);
    c.CanAcptMaskRight = FormatHexValue(Get16(block, 12) >> layout.shift16, 2);
    c.CanAcptMask = c.CanAcptMaskLeft + " " + c.CanAcptMaskRight;
  }
  c.CanID = FormatHexValue(Get32(block, 22) >> layout.shift32, 4);
  // FormatHexValue writes exactly this upper-case form, so a zero mask matches in either filter
  // mode.
  c.CanCustomMask = c.CanAcptMask != "00 00 00 00" ? 1 : 0;
  c.CanBTR0 = FormatHexValue(block[5], 1);
  c.CanBTR1 = FormatHexValue(block[6], 1);

  c.TranMode = block[16] - 1;
  c.TranDir = block[17];
  c.TranSpace = block[18];
  c.TranInfo = block[19];
  c.TranID = block[20];
  c.TranLength = block[26];
  c.TranIdBase = block[27];
}

}  // namespace corvane
