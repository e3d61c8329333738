// The line a serial channel is opened with: speed, byte size, parity and
// stop bits, in the codes the tool's callers pass.
#pragma once

#include <cstdint>

namespace corvane {

struct LineSettings {
  std::uint32_t baudRate = 115200;
  std::uint8_t byteSize = 8;
  std::uint8_t parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
  std::uint8_t stopBits = 0;  // 0 one, 1 one and a half, 2 two
};

}  // namespace corvane
