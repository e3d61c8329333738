/*
 * Looks for a running ModemManager by its /proc command name and decides whether a device is a
 * ttyUSB or ttyACM line that udev has not marked with ID_MM_DEVICE_IGNORE. For such a line it
 * gathers USB vendor and product numbers from sysfs and builds a udev rule that sets that
 * property. FindModemManagerProbe chains the search and the check, and every path comes from
 * DeviceRoots.
 */
#include "modemmanager.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <string_view>

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Levels from the tty's device folder up to the USB device that carries
// the numbers: port, interface, device, and some slack for hubs' quirks.
constexpr int kUsbLevels = 4;

// An absent or unreadable file gives an empty line, which ModemManagerIgnoreRule treats as an
// unknown number.
std::string FirstLine(const fs::path& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

bool IsUsbTtyName(std::string_view name) {
  // Only the prefix and at least one following character are checked, not that the rest is digits.
  for (std::string_view prefix : {"ttyUSB", "ttyACM"}) {
    if (name.starts_with(prefix) && name.size() > prefix.size()) return true;
  }
  return false;
}

// udev's record of a character device lists its properties as E:KEY=VALUE.
bool UdevIgnores(const std::string& realDevice, const DeviceRoots& roots) {
  struct stat info {};
  // A path that cannot be stat'ed or is no character device counts as not ignored.
  if (::stat(realDevice.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  // The record is named c plus major:minor, for example c188:0 for device 188, minor 0.
  const fs::path record = fs::path(roots.udevDataDir) / ("c" + std::to_string(major(info.st_rdev)) +
                                                         ":" + std::to_string(minor(info.st_rdev)));
  std::ifstream file(record);
  for (std::string line; std::getline(file, line);) {
    // Only this exact line counts; other spacing or values do not.
    if (line == "E:ID_MM_DEVICE_IGNORE=1") return true;
  }
  return false;
}

void FindUsbNumbers(const std::string& ttyName, const DeviceRoots& roots,
                    ModemManagerProbe& probe) {
  std::error_code ec;
  fs::path folder = fs::canonical(fs::path(roots.sysTtyDir) / ttyName / "device", ec);
  // Climbs at most kUsbLevels folders from the tty's resolved device folder and stops at the first
  // filesystem error.
  for (int level = 0; !ec && level < kUsbLevels; ++level, folder = folder.parent_path()) {
    if (fs::exists(folder / "idVendor", ec) && fs::exists(folder / "idProduct", ec)) {
      probe.usbVendor = FirstLine(folder / "idVendor");
      probe.usbProduct = FirstLine(folder / "idProduct");
      return;
    }
  }
}

}  // namespace

std::optional<pid_t> FindModemManager(const DeviceRoots& roots) {
  // The first process listed whose comm is exactly ModemManager is taken.
  for (const pid_t pid : ProcessIds(roots)) {
    if (ProcessCommand(pid, roots) == "ModemManager") return pid;
  }
  return std::nullopt;
}

std::optional<ModemManagerProbe> ModemManagerMayProbe(const std::string& device, pid_t pid,
                                                      const DeviceRoots& roots) {
  std::error_code ec;
  const fs::path real = fs::canonical(device, ec);
  if (ec) return std::nullopt;
  // The kernel's name of the tty, or failing that the name the device was
  // given (a test's made-up /dev).
  std::string ttyName = real.filename().string();
  // Tries the name given when the resolved name is not a USB tty name.
  if (!IsUsbTtyName(ttyName)) ttyName = fs::path(device).filename().string();
  if (!IsUsbTtyName(ttyName) || UdevIgnores(real.string(), roots)) return std::nullopt;
  // Vendor and product stay empty unless FindUsbNumbers finds both files.
  ModemManagerProbe probe{pid, device, ttyName, {}, {}};
  FindUsbNumbers(ttyName, roots, probe);
  return probe;
}

std::optional<ModemManagerProbe> FindModemManagerProbe(const std::string& device,
                                                       const DeviceRoots& roots) {
  const std::optional<pid_t> pid = FindModemManager(roots);
  if (!pid) return std::nullopt;
  return ModemManagerMayProbe(device, *pid, roots);
}

std::string ModemManagerIgnoreRule(const ModemManagerProbe& probe) {
  constexpr std::string_view kIgnore = "ENV{ID_MM_DEVICE_IGNORE}=\"1\"";
  // A rule by USB numbers needs both. Without them the rule matches the kernel tty name only.
  if (!probe.usbVendor.empty() && !probe.usbProduct.empty()) {
    return "ATTRS{idVendor}==\"" + probe.usbVendor + "\", ATTRS{idProduct}==\"" + probe.usbProduct +
           "\", " + std::string(kIgnore);
  }
  return "KERNEL==\"" + probe.ttyName + "\", " + std::string(kIgnore);
}

}  // namespace corvane
