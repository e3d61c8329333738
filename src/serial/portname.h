// Translation of the tool's "\\.\COMn" port names to Linux devices.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "portmaplookup.h"

namespace corvane {

enum class PortSource {
  Path,         // the name was a device path and is used as it is
  Environment,  // CORVANE_COMn
  PortMap,      // the per-user port map
  Default,      // /dev/ttyS(n-1)
  NoPort,       // "\\.\COM0" and the like: names no port
};

struct ResolvedPort {
  std::string device;  // empty for NoPort
  PortSource source = PortSource::Path;
  int comNumber = 0;  // n of COMn, 0 for a path
};

// "\\.\COM3" or "COM3" (case-insensitive) gives 3; anything else nullopt.
std::optional<int> ParseComName(std::string_view name);

// The name the tool builds for port index n (0 gives "\\.\COM1").
std::string ComDeviceName(int portIndex);

// COMn goes to the environment variable CORVANE_COMn when set and not empty,
// else to the port map's entry, else to /dev/ttyS(n-1). COM0 and negative
// numbers name no port. Any other name is a device path used as it is.
ResolvedPort ResolvePortName(std::string_view name, const PortMapLookup& portMap = {});

}  // namespace corvane
