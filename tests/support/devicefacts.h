// Made-up device facts for the tables of failed opens. The tests run as
// root, whom no device refuses, so the refusals are described from facts
// like these rather than provoked.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "openfailure.h"

namespace corvane::test {

inline constexpr gid_t kDialout = 20;

// A character device the user may not open.
inline DeviceStatus CharDevice(mode_t permissions, std::string owner, gid_t gid,
                               std::string group) {
  DeviceStatus s;
  s.exists = true;
  s.isCharDevice = true;
  s.accessible = false;
  s.accessError = EACCES;
  s.mode = S_IFCHR | permissions;
  s.ownerName = std::move(owner);
  s.group = gid;
  s.groupName = std::move(group);
  return s;
}

// crw-rw---- root:dialout, with the user's place in the group.
inline DeviceStatus DialoutDevice(bool inGroupNow, bool inGroupAccount) {
  DeviceStatus s = CharDevice(0660, "root", kDialout, "dialout");
  s.inGroupNow = inGroupNow;
  s.inGroupAccount = inGroupAccount;
  return s;
}

// crw-rw---- root:dialout that the user may open.
inline DeviceStatus PresentDevice() {
  DeviceStatus s = CharDevice(0660, "root", kDialout, "dialout");
  s.accessible = true;
  return s;
}

inline DeviceStatus MissingDevice() {
  DeviceStatus s;
  s.accessError = ENOENT;
  return s;
}

// -rw-r--r-- root:root where the device should be.
inline DeviceStatus RegularFile() {
  DeviceStatus s = CharDevice(0644, "root", 0, "root");
  s.isCharDevice = false;
  s.mode = S_IFREG | 0644;
  return s;
}

inline DeviceFacts Facts(DeviceStatus status, bool uartMissing = false,
                         std::vector<DeviceHolder> holders = {}) {
  return {std::move(status), uartMissing, std::move(holders)};
}

inline BusyDetail Busy(std::string lockFile, int readError, std::vector<DeviceHolder> holders = {},
                       std::string owner = {}, bool stale = false, bool exclusiveMark = false) {
  BusyDetail busy;
  busy.lockFile = std::move(lockFile);
  busy.lockReadError = readError;
  busy.holders = std::move(holders);
  busy.lockOwner = std::move(owner);
  busy.staleLock = stale;
  busy.exclusiveMark = exclusiveMark;
  return busy;
}

// COMn as it came to `device`.
inline ResolvedPort Com(int n, PortSource source, std::string device) {
  return {std::move(device), source, n};
}

// A device path given as it is.
inline const ResolvedPort kPath{"/dev/ttyUSB0", PortSource::Path, 0};

}  // namespace corvane::test
