// Parameter block codec on any 28 bytes, and on any record.
//
// Input: 28 bytes of block; whatever follows makes a record (numbers as
// four bytes each, texts with a length byte) for the encode-first check.
#include <array>
#include <cstdint>
#include <string>

#include "converterconfig.h"
#include "fuzzcheck.h"
#include "fuzzinput.h"
#include "hexbytes.h"
#include "hextext.h"
#include "parameterblock.h"

namespace corvane::fuzz {
namespace {

// Bytes copied one to one between the block and a number of the record.
constexpr std::array<std::size_t, 13> kSingleByteFields{0,  3,  4,  5,  6,  7, 16,
                                                        17, 18, 19, 20, 26, 27};

// The bits of the left-justified identifier registers that lie below the
// identifier: 11-bit standard identifiers leave 21 bits of a four-byte
// value and 5 bits of a dual-filter half; 29-bit extended ones leave 3 and
// none (an extended dual filter compares the identifier's top 16 bits).
struct SpareBits {
  std::uint32_t whole;
  std::uint16_t half;
};

SpareBits SpareBitsOf(bool extended) {
  return extended ? SpareBits{0x7u, 0x0u} : SpareBits{0x1FFFFFu, 0x1Fu};
}

std::uint32_t Get32(const ParameterBlock& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

std::uint16_t Get16(const ParameterBlock& b, std::size_t at) {
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

bool IsWritten(const std::string& text, int byteCount) {
  return text == FormatHexValue(ReadHexValue(text, byteCount), byteCount);
}

// A record whose fields outside the block and whose halves are easy to
// tell from anything the codec writes.
ConverterConfig BaseRecord() {
  ConverterConfig c = FactoryConfig(Build::English);
  c.SerialDataBit = 77;
  c.SerialStopBit = -5;
  c.SerialFlowCtrl = 1234;
  c.DeviceType = 9;
  c.ConfigPort = -1;
  c.CanAcptCodeLeft = "left code";
  c.CanAcptCodeRight = "right code";
  c.CanAcptMaskLeft = "left mask";
  c.CanAcptMaskRight = "right mask";
  return c;
}

void CheckDecoded(const ParameterBlock& block, const ConverterConfig& base,
                  const ConverterConfig& c) {
  const auto what = [&] { return "block " + test::Hex(block); };
  const bool extended = block[21] != 0;
  const bool single = block[7] != 0;

  FUZZ_CHECK(c.SerialDataBit == base.SerialDataBit && c.SerialStopBit == base.SerialStopBit &&
                 c.SerialFlowCtrl == base.SerialFlowCtrl && c.DeviceType == base.DeviceType &&
                 c.ConfigPort == base.ConfigPort,
             what());
  FUZZ_CHECK(c.CanFrameType == (extended ? 1 : 0), what());
  FUZZ_CHECK(c.CanCustomMask == (c.CanAcptMask != "00 00 00 00" ? 1 : 0), what());
  FUZZ_CHECK(IsWritten(c.CanBTR0, 1) && IsWritten(c.CanBTR1, 1), what());
  FUZZ_CHECK(IsWritten(c.CanID, 4) && IsWritten(c.CanAcptCode, 4) && IsWritten(c.CanAcptMask, 4),
             what() + " code " + c.CanAcptCode + " mask " + c.CanAcptMask + " id " + c.CanID);

  const std::uint32_t widest = extended ? 0x1FFFFFFFu : 0x7FFu;
  FUZZ_CHECK(ReadHexValue(c.CanID, 4) <= widest, what() + " id " + c.CanID);
  if (single) {
    FUZZ_CHECK(c.CanAcptCodeLeft == base.CanAcptCodeLeft &&
                   c.CanAcptCodeRight == base.CanAcptCodeRight &&
                   c.CanAcptMaskLeft == base.CanAcptMaskLeft &&
                   c.CanAcptMaskRight == base.CanAcptMaskRight,
               what());
    FUZZ_CHECK(ReadHexValue(c.CanAcptCode, 4) <= widest && ReadHexValue(c.CanAcptMask, 4) <= widest,
               what() + " code " + c.CanAcptCode + " mask " + c.CanAcptMask);
  } else {
    const std::uint32_t widestHalf = extended ? 0xFFFFu : 0x7FFu;
    for (const std::string* half :
         {&c.CanAcptCodeLeft, &c.CanAcptCodeRight, &c.CanAcptMaskLeft, &c.CanAcptMaskRight}) {
      FUZZ_CHECK(IsWritten(*half, 2) && ReadHexValue(*half, 2) <= widestHalf,
                 what() + " half " + *half);
    }
    FUZZ_CHECK(c.CanAcptCode == c.CanAcptCodeLeft + " " + c.CanAcptCodeRight, what());
    FUZZ_CHECK(c.CanAcptMask == c.CanAcptMaskLeft + " " + c.CanAcptMaskRight, what());
  }
}

// What encoding a decoded block gives back: the single bytes as they were,
// the constants, the frame format as 00/80, and the identifier registers
// with the spare bits cleared in code and identifier and set in the mask.
void CheckReencoded(const ParameterBlock& block, const ParameterBlock& again) {
  const auto what = [&] {
    return "block " + test::Hex(block) + " encoded again " + test::Hex(again);
  };
  for (std::size_t at : kSingleByteFields) FUZZ_CHECK(again[at] == block[at], what());
  FUZZ_CHECK(again[1] == 8 && again[2] == 1, what());
  FUZZ_CHECK(again[21] == (block[21] != 0 ? 0x80 : 0x00), what());

  const SpareBits spare = SpareBitsOf(block[21] != 0);
  FUZZ_CHECK(Get32(again, 22) == (Get32(block, 22) & ~spare.whole), what());
  if (block[7] != 0) {
    FUZZ_CHECK(Get32(again, 8) == (Get32(block, 8) & ~spare.whole), what());
    FUZZ_CHECK(Get32(again, 12) == (Get32(block, 12) | spare.whole), what());
  } else {
    for (std::size_t at : {8u, 10u}) {
      FUZZ_CHECK(Get16(again, at) == (Get16(block, at) & ~spare.half & 0xFFFFu), what());
    }
    for (std::size_t at : {12u, 14u}) {
      FUZZ_CHECK(Get16(again, at) == (Get16(block, at) | spare.half), what());
    }
  }
}

// Decode, encode, decode: the second record is the first, and encoding it
// gives the same block again.
void CheckDecodeFirst(const ParameterBlock& block) {
  const ConverterConfig base = BaseRecord();
  ConverterConfig decoded = base;
  DecodeParameterBlock(block, decoded);
  CheckDecoded(block, base, decoded);

  const ParameterBlock again = EncodeParameterBlock(decoded);
  CheckReencoded(block, again);

  ConverterConfig twice = base;
  DecodeParameterBlock(again, twice);
  FUZZ_CHECK(twice == decoded, "block " + test::Hex(block) + " encoded again " + test::Hex(again));
  FUZZ_CHECK(EncodeParameterBlock(twice) == again, "block " + test::Hex(block));
}

ConverterConfig RecordFrom(FuzzInput& in) {
  ConverterConfig c = BaseRecord();
  for (std::int32_t* number : {&c.SerialBaudrate, &c.SerialParity, &c.CanBaudrate, &c.CanFrameType,
                               &c.CanFiterMode, &c.TranMode, &c.TranDir, &c.TranSpace, &c.TranInfo,
                               &c.TranID, &c.TranLength, &c.TranIdBase}) {
    *number = in.Int32();
  }
  for (std::string* text :
       {&c.CanBTR0, &c.CanBTR1, &c.CanID, &c.CanAcptCode, &c.CanAcptMask, &c.CanAcptCodeLeft,
        &c.CanAcptCodeRight, &c.CanAcptMaskLeft, &c.CanAcptMaskRight}) {
    *text = in.Text(16);
  }
  return c;
}

std::uint8_t Low8(std::int64_t value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}

// Encode, decode, encode: whatever texts and numbers the record holds, the
// block it gives is one that the codec reproduces exactly.
void CheckEncodeFirst(const ConverterConfig& record) {
  const ParameterBlock block = EncodeParameterBlock(record);
  const auto what = [&] { return "record encoded as " + test::Hex(block); };
  FUZZ_CHECK(block[0] == Low8(std::int64_t{kSerialBaudrateCount} - record.SerialBaudrate), what());
  FUZZ_CHECK(block[16] == Low8(std::int64_t{record.TranMode} + 1), what());
  FUZZ_CHECK(block[3] == Low8(record.SerialParity) && block[7] == Low8(record.CanFiterMode) &&
                 block[26] == Low8(record.TranLength) && block[27] == Low8(record.TranIdBase),
             what());
  FUZZ_CHECK(
      block[5] == ReadHexValue(record.CanBTR0, 1) && block[6] == ReadHexValue(record.CanBTR1, 1),
      what());

  ConverterConfig decoded = BaseRecord();
  DecodeParameterBlock(block, decoded);
  const ParameterBlock again = EncodeParameterBlock(decoded);
  // The layout follows the whole filter-mode number, byte 7 only its low
  // byte: a mode of 256 is sent as 00 over a single-filter layout, and the
  // converter (like the decoder) reads the code and mask as two halves.
  const bool layoutKept = (record.CanFiterMode != 0) == (Low8(record.CanFiterMode) != 0);
  for (std::size_t at = 0; at < kParameterBlockSize; ++at) {
    if (at < 8 || at > 15 || layoutKept) {
      FUZZ_CHECK(again[at] == block[at], what() + " encoded again " + test::Hex(again));
    }
  }
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  using namespace corvane::fuzz;
  if (size < kParameterBlockSize) return 0;
  FuzzInput in({data, size});
  ParameterBlock block;
  const std::span<const std::uint8_t> bytes = in.Take(kParameterBlockSize);
  std::copy(bytes.begin(), bytes.end(), block.begin());
  CheckDecodeFirst(block);
  if (in.Left() > 0) CheckEncodeFirst(RecordFrom(in));
  return 0;
}
