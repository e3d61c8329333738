#include "serialerror.h"

#include <cerrno>
#include <utility>

namespace corvane {
namespace {

// The user reads this after "Invalid serial port!", so it leads with the
// device and ends with the OS's own words: "/dev/ttyUSB0: Permission denied".
std::string Prefix(const std::string& devicePath, const std::string& what) {
  if (devicePath.empty()) return what;
  if (what.empty()) return devicePath;
  return devicePath + ": " + what;
}

std::system_error MakeBase(std::error_code code, const std::string& prefix) {
  return prefix.empty() ? std::system_error(code) : std::system_error(code, prefix);
}

}  // namespace

SerialError::SerialError(int osError, std::string devicePath, const std::string& what)
    : std::system_error(
          MakeBase(std::error_code(osError, std::generic_category()), Prefix(devicePath, what))),
      m_devicePath(std::move(devicePath)) {}

SerialError::SerialError(std::error_code code, std::string devicePath)
    : std::system_error(MakeBase(code, devicePath)), m_devicePath(std::move(devicePath)) {}

SerialError::SerialError(std::string devicePath, BusyDetail busy)
    : SerialError(EBUSY, std::move(devicePath)) {
  m_busy = std::move(busy);
}

SerialError::SerialError(std::string devicePath, RefusedTerminal refused)
    : SerialError(EINVAL, std::move(devicePath), "not a serial port") {
  m_refused = refused;
}

}  // namespace corvane
