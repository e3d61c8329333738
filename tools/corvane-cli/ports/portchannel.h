// The serial port of one converter on this platform: the device a port
// name from the command line stands for, and the channel opened on it.
// linuxportchannel.cpp goes through CORVANE_COMn, the port map and
// /dev/ttyS(n-1), and takes a device path as well; win32portchannel.cpp
// takes Windows' own COM1 to COM256.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "bytechannel.h"
#include "clicommand.h"
#include "portname.h"
#include "serialerror.h"

namespace corvane {

class CSerialComm;
class HolderSurvey;

// How the ports of one command are reached: the port map as it stood
// when the command began (so that several ports running at once read no
// settings file, and all agree), and the descriptor that says the program
// is stopping (stoprequests.h).
struct PortAccess {
  PortMapLookup lookup;
  int stopFd = -1;  // readable once a stop signal has come; -1 for none
  // Linux: who else holds each device, asked of /proc once for the ports
  // that open together (holdersurvey.h); null: each open looks for itself.
  std::shared_ptr<HolderSurvey> holders;
};

// A survey of holders for the ports of one command to share; null on
// Windows, which keeps a port to one program by itself.
std::shared_ptr<HolderSurvey> ShareHolderSurvey();

// The device that `port` stands for, as OpenCliPort will open it.
ResolvedPort ResolveCliPort(const std::string& port, const PortMapLookup& lookup);

struct OpenedPort {
  std::unique_ptr<ByteChannel> channel;  // null when the port could not be opened
  std::string failure;                   // then the device and why, in a line a user can act on
  // Closes `channel` (on Linux its lock file goes too) and says why that
  // failed, in a line a user can act on; empty when it closed. Set with
  // `channel`. Destroying the channel instead closes it without a word.
  std::function<std::string()> close;
};

// `channel`, just opened, as an OpenedPort whose close says "closing
// DEVICE failed: REASON" when the system fails the close, else nothing.
OpenedPort PortOpened(std::unique_ptr<CSerialComm> channel);

// Opens `port` (resolved by ResolveCliPort) at `baudRate`, 8 data bits, no
// parity, one stop bit, for one exchange; OpenedPort::close closes it. On
// Linux the port is held under its lock file, and once `access.stopFd` is
// readable every wait on it ends at once. Warnings about the port, in whole
// lines, go to `warnings` (this port's error stream).
OpenedPort OpenCliPort(const CommandContext& c, const PortAccess& access, const std::string& port,
                       const ResolvedPort& resolved, std::uint32_t baudRate,
                       std::ostream& warnings);

}  // namespace corvane
