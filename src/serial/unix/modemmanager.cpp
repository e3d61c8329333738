/*
 * Finds a running ModemManager by comparing each process's command name, decides whether it may
 * probe a given device, and builds the udev rule that makes it leave that device alone.
 * FindModemManagerProbe chains the two steps: the PID search first, then the per-device check.
 * That check resolves links, requires a USB serial tty name, reads udev's record for the ignore
 * property and fills in the USB vendor and product.
 */
#include "modemmanager.h"

#include <filesystem>
#include <fstream>

#include "deviceholders.h"
#include "usbidentity.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// udev's record of a character device lists its properties as E:KEY=VALUE.
bool UdevIgnores(const std::string& realDevice, const DeviceRoots& roots) {
  // A device with no udev record counts as not ignored, so ModemManager is still taken to be able
  // to probe it.
  const std::optional<std::string> record = UdevRecordPath(realDevice, roots);
  if (!record) return false;
  std::ifstream file(*record);
  for (std::string line; std::getline(file, line);) {
    // Only this exact line counts: any other value, or extra characters around it, leaves the
    // device open to probing.
    if (line == "E:ID_MM_DEVICE_IGNORE=1") return true;
  }
  return false;
}

}  // namespace

std::optional<pid_t> FindModemManager(const DeviceRoots& roots) {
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
  if (!IsUsbSerialName(ttyName)) ttyName = fs::path(device).filename().string();
  // The udev record is looked up from the resolved path, while the tty name may come from the name
  // given.
  if (!IsUsbSerialName(ttyName) || UdevIgnores(real.string(), roots)) return std::nullopt;
  const UsbIdentity usb = FindUsbIdentity(ttyName, roots);
  return ModemManagerProbe{pid, device, ttyName, usb.vendor, usb.product};
}

std::optional<ModemManagerProbe> FindModemManagerProbe(const std::string& device,
                                                       const DeviceRoots& roots) {
  const std::optional<pid_t> pid = FindModemManager(roots);
  if (!pid) return std::nullopt;
  return ModemManagerMayProbe(device, *pid, roots);
}

std::string ModemManagerIgnoreRule(const ModemManagerProbe& probe) {
  constexpr std::string_view kIgnore = "ENV{ID_MM_DEVICE_IGNORE}=\"1\"";
  // The attribute rule needs both USB numbers; with either one empty, the rule falls back to the
  // kernel name, such as ttyUSB0.
  if (!probe.usbVendor.empty() && !probe.usbProduct.empty()) {
    return "ATTRS{idVendor}==\"" + probe.usbVendor + "\", ATTRS{idProduct}==\"" + probe.usbProduct +
           "\", " + std::string(kIgnore);
  }
  return "KERNEL==\"" + probe.ttyName + "\", " + std::string(kIgnore);
}

}  // namespace corvane
