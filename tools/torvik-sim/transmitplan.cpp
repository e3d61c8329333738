/*
 * Turns the timing faults in SimOptions into a write schedule: PacingFor gives one reply's delay,
 * piece size, gap and byte time, and PlanTransmission turns that pacing into timed byte ranges.
 */
#include "transmitplan.h"

#include <algorithm>

#include "converterconfig.h"

namespace corvane::sim {

Pacing PacingFor(const SimOptions& options, std::size_t reply) {
  Pacing pacing;
  pacing.delay = DelayOfReply(options, reply);
  pacing.pieceSize = options.pieceSize;
  pacing.pieceGap = options.pieceSize > 0 ? options.pieceGap : std::chrono::milliseconds(0);
  if (options.wire) {
    constexpr long long kBitsPerByte = 10;  // start, 8 data, stop
    // Integer nanoseconds per 10-bit byte; for example, 9600 bit/s gives 1,041,666 ns.
    pacing.byteTime = std::chrono::nanoseconds(kBitsPerByte * 1'000'000'000LL /
                                               LinkSpeedForDevice(DeviceTypeOf(options.model)));
  }
  return pacing;
}

std::vector<TransmitStep> PlanTransmission(std::size_t byteCount, const Pacing& pacing) {
  std::vector<TransmitStep> steps;
  // With no piece size the whole reply is a single piece.
  const std::size_t pieceSize = pacing.pieceSize > 0 ? pacing.pieceSize : byteCount;
  std::chrono::nanoseconds at = pacing.delay;
  for (std::size_t begin = 0; begin < byteCount; begin += pieceSize) {
    if (begin > 0) at += pacing.pieceGap;
    const std::size_t end = std::min(byteCount, begin + pieceSize);
    if (pacing.byteTime.count() == 0) {
      steps.push_back({at, begin, end});
      continue;
    }
    for (std::size_t i = begin; i < end; ++i) {
      // The time is added before the write, so each byte goes out when its last bit would have
      // arrived.
      at += pacing.byteTime;
      steps.push_back({at, i, i + 1});
    }
  }
  return steps;
}

}  // namespace corvane::sim
