#include "termiosline.h"

#include <array>
#include <utility>

namespace corvane {
namespace {

constexpr std::array<std::pair<std::uint32_t, speed_t>, 30> kSpeeds{{
    {50, B50},           {75, B75},           {110, B110},         {134, B134},
    {150, B150},         {200, B200},         {300, B300},         {600, B600},
    {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
    {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
    {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
}};

std::optional<tcflag_t> SizeFlags(std::uint8_t byteSize) {
  switch (byteSize) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    case 8:
      return CS8;
    default:
      return std::nullopt;
  }
}

std::optional<tcflag_t> ParityFlags(std::uint8_t parity) {
  switch (parity) {
    case 0:
      return tcflag_t{0};
    case 1:
      return PARENB | PARODD;
    case 2:
      return PARENB;
    case 3:
      return PARENB | CMSPAR | PARODD;  // stick parity: always 1
    case 4:
      return PARENB | CMSPAR;  // stick parity: always 0
    default:
      return std::nullopt;
  }
}

std::optional<tcflag_t> StopFlags(std::uint8_t stopBits) {
  switch (stopBits) {
    case 0:
      return tcflag_t{0};
    case 1:  // one and a half: the UART makes CSTOPB 1.5 bits at 5 data bits
    case 2:
      return CSTOPB;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<speed_t> SpeedConstant(std::uint32_t baudRate) {
  for (const auto& [rate, constant] : kSpeeds) {
    if (rate == baudRate) return constant;
  }
  return std::nullopt;
}

bool ApplyLineSettings(termios& attributes, const LineSettings& line) {
  const std::optional<speed_t> speed = SpeedConstant(line.baudRate);
  const std::optional<tcflag_t> size = SizeFlags(line.byteSize);
  const std::optional<tcflag_t> parity = ParityFlags(line.parity);
  const std::optional<tcflag_t> stop = StopFlags(line.stopBits);
  if (!speed || !size || !parity || !stop) return false;

  // Every flag word is written whole: whatever the last user of the device
  // left behind (XON/XOFF, RTS/CTS, hang-up on close, cooked input) must not
  // survive into the configuration link.
  attributes.c_iflag = 0;
  attributes.c_oflag = 0;
  attributes.c_lflag = 0;
  attributes.c_cflag = CREAD | CLOCAL | *size | *parity | *stop;
  attributes.c_cc[VMIN] = 1;
  attributes.c_cc[VTIME] = 0;
  return cfsetispeed(&attributes, *speed) == 0 && cfsetospeed(&attributes, *speed) == 0;
}

}  // namespace corvane
