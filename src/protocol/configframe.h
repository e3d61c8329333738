// Frames of the configuration link.
//
//   offset  0     1     2        3     4 .. 4+n-1   4+n
//         +-----+-----+--------+-----+------------+-------+
//         | F7  | F8  | cmd    |  n  |  payload   | check |
//         +-----+-----+--------+-----+------------+-------+
//   check = XOR of every byte before it, from the F7 on.
//
// The converter acknowledges a write or a probe with five bytes:
//   F7 F8 cmd 13 (cmd ^ 1C)
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "parameterblock.h"

namespace corvane {

inline constexpr std::uint8_t kFrameHead0 = 0xF7;
inline constexpr std::uint8_t kFrameHead1 = 0xF8;
inline constexpr std::uint8_t kAckMarker = 0x13;

enum class FrameCommand : std::uint8_t {
  WriteParameters = 0x01,
  ConnectProbe = 0x02,
  ReadParameters = 0x03,
};

inline constexpr std::size_t kReadRequestSize = 6;
inline constexpr std::size_t kParameterFrameSize = 4 + kParameterBlockSize + 1;  // 33
inline constexpr std::size_t kProbeRequestSize = 9;
inline constexpr std::size_t kAckSize = 5;

using ReadRequest = std::array<std::uint8_t, kReadRequestSize>;
using ParameterFrame = std::array<std::uint8_t, kParameterFrameSize>;
using ProbeRequest = std::array<std::uint8_t, kProbeRequestSize>;
using AckFrame = std::array<std::uint8_t, kAckSize>;

// XOR of all bytes.
std::uint8_t XorCheck(std::span<const std::uint8_t> bytes);

// F7 F8 03 01 AA A7.
ReadRequest BuildReadRequest();

// F7 F8 cmd 1C, the block, check byte: the write request (cmd 01) and the
// converter's read reply (cmd 03).
ParameterFrame BuildParameterFrame(FrameCommand command, const ParameterBlock& block);

// F7 F8 02 04 20 05 M 01 check, M = 04 for TORVIK-A (0), 06 for TORVIK-B
// (1). The probe defines no model byte for other values: nullopt-free
// callers must check IsProbeModel first.
bool IsProbeModel(std::int32_t deviceType);
ProbeRequest BuildProbeRequest(std::int32_t deviceType);

// F7 F8 cmd 13 (cmd ^ 1C).
AckFrame BuildAck(std::uint8_t command);

// True when the first five bytes are the acknowledgement of `command`.
bool IsAckFor(std::span<const std::uint8_t> bytes, std::uint8_t command);

}  // namespace corvane
