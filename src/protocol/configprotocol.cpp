/*
 * Runs the converter exchanges over a ByteChannel: reading the parameter block into m_config,
 * writing m_config, and probing for a model. Each exchange discards stale input, then tries up to
 * kExchangeAttempts times, asking MayAttempt first so a lost port or a stopping channel ends it
 * and the observer hears of each try. A read reply needs the F7 F8 03 header and a good check
 * byte; a write or probe needs the acknowledgement. Without a good answer, Unanswered turns the
 * channel state and whether any byte came into the result.
 */
#include "configprotocol.h"

#include <algorithm>
#include <array>

#include "configframe.h"
#include "parameterblock.h"

namespace corvane {
namespace {

using std::chrono::milliseconds;

constexpr int kAttempts = kExchangeAttempts;

constexpr milliseconds kReadRequestWriteTimeout{100};
constexpr milliseconds kWriteRequestWriteTimeout{500};
constexpr milliseconds kProbeWriteTimeout{120};
constexpr milliseconds kReplyReadTimeout{1000};
constexpr milliseconds kAckReadTimeout{500};

// Room for 32 bytes collected plus one further read of up to 64 bytes.
constexpr std::size_t kReplyBufferSize = 96;
// Collect also caps each read at the room left, so the 96-byte buffer is never overrun.
constexpr std::size_t kReplyChunk = 64;
constexpr std::size_t kAckBufferSize = 32;

// Appends reads of up to `chunk` bytes (never more than the room left) until
// `wanted` bytes are in or a read returns nothing. Returns the count.
std::size_t Collect(ByteChannel& channel, std::span<std::uint8_t> buffer, std::size_t chunk,
                    std::size_t wanted, milliseconds timeout) {
  // Stops on the first empty read, so a pause longer than `timeout` ends collection mid-frame; a
  // read may overshoot `wanted`: 30 bytes then 64 gives 94.
  std::size_t count = 0;
  while (count < wanted && count < buffer.size()) {
    const std::size_t room = std::min(chunk, buffer.size() - count);
    const std::size_t got = channel.Read(buffer.subspan(count, room), timeout);
    if (got == 0) break;
    count += got;
  }
  return count;
}

// Four bytes identify a read reply: F7 F8, command 03 and the block length 28 (33 minus header and
// check).
bool HasReadReplyHeader(std::span<const std::uint8_t> reply, std::size_t count) {
  return count >= 4 && reply[0] == kFrameHead0 && reply[1] == kFrameHead1 &&
         reply[2] == static_cast<std::uint8_t>(FrameCommand::ReadParameters) &&
         reply[3] == kParameterBlockSize;
}

}  // namespace

void ConfigProtocol::BeginExchange() {
  // Drops bytes left from earlier traffic so they are not taken for this exchange's reply.
  m_channel.DiscardInput();
}

bool ConfigProtocol::PortLost() const {
  return m_channel.Stopping() || m_channel.State() == ByteChannel::PortState::Gone;
}

bool ConfigProtocol::MayAttempt(ExchangeKind kind, int attempt) const {
  if (PortLost()) return false;
  if (m_observer) m_observer(kind, attempt);
  return true;
}

// Stopping wins over any port state; a refused port counts only when nothing came back, and
// otherwise any byte in any attempt gives NotTheReply, none gives NoByte.
ExchangeEnd ConfigProtocol::Unanswered(bool anyByte) const {
  if (m_channel.Stopping()) return ExchangeEnd::Stopped;
  switch (m_channel.State()) {
    case ByteChannel::PortState::Gone:
      return ExchangeEnd::DeviceGone;
    case ByteChannel::PortState::Refused:
      // Bytes that came anyway say more than a request that did not go.
      if (!anyByte) return ExchangeEnd::PortRefused;
      break;
    case ByteChannel::PortState::Working:
      break;
  }
  return anyByte ? ExchangeEnd::NotTheReply : ExchangeEnd::NoByte;
}

ExchangeResult ConfigProtocol::ReadConfig() {
  const ReadRequest request = BuildReadRequest();
  std::array<std::uint8_t, kReplyBufferSize> reply{};
  std::size_t count = 0;
  bool headerSeen = false;
  bool anyByte = false;
  ExchangeResult result{ExchangeKind::Read, ExchangeEnd::NoByte, 0};
  BeginExchange();
  // Stops retrying once a header is seen, even if that frame later proves short or has a wrong
  // check byte.
  for (int attempt = 1; attempt <= kAttempts && !headerSeen; ++attempt) {
    if (!MayAttempt(ExchangeKind::Read, attempt)) break;
    result.attempts = attempt;
    m_channel.Write(request, kReadRequestWriteTimeout);
    // Each attempt fills the buffer from the start, so count covers this attempt only; anyByte
    // remembers earlier ones.
    count = Collect(m_channel, reply, kReplyChunk, kParameterFrameSize, kReplyReadTimeout);
    anyByte = anyByte || count > 0;
    headerSeen = HasReadReplyHeader(reply, count);
  }
  if (!headerSeen) {
    result.end = Unanswered(anyByte);
    return result;
  }

  // A reply cut short after its header cannot carry a valid check byte; it
  // ends the exchange as a wrong one does, but it is no reply at all.
  const std::span<const std::uint8_t> frame = std::span(reply).first(kParameterFrameSize);
  if (count < kParameterFrameSize) {
    result.end = Unanswered(true);
    return result;
  }
  // The check byte at offset 32 must equal the XOR of offsets 0 to 31; bytes past 33 are ignored.
  if (XorCheck(frame.first(kParameterFrameSize - 1)) != frame.back()) {
    result.end = ExchangeEnd::WrongCheck;
    return result;
  }

  ParameterBlock block;
  std::copy_n(frame.begin() + 4, kParameterBlockSize, block.begin());
  // m_config changes only here, after a full frame with a good check byte.
  DecodeParameterBlock(block, m_config);
  result.end = ExchangeEnd::Answered;
  return result;
}

ExchangeResult ConfigProtocol::RequestAcknowledged(ExchangeKind kind,
                                                   std::span<const std::uint8_t> request,
                                                   std::chrono::milliseconds writeTimeout,
                                                   std::uint8_t command) {
  ExchangeResult result{kind, ExchangeEnd::NoByte, 0};
  bool anyByte = false;
  BeginExchange();
  // Returns Answered on the first acknowledgement; only when every attempt fails, or MayAttempt
  // refuses, does Unanswered decide.
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    if (!MayAttempt(kind, attempt)) break;
    result.attempts = attempt;
    m_channel.Write(request, writeTimeout);
    const AckWait ack = CollectAck(command);
    if (ack.acknowledged) {
      result.end = ExchangeEnd::Answered;
      return result;
    }
    anyByte = anyByte || ack.count > 0;
  }
  result.end = Unanswered(anyByte);
  return result;
}

