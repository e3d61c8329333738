// An SJA1000 in PeliCAN mode deciding on one received frame, written from
// the controller's data sheet tables, bit for bit and independent of the
// product's model: every register bit the data sheet names is compared,
// RTR and data bytes included, so a test can see that the block's mask
// really leaves them out.
#pragma once

#include <cstdint>

#include "parameterblock.h"

namespace corvane::test {

struct ReceivedFrame {
  std::uint32_t id = 0;  // 11 or 29 bits, as the block's frame format says
  bool rtr = false;
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;
};

inline bool Sja1000Accepts(const ParameterBlock& block, const ReceivedFrame& f) {
  const auto reg = [&](int i) { return std::uint32_t{block[8 + i]}; };    // ACRi
  const auto mask = [&](int i) { return std::uint32_t{block[12 + i]}; };  // AMRi
  // `bits` holds the frame's bits under the register bits `used`.
  const auto same = [](std::uint32_t acr, std::uint32_t amr, std::uint32_t bits,
                       std::uint32_t used) { return ((acr ^ bits) & ~amr & used) == 0; };
  const bool extended = block[21] != 0;
  const bool single = block[7] != 0;
  const std::uint32_t rtr = f.rtr ? 1 : 0;
  if (single) {
    const std::uint32_t acr = reg(0) << 24 | reg(1) << 16 | reg(2) << 8 | reg(3);
    const std::uint32_t amr = mask(0) << 24 | mask(1) << 16 | mask(2) << 8 | mask(3);
    if (!extended) {
      // ACR0, ACR1.7-5: ID.10-0; ACR1.4: RTR; ACR1.3-0 unused; ACR2, ACR3: data 1, 2
      const std::uint32_t bits = f.id << 21 | rtr << 20 | std::uint32_t{f.data1} << 8 | f.data2;
      return same(acr, amr, bits, 0xFFF0FFFFu);
    }
    // ACR0..ACR3.3: ID.28-0; ACR3.2: RTR; ACR3.1-0 unused
    return same(acr, amr, f.id << 3 | rtr << 2, 0xFFFFFFFCu);
  }
  if (!extended) {
    // filter 1: ACR0, ACR1.7-5 ID.10-0, ACR1.4 RTR, ACR1.3-0 data 1 high
    // nibble, ACR3.3-0 data 1 low nibble
    const bool first = same(reg(0) << 8 | reg(1), mask(0) << 8 | mask(1),
                            f.id << 5 | rtr << 4 | std::uint32_t{f.data1} >> 4, 0xFFFFu) &&
                       same(reg(3), mask(3), f.data1 & 0x0Fu, 0x0Fu);
    // filter 2: ACR2, ACR3.7-5 ID.10-0, ACR3.4 RTR
    const bool second =
        same(reg(2) << 8 | reg(3), mask(2) << 8 | mask(3), f.id << 5 | rtr << 4, 0xFFF0u);
    return first || second;
  }
  // each filter: two registers against ID.28-13
  const std::uint32_t top = f.id >> 13;
  return same(reg(0) << 8 | reg(1), mask(0) << 8 | mask(1), top, 0xFFFFu) ||
         same(reg(2) << 8 | reg(3), mask(2) << 8 | mask(3), top, 0xFFFFu);
}

}  // namespace corvane::test
