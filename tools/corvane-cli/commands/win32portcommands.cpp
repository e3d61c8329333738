// ports, map and commission on Windows: they look at Linux's devices, the
// per-user port map and udev's adapter events, which Windows has none of;
// it numbers its COM ports itself. A command that works on Linux's devices
// alone gets its refusal here.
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

int RunCommission(const CommandContext& c) {
  return LinuxOnly(c,
                   "it waits for USB adapters through udev or inotify on /dev; on Windows, run "
                   "write --port COMn (COM1 to COM256) for each converter");
}

}  // namespace corvane
