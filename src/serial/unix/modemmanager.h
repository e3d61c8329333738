// ModemManager, which desktops run, opens every USB serial device that is
// plugged in and sends it AT commands to see whether it is a modem. On a
// converter's adapter that holds the port for a while and puts bytes on the
// configuration link. A udev property, ID_MM_DEVICE_IGNORE=1, makes it
// leave a device alone.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "deviceroots.h"

namespace corvane {

// A device that the running ModemManager may probe.
struct ModemManagerProbe {
  pid_t pid = 0;           // ModemManager's
  std::string device;      // as the caller named it
  std::string ttyName;     // "ttyUSB0"
  std::string usbVendor;   // "0403"; empty when sysfs does not tell
  std::string usbProduct;  // "6001"
};

// The PID of the running ModemManager, found by name in procDir; nullopt
// when it does not run (or this user cannot see it).
std::optional<pid_t> FindModemManager(const DeviceRoots& roots = {});

// Whether ModemManager `pid` may probe `device`: a USB serial adapter or
// CDC-ACM device (ttyUSBn, ttyACMn behind any links) that udev has not
// marked ID_MM_DEVICE_IGNORE=1 (udevDataDir/cMAJOR:MINOR). The USB vendor
// and product come from the device's sysfs folder (sysTtyDir/NAME/device
// and the folders above it).
std::optional<ModemManagerProbe> ModemManagerMayProbe(const std::string& device, pid_t pid,
                                                      const DeviceRoots& roots = {});

// Both of the above: nullopt unless ModemManager runs and may probe it.
std::optional<ModemManagerProbe> FindModemManagerProbe(const std::string& device,
                                                       const DeviceRoots& roots = {});

// The udev rule that makes ModemManager leave the adapter alone:
//   ATTRS{idVendor}=="0403", ATTRS{idProduct}=="6001", ENV{ID_MM_DEVICE_IGNORE}="1"
// and for a device whose USB numbers are unknown, a rule on its kernel name:
//   KERNEL=="ttyUSB0", ENV{ID_MM_DEVICE_IGNORE}="1"
std::string ModemManagerIgnoreRule(const ModemManagerProbe& probe);

// Where the rule goes.
inline constexpr char kModemManagerRuleFile[] = "/etc/udev/rules.d/70-corvane.rules";

}  // namespace corvane
