// The channel's line settings expressed as a terminal attribute record.
#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>

#include "linesettings.h"

namespace corvane {

// The B-constant for a bit rate the terminal interface names (50 to
// 4000000 bit/s); nullopt for any other rate (14400, 56000, ...).
std::optional<speed_t> SpeedConstant(std::uint32_t baudRate);

// Rewrites every mode flag of `attributes` for a raw binary line: no input
// or output processing, no echo or signals, no flow control of any kind,
// receiver on, modem status ignored, no hang-up on close, and the speed,
// byte size (5..8), parity code and stop-bits code of `line`. Received
// parity is not checked, as on the original line. Reads are set to wake on
// one byte so that an empty read means the peer has gone. Returns false,
// leaving `attributes` unspecified, for a speed or a code it cannot express.
bool ApplyLineSettings(termios& attributes, const LineSettings& line);

}  // namespace corvane
