/*
 * Reads a USB serial adapter's identity from sysfs and locates udev's record of a device, without
 * opening either. FindUsbIdentity resolves the tty's device link and climbs parent folders until
 * one holds both idVendor and idProduct. UdevRecordPath builds the record's name from the device
 * number that stat reports.
 */
#include "usbidentity.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

#include "systemfiles.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Levels from the tty's device folder up to the USB device that carries
// the numbers: port, interface, device, and some slack for hubs' quirks.
constexpr int kUsbLevels = 4;

}  // namespace

bool IsUsbSerialName(std::string_view name) {
  // A bare prefix such as "ttyUSB" with nothing after it does not count.
  for (std::string_view prefix : {"ttyUSB", "ttyACM"}) {
    if (name.starts_with(prefix) && name.size() > prefix.size()) return true;
  }
  return false;
}

std::string UsbIdentity::VendorProduct() const {
  if (vendor.empty() || product.empty()) return {};
  return vendor + ":" + product;
}

UsbIdentity FindUsbIdentity(const std::string& ttyName, const DeviceRoots& roots) {
  UsbIdentity identity;
  std::error_code ec;
  // canonical resolves the device link, so parent_path climbs the real sysfs tree. A tty without
  // that link sets ec, the loop never runs and every field stays empty; an error from exists also
  // ends the search.
  fs::path folder = fs::canonical(fs::path(roots.sysTtyDir) / ttyName / "device", ec);
  for (int level = 0; !ec && level < kUsbLevels; ++level, folder = folder.parent_path()) {
    if (fs::exists(folder / "idVendor", ec) && fs::exists(folder / "idProduct", ec)) {
      identity.vendor = ReadFirstLine(folder / "idVendor").value_or("");
      identity.product = ReadFirstLine(folder / "idProduct").value_or("");
      if (fs::exists(folder / "serial", ec))
        identity.serial = ReadFirstLine(folder / "serial").value_or("");
      break;
    }
  }
  return identity;
}

std::optional<std::string> UdevRecordPath(const std::string& device, const DeviceRoots& roots) {
  struct stat info {};
  if (::stat(device.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return std::nullopt;
  return (fs::path(roots.udevDataDir) /
          ("c" + std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev))))
      .string();
}

}  // namespace corvane