ExchangeResult ConfigProtocol::WriteConfig() {
  const ParameterFrame request =
      BuildParameterFrame(FrameCommand::WriteParameters, EncodeParameterBlock(m_config));
  return RequestAcknowledged(ExchangeKind::Write, request, kWriteRequestWriteTimeout,
                             static_cast<std::uint8_t>(FrameCommand::WriteParameters));
}

ConfigProtocol::AckWait ConfigProtocol::CollectAck(std::uint8_t command) {
  std::array<std::uint8_t, kAckBufferSize> ack{};
  // Waits for five bytes; IsAckFor is given only the bytes that arrived.
  const std::size_t count = Collect(m_channel, ack, kAckBufferSize, kAckSize, kAckReadTimeout);
  return {IsAckFor(std::span(ack).first(count), command), count};
}

bool ConfigProtocol::WaitAck(std::uint8_t command) {
  return CollectAck(command).acknowledged;
}

ExchangeResult ConfigProtocol::ProbeDevice(std::int32_t deviceType) {
  // No probe byte for the model: nothing is sent, and nothing can answer.
  if (!IsProbeModel(deviceType)) return {ExchangeKind::Probe, ExchangeEnd::NoByte, 0};
  const ProbeRequest request = BuildProbeRequest(deviceType);
  return RequestAcknowledged(ExchangeKind::Probe, request, kProbeWriteTimeout,
                             static_cast<std::uint8_t>(FrameCommand::ConnectProbe));
}

}  // namespace corvane
