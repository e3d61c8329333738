// What the kernel and udev say of a USB serial adapter, read from their
// files without opening the device: the USB numbers and serial number in
// sysfs, and udev's record of the device.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "deviceroots.h"

namespace corvane {

// True for the kernel's names of USB serial adapters and CDC-ACM devices
// (ttyUSB0, ttyACM3): the serial devices that come and go as they are
// plugged in.
bool IsUsbSerialName(std::string_view name);

// The USB device behind a tty, as sysfs describes it: "0403", "6001",
// "A12345"; each empty where sysfs has none.
struct UsbIdentity {
  std::string vendor;
  std::string product;
  std::string serial;

  // "0403:6001"; empty when the numbers are unknown.
  std::string VendorProduct() const;
};

// Looks for the USB device in sysTtyDir/NAME/device and the folders above
// it (port, interface, device), `ttyName` being the kernel's name
// ("ttyUSB0"). All empty for a tty that is no USB device.
UsbIdentity FindUsbIdentity(const std::string& ttyName, const DeviceRoots& roots = {});

// udev's record of the character device `device` (after links):
// udevDataDir/cMAJOR:MINOR, which udev writes once it has set the device
// up (its links, group and mode). nullopt when `device` is no character
// device.
std::optional<std::string> UdevRecordPath(const std::string& device, const DeviceRoots& roots = {});

}  // namespace corvane
