// When each part of a reply goes out: the timing faults of SimOptions
// (delay, pieces with gaps, wire pacing) turned into a schedule.
#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

#include "simoptions.h"

namespace corvane::sim {

struct Pacing {
  std::chrono::milliseconds delay{0};
  std::size_t pieceSize = 0;  // 0: one piece
  std::chrono::milliseconds pieceGap{0};
  std::chrono::nanoseconds byteTime{0};  // 0: no wire pacing
};

// The pacing the options ask for the reply with index `reply` (0 for the
// first; it picks the delay); with --wire one byte lasts 10 bit times at
// the model's link speed.
Pacing PacingFor(const SimOptions& options, std::size_t reply = 0);

struct TransmitStep {
  std::chrono::nanoseconds at;  // from the end of the request
  std::size_t begin;            // byte range of the reply to write then
  std::size_t end;
};

// Splits `byteCount` bytes into writes. The first goes out after the delay;
// pieces follow each other after the gap; under wire pacing every byte is a
// write of its own, made when its last bit would have arrived. The steps
// cover the bytes in order without overlap; none for zero bytes.
std::vector<TransmitStep> PlanTransmission(std::size_t byteCount, const Pacing& pacing);

}  // namespace corvane::sim
