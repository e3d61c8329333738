// What the simulated converter is and which faults it injects, as chosen on
// the command line.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "parameterblock.h"

namespace corvane::sim {

// The model answered as, by its index in the device list (DeviceType).
enum class SimModel { TorvikA = 0, TorvikB = 1 };

// The block a converter leaves the factory with.
inline constexpr ParameterBlock kFactoryBlock{
    0x06, 0x08, 0x01, 0x00, 0x0A, 0x01, 0x1C, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF,
    0xFF, 0xFF, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00};

struct SimOptions {
  SimModel model = SimModel::TorvikA;
  ParameterBlock block = kFactoryBlock;

  bool silent = false;
  std::size_t ignoreCount = 0;  // well-formed requests dropped before answering
  std::size_t pieceSize = 0;    // 0: each reply in one write
  std::chrono::milliseconds pieceGap{100};
  bool badCheck = false;
  std::optional<std::uint8_t> ackCommand;
  std::optional<std::uint8_t> ackMarker;
  std::vector<std::uint8_t> stray;
  bool strayEvery = false;
  // How long after its request each reply starts, in turn: the first
  // reply after the first value, and so on; the last value for all later
  // replies. Empty: at once.
  std::vector<std::chrono::milliseconds> delays;
  bool wire = false;
  std::optional<std::size_t> vanishAfter;
  std::optional<std::size_t> flood;
  bool forgetWrites = false;      // acknowledge writes but keep the block
  std::size_t unackedWrites = 0;  // writes stored but left unacknowledged first
  bool trace = false;
  // Trace time stamps from the machine's monotonic clock rather than from
  // the simulator's start, so that several simulators' traces line up.
  bool traceMonotonic = false;
};

struct SimOptionsResult {
  SimOptions options;
  bool showHelp = false;
  std::string error;  // empty when the arguments were understood
};

// Reads the command line (without the program name). An unknown option, a
// missing or malformed value, or an option that needs another one it lacks
// (--piece-gap without --pieces, --stray-every without --stray) gives an
// error text naming the culprit; --help sets showHelp and stops reading.
SimOptionsResult ParseSimOptions(std::span<const std::string_view> args);

// The delay of the reply with index `reply` (0 for the first) under
// options.delays.
std::chrono::milliseconds DelayOfReply(const SimOptions& options, std::size_t reply);

// The --help text.
std::string_view SimUsage();

// The model's index in the device list (DeviceType), which decides its
// configuration link speed (LinkSpeedForDevice).
inline std::int32_t DeviceTypeOf(SimModel model) {
  return static_cast<std::int32_t>(model);
}

}  // namespace corvane::sim
