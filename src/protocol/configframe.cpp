/*
 * Builds the converter's configuration frames and checks its acknowledgements. Every frame starts
 * with the two head bytes and a command byte and ends with the XOR of all the bytes before it. The
 * read request, probe and ack have fixed bodies, while the parameter frame carries the block's
 * length and then the block itself.
 */
#include "configframe.h"

#include <algorithm>

namespace corvane {

// An empty span gives 0. For example, bytes 01 and 03 give 02.
std::uint8_t XorCheck(std::span<const std::uint8_t> bytes) {
  std::uint8_t check = 0;
  for (std::uint8_t b : bytes) check ^= b;
  return check;
}

ReadRequest BuildReadRequest() {
  constexpr auto command = static_cast<std::uint8_t>(FrameCommand::ReadParameters);
  ReadRequest frame{kFrameHead0, kFrameHead1, command, 0x01, 0xAA, 0x00};
  frame.back() = XorCheck(std::span(frame).first(kReadRequestSize - 1));
  return frame;
}

ParameterFrame BuildParameterFrame(FrameCommand command, const ParameterBlock& block) {
  ParameterFrame frame{};
  frame[0] = kFrameHead0;
  frame[1] = kFrameHead1;
  frame[2] = static_cast<std::uint8_t>(command);
  frame[3] = static_cast<std::uint8_t>(kParameterBlockSize);
  std::copy(block.begin(), block.end(), frame.begin() + 4);
  frame.back() = XorCheck(std::span(frame).first(kParameterFrameSize - 1));
  return frame;
}

bool IsProbeModel(std::int32_t deviceType) { return deviceType == 0 || deviceType == 1; }

ProbeRequest BuildProbeRequest(std::int32_t deviceType) {
  // Type 1 gets 0x06 and every other value gets 0x04, although IsProbeModel accepts only 0 and 1.
  const std::uint8_t model = deviceType == 1 ? 0x06 : 0x04;
  constexpr auto command = static_cast<std::uint8_t>(FrameCommand::ConnectProbe);
  ProbeRequest frame{kFrameHead0, kFrameHead1, command, 0x04, 0x20, 0x05, model, 0x01, 0x00};
  frame.back() = XorCheck(std::span(frame).first(kProbeRequestSize - 1));
  return frame;
}

AckFrame BuildAck(std::uint8_t command) {
  AckFrame frame{kFrameHead0, kFrameHead1, command, kAckMarker, 0x00};
  frame.back() = XorCheck(std::span(frame).first(kAckSize - 1));
  return frame;
}

bool IsAckFor(std::span<const std::uint8_t> bytes, std::uint8_t command) {
  // Only the first kAckSize bytes are compared, so anything after a matching ack is ignored.
  if (bytes.size() < kAckSize) return false;
  const AckFrame expected = BuildAck(command);
  return std::equal(expected.begin(), expected.end(), bytes.begin());
}

}  // namespace corvane
