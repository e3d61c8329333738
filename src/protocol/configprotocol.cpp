#include "configprotocol.h"

#include <algorithm>
#include <array>

#include "configframe.h"
#include "parameterblock.h"

namespace corvane {
namespace {

using std::chrono::milliseconds;

constexpr int kAttempts = 4;

constexpr milliseconds kReadRequestWriteTimeout{100};
constexpr milliseconds kWriteRequestWriteTimeout{500};
constexpr milliseconds kProbeWriteTimeout{120};
constexpr milliseconds kReplyReadTimeout{1000};
constexpr milliseconds kAckReadTimeout{500};

// Room for 32 bytes collected plus one further read of up to 64 bytes.
constexpr std::size_t kReplyBufferSize = 96;
constexpr std::size_t kReplyChunk = 64;
constexpr std::size_t kAckBufferSize = 32;

// Appends reads of up to `chunk` bytes (never more than the room left) until
// `wanted` bytes are in or a read returns nothing. Returns the count.
std::size_t Collect(ByteChannel& channel, std::span<std::uint8_t> buffer, std::size_t chunk,
                    std::size_t wanted, milliseconds timeout) {
  std::size_t count = 0;
  while (count < wanted && count < buffer.size()) {
    const std::size_t room = std::min(chunk, buffer.size() - count);
    const std::size_t got = channel.Read(buffer.subspan(count, room), timeout);
    if (got == 0) break;
    count += got;
  }
  return count;
}

bool HasReadReplyHeader(std::span<const std::uint8_t> reply, std::size_t count) {
  return count >= 4 && reply[0] == kFrameHead0 && reply[1] == kFrameHead1 &&
         reply[2] == static_cast<std::uint8_t>(FrameCommand::ReadParameters) &&
         reply[3] == kParameterBlockSize;
}

}  // namespace

void ConfigProtocol::BeginExchange() {
  m_channel.DiscardInput();
}

bool ConfigProtocol::MayAttempt() const {
  return !m_channel.Stopping();
}

bool ConfigProtocol::ReadConfig() {
  const ReadRequest request = BuildReadRequest();
  std::array<std::uint8_t, kReplyBufferSize> reply{};
  std::size_t count = 0;
  bool headerSeen = false;
  BeginExchange();
  for (int attempt = 0; attempt < kAttempts && !headerSeen; ++attempt) {
    if (!MayAttempt()) return false;
    m_channel.Write(request, kReadRequestWriteTimeout);
    count = Collect(m_channel, reply, kReplyChunk, kParameterFrameSize, kReplyReadTimeout);
    headerSeen = HasReadReplyHeader(reply, count);
  }
  if (!headerSeen) return false;

  // A reply cut short after its header cannot carry a valid check byte.
  const std::span<const std::uint8_t> frame = std::span(reply).first(kParameterFrameSize);
  if (count < kParameterFrameSize || XorCheck(frame.first(kParameterFrameSize - 1)) != frame.back())
    return false;

  ParameterBlock block;
  std::copy_n(frame.begin() + 4, kParameterBlockSize, block.begin());
  DecodeParameterBlock(block, m_config);
  return true;
}

bool ConfigProtocol::WriteConfig() {
  const ParameterFrame request =
      BuildParameterFrame(FrameCommand::WriteParameters, EncodeParameterBlock(m_config));
  BeginExchange();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (!MayAttempt()) return false;
    m_channel.Write(request, kWriteRequestWriteTimeout);
    if (WaitAck(static_cast<std::uint8_t>(FrameCommand::WriteParameters))) return true;
  }
  return false;
}

bool ConfigProtocol::WaitAck(std::uint8_t command) {
  std::array<std::uint8_t, kAckBufferSize> ack{};
  const std::size_t count = Collect(m_channel, ack, kAckBufferSize, kAckSize, kAckReadTimeout);
  return IsAckFor(std::span(ack).first(count), command);
}

bool ConfigProtocol::ProbeDevice(std::int32_t deviceType) {
  if (!IsProbeModel(deviceType)) return false;
  const ProbeRequest request = BuildProbeRequest(deviceType);
  BeginExchange();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (!MayAttempt()) return false;
    m_channel.Write(request, kProbeWriteTimeout);
    if (WaitAck(static_cast<std::uint8_t>(FrameCommand::ConnectProbe))) return true;
  }
  return false;
}

}  // namespace corvane
