// The serial port of one converter on this platform: the device a port
// name from the command line stands for, and the channel opened on it.
// linuxportchannel.cpp goes through CORVANE_COMn, the port map and
// /dev/ttyS(n-1), and takes a device path as well; win32portchannel.cpp
// takes Windows' own COM1 to COM256.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bytechannel.h"
#include "clicommand.h"
#include "portname.h"

namespace corvane {

// The device that `port` stands for, as OpenCliPort will open it.
ResolvedPort ResolveCliPort(const CommandContext& c, const std::string& port);

struct OpenedPort {
  std::unique_ptr<ByteChannel> channel;  // null when the port could not be opened
  std::string failure;                   // then the device and why, in a line a user can act on
};

// Opens `port` (resolved by ResolveCliPort) at `baudRate`, 8 data bits, no
// parity, one stop bit, for one exchange; destroying the channel closes
// it. On Linux, SIGHUP, SIGINT and SIGTERM are held back while the channel
// lives; one that comes ends its reads and writes at once, and the program
// once the port is closed and its lock file removed.
OpenedPort OpenCliPort(const CommandContext& c, const std::string& port,
                       const ResolvedPort& resolved, std::uint32_t baudRate);

}  // namespace corvane
