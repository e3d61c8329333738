// ports and map on Windows: both look at Linux's devices and the per-user
// port map, which Windows has no use for; it numbers its COM ports itself.
// A command that works on Linux's devices alone gets its refusal here.
#include "clicommand.h"

namespace corvane {
namespace {

int LinuxOnly(const CommandContext& c, const std::string& why) {
  return UsageError(c.streams.err, c.command + " is Linux-only: " + why);
}

}  // namespace

int RunPorts(const CommandContext& c) {
  return LinuxOnly(c,
                   "on Windows, Device Manager lists the serial ports under Ports (COM & LPT); "
                   "--port takes COM1 to COM256 as it numbers them");
}

int RunMap(const CommandContext& c) {
  return LinuxOnly(c,
                   "Windows gives each serial port its COM number itself (Device Manager "
                   "changes it), so there is no port map; --port takes COM1 to COM256");
}

}  // namespace corvane
