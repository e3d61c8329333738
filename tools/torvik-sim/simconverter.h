// The converter's answers to the requests RequestParser finds, with the
// faults of SimOptions applied to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "parameterblock.h"
#include "simoptions.h"

namespace corvane::sim {

struct SimReply {
  // Stray bytes first, then the reply (or the flood); empty for silence.
  std::vector<std::uint8_t> bytes;
  std::size_t strayCount = 0;
  // Drop the link once this many of `bytes` have gone out.
  std::optional<std::size_t> vanishAt;
  // What the request was taken for, for the trace ("read", "ignored", ...).
  std::string note;
};

class SimConverter {
 public:
  explicit SimConverter(const SimOptions& options);

  // Answers one complete request frame: a read with the block, a write by
  // storing its block and acknowledging it, the probe for this model with
  // an acknowledgement (with --forget-writes the block stays as it was;
  // the first --unacked-writes writes are stored without one);
  // anything else, the other model's probe included,
  // with silence. The one-shot faults (--stray, --flood, --vanish-after) are
  // spent on the first reply they apply to; ignored requests spend nothing
  // and store nothing.
  SimReply Answer(std::span<const std::uint8_t> frame);

  // The block as the converter holds it now.
  const ParameterBlock& Block() const { return m_block; }

 private:
  std::vector<std::uint8_t> BuildAckBytes(std::uint8_t command) const;
  std::vector<std::uint8_t> BuildReadReply();

  SimOptions m_options;
  ParameterBlock m_block;
  std::size_t m_ignoreLeft;
  std::size_t m_unackedLeft;
  bool m_strayPending;
  bool m_floodPending;
  bool m_vanishPending;
};

}  // namespace corvane::sim
