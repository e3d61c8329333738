/*
 * Turns each request frame into a reply and applies the fault options. Counters taken from
 * SimOptions decide which requests are ignored or left unacknowledged. One-shot flags for stray
 * bytes, flood and vanishing are cleared by the first reply that uses them. Reads and probes are
 * recognised by exact comparison with the built request, but a write only by its command byte and
 * size. A write's payload is copied into the block held here.
 */
#include "simconverter.h"

#include <algorithm>

#include "configframe.h"

namespace corvane::sim {
namespace {

template <std::size_t N>
bool Equals(std::span<const std::uint8_t> frame, const std::array<std::uint8_t, N>& expected) {
  return std::equal(frame.begin(), frame.end(), expected.begin(), expected.end());
}

std::int32_t DeviceType(SimModel model) {
  // Probes carry 0 for model A and 1 otherwise, so the other model's probe fails the exact match
  // in Answer and goes unanswered.
  return model == SimModel::TorvikA ? 0 : 1;
}

// Line noise that cannot be taken for a reply header.
std::vector<std::uint8_t> Garbage(std::size_t count) {
  // The seed is fixed, so every flood has the same bytes. The count must be at least one because
  // front() is read, and --flood parsing refuses zero.
  std::vector<std::uint8_t> bytes(count);
  std::uint32_t state = 0x2545F491u;
  for (auto& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(state >> 16);
  }
  if (bytes.front() == kFrameHead0) bytes.front() = 0x00;
  return bytes;
}

}  // namespace

SimConverter::SimConverter(const SimOptions& options)
    : m_options(options),
      m_block(options.block),
      m_ignoreLeft(options.ignoreCount),
      m_unackedLeft(options.unackedWrites),
      m_strayPending(!options.stray.empty()),
      m_floodPending(options.flood.has_value()),
      m_vanishPending(options.vanishAfter.has_value()) {}

std::vector<std::uint8_t> SimConverter::BuildAckBytes(std::uint8_t command) const {
  AckFrame ack = BuildAck(m_options.ackCommand.value_or(command));
  // Sets the marker, then recomputes the check over the bytes before it, so a changed marker still
  // gives a consistent acknowledgement.
  ack[3] = m_options.ackMarker.value_or(kAckMarker);
  ack[4] = XorCheck(std::span(ack).first(kAckSize - 1));
  return {ack.begin(), ack.end()};
}

std::vector<std::uint8_t> SimConverter::BuildReadReply() {
  if (m_floodPending) {
    m_floodPending = false;
    return Garbage(*m_options.flood);
  }
  ParameterFrame frame = BuildParameterFrame(FrameCommand::ReadParameters, m_block);
  if (m_options.badCheck) frame.back() ^= 0xFF;
  return {frame.begin(), frame.end()};
}

SimReply SimConverter::Answer(std::span<const std::uint8_t> frame) {
  SimReply reply;
  if (m_options.silent) {
    reply.note = "silent";
    return reply;
  }
  if (m_ignoreLeft > 0) {
    --m_ignoreLeft;
    reply.note = "ignored";
    return reply;
  }

  std::vector<std::uint8_t> answer;
  const std::uint8_t command = frame.size() > 2 ? frame[2] : 0;
  if (Equals(frame, BuildReadRequest())) {
    reply.note = m_floodPending ? "read, flooded" : "read";
    answer = BuildReadReply();
  } else if (command == static_cast<std::uint8_t>(FrameCommand::WriteParameters) &&
             frame.size() == kParameterFrameSize) {
    if (!m_options.forgetWrites)
      std::copy_n(frame.begin() + 4, kParameterBlockSize, m_block.begin());
    reply.note = m_options.forgetWrites ? "write, forgotten" : "write";
    if (m_unackedLeft > 0) {
      --m_unackedLeft;
      reply.note += ", unacknowledged";
      return reply;
    }
    answer = BuildAckBytes(command);
  } else if (Equals(frame, BuildProbeRequest(DeviceType(m_options.model)))) {
    reply.note = "probe";
    answer = BuildAckBytes(command);
  } else {
    reply.note = "not for this converter";
    return reply;
  }

  if (m_strayPending || m_options.strayEvery) {
    reply.bytes = m_options.stray;
    reply.strayCount = m_options.stray.size();
    m_strayPending = false;
  }
  reply.bytes.insert(reply.bytes.end(), answer.begin(), answer.end());
  if (m_vanishPending) {
    // Example: 2 stray bytes and --vanish-after 3 on a 5-byte answer give vanishAt 5, so the link
    // drops after the strays and three answer bytes. A larger N is capped at the answer's size.
    reply.vanishAt = reply.strayCount + std::min(*m_options.vanishAfter, answer.size());
    m_vanishPending = false;
  }
  return reply;
}

}  // namespace corvane::sim
