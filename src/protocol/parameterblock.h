// The converter's 28-byte parameter set and its mapping to ConverterConfig.
//
//   0  serial bit-rate code (10 - index)   14-15 mask bytes
//   1  constant 8                           16 conversion mode + 1
//   2  constant 1                           17 direction
//   3  parity                               18 frame interval
//   4  CAN bit-rate preset                  19 frame-information flag
//   5  BTR0                                 20 frame-identifier flag
//   6  BTR1                                 21 frame format (00 std, 80 ext)
//   7  filter mode (0 dual, 1 single)       22-25 transmit identifier
//   8-11 acceptance code (ACR0..3)          26 identifier length
//   12-15 acceptance mask (AMR0..3)         27 identifier offset
//
// Identifier, code and mask are left-justified in SJA1000 register layout:
// shifted left by 21 (standard) or 3 (extended) bits as 32-bit values, by
// 5 or 0 bits as 16-bit halves in dual-filter mode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "converterconfig.h"

namespace corvane {

inline constexpr std::size_t kParameterBlockSize = 28;
using ParameterBlock = std::array<std::uint8_t, kParameterBlockSize>;

// Builds the block from every field that has a place in it. Never fails;
// each byte carries the low 8 bits of its value.
ParameterBlock EncodeParameterBlock(const ConverterConfig& config);

// Writes the block into the record: list indices, flags and numbers, the
// code/mask/identifier texts of the layout that bytes 7 and 21 choose, the
// BTR texts and finally CanCustomMask. Fields without a place in the block,
// and the four halves after a single-filter block, are left as they are.
void DecodeParameterBlock(const ParameterBlock& block, ConverterConfig& config);

}  // namespace corvane
