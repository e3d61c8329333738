// Translation of the tool's "\\.\COMn" port names to devices: on Linux
// through the environment and the port map, on Windows to the system's own
// COM devices.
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
  Windows,      // Windows: COMn is the system's own device "\\.\COMn"
};

// Windows numbers its serial ports COM1 to COM256.
inline constexpr int kLastWindowsCom = 256;

struct ResolvedPort {
  std::string device;  // empty for NoPort
  PortSource source = PortSource::Path;
  int comNumber = 0;  // n of COMn, 0 for a path
};

// "\\.\COM3" or "COM3" (case-insensitive) gives 3; anything else nullopt.
std::optional<int> ParseComName(std::string_view name);

// The name the tool builds for port index n (0 gives "\\.\COM1").
std::string ComDeviceName(int portIndex);

// "CORVANE_COMn", the environment variable that points COMn at a device.
std::string ComEnvironmentVariable(int comNumber);

// The device COMn stands for when neither CORVANE_COMn nor the port map
// names one: /dev/ttyS(n-1), so COM1 is /dev/ttyS0.
std::string DefaultComDevice(int comNumber);

// The device CORVANE_COMn names; nullopt when it is unset or empty.
std::optional<std::string> ComFromEnvironment(int comNumber);

// COMn goes to the environment variable CORVANE_COMn when set and not empty,
// else to the port map's entry, else to /dev/ttyS(n-1). COM0 and negative
// numbers name no port. Any other name is a device path used as it is.
ResolvedPort ResolvePortName(std::string_view name, const PortMapLookup& portMap = {});

// The Windows rule: "COMn" or "\\.\COMn" (any case) with n from 1 to 256
// is the device "\\.\COMn". Anything else names no port (device empty,
// comNumber 0 when the name is no COM name at all): Windows has no
// environment variables, port map or device paths for this.
ResolvedPort ResolveWindowsPortName(std::string_view name);

}  // namespace corvane
