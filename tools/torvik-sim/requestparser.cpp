/*
 * Scans a growing buffer for request frames. At each position it either finds a frame whose shape
 * KnownFrameSize accepts and whose check byte matches, or adds bytes to a run of skipped bytes.
 * Skipped runs are emitted before each frame and at the end, so the output keeps stream order.
 * Scanning stops at a prefix too short to judge, and only the bytes before it are erased, so the
 * next Feed resumes there.
 */
#include "requestparser.h"

#include <algorithm>
#include <optional>

#include "configframe.h"

namespace corvane::sim {
namespace {

constexpr std::size_t kHeaderSize = 4;

// Frame size for the request shapes a converter knows, from command and
// payload length.
std::optional<std::size_t> KnownFrameSize(std::uint8_t command, std::uint8_t length) {
  switch (static_cast<FrameCommand>(command)) {
    case FrameCommand::WriteParameters:
      if (length == kParameterBlockSize) return kParameterFrameSize;
      break;
    case FrameCommand::ConnectProbe:
      // The probe and read payload lengths are the whole request size minus the four header bytes
      // and the check byte.
      if (length == kProbeRequestSize - kHeaderSize - 1) return kProbeRequestSize;
      break;
    case FrameCommand::ReadParameters:
      if (length == kReadRequestSize - kHeaderSize - 1) return kReadRequestSize;
      break;
  }
  return std::nullopt;
}

}  // namespace

std::vector<ParsedInput> RequestParser::Feed(std::span<const std::uint8_t> bytes) {
  m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());

  std::vector<ParsedInput> out;
  std::vector<std::uint8_t> skipped;
  std::size_t pos = 0;
  auto skip = [&](std::size_t count) {
    skipped.insert(skipped.end(), m_buffer.begin() + pos, m_buffer.begin() + pos + count);
    pos += count;
  };

  while (pos < m_buffer.size()) {
    const std::size_t left = m_buffer.size() - pos;
    if (m_buffer[pos] != kFrameHead0) {
      // Jumps to the next head byte and skips everything before it in one run. If no head byte is
      // left, the rest of the buffer is skipped.
      const auto next = std::find(m_buffer.begin() + pos + 1, m_buffer.end(), kFrameHead0);
      skip(static_cast<std::size_t>(next - m_buffer.begin()) - pos);
      continue;
    }
    if (left < 2) break;
    if (m_buffer[pos + 1] != kFrameHead1) {
      skip(1);
      continue;
    }
    if (left < kHeaderSize) break;
    const auto size = KnownFrameSize(m_buffer[pos + 2], m_buffer[pos + 3]);
    if (!size) {
      skip(1);
      continue;
    }
    // A frame whose known size is not fully buffered yet stays at the front of the buffer for the
    // next call.
    if (left < *size) break;
    const std::span<const std::uint8_t> frame(m_buffer.data() + pos, *size);
    if (XorCheck(frame.first(*size - 1)) != frame.back()) {
      skip(1);
      continue;
    }
    if (!skipped.empty()) out.push_back({ParsedInput::Kind::Skipped, std::move(skipped)});
    skipped.clear();
    out.push_back({ParsedInput::Kind::Frame, {frame.begin(), frame.end()}});
    pos += *size;
  }

  if (!skipped.empty()) out.push_back({ParsedInput::Kind::Skipped, std::move(skipped)});
  m_buffer.erase(m_buffer.begin(), m_buffer.begin() + pos);
  return out;
}

}  // namespace corvane::sim
