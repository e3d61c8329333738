#include "portname.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace corvane {
namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";
constexpr std::string_view kCom = "COM";
constexpr int kFirstMappedCom = 1;
constexpr int kLastMappedCom = 8;

// Compares after toupper, so "com3" and "CoM3" match. The casts to unsigned char keep toupper
// defined for bytes above 127.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[i]);
    const auto b = static_cast<unsigned char>(prefix[i]);
    if (std::toupper(a) != std::toupper(b)) return false;
  }
  return true;
}

}  // namespace

std::string ComEnvironmentVariable(int comNumber) {
  return "CORVANE_COM" + std::to_string(comNumber);
}

std::string DefaultComDevice(int comNumber) {
  // COM1 gives /dev/ttyS0. n is not checked here; ResolvePortName calls this only with n >= 1.
  return "/dev/ttyS" + std::to_string(comNumber - 1);
}

std::optional<std::string> ComFromEnvironment(int comNumber) {
  const char* value = std::getenv(ComEnvironmentVariable(comNumber).c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<int> ParseComName(std::string_view name) {
  if (name.starts_with(kDevicePrefix)) name.remove_prefix(kDevicePrefix.size());
  if (!StartsWithNoCase(name, kCom)) return std::nullopt;
  name.remove_prefix(kCom.size());
  // The tool formats the number with %d, so a negative index yields "COM-1";
  // it has to come back as a number that names no port, not as a path.
  int number = 0;
  const char* end = name.data() + name.size();
  const auto [stop, error] = std::from_chars(name.data(), end, number);
  // The digits must fill the rest: "COM3x" and a bare "COM" give nullopt and are used as paths,
  // while "COM-1" gives -1.
  if (name.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return number;
}

std::string ComDeviceName(int portIndex) {
  return std::string(kDevicePrefix) + std::string(kCom) + std::to_string(portIndex + 1);
}

ResolvedPort ResolvePortName(std::string_view name, const PortMapLookup& portMap) {
  const std::optional<int> number = ParseComName(name);
  if (!number) return {std::string(name), PortSource::Path, 0};
  const int n = *number;
  // COM0 and negative numbers stop here, before the environment or the map is asked.
  if (n < 1) return {{}, PortSource::NoPort, n};
  if (auto device = ComFromEnvironment(n)) return {std::move(*device), PortSource::Environment, n};
  if (portMap && n >= kFirstMappedCom && n <= kLastMappedCom) {
    std::optional<std::string> device = portMap(n);
    // An empty map entry counts as unmapped and falls through to the default.
    if (device && !device->empty()) return {std::move(*device), PortSource::PortMap, n};
  }
  return {DefaultComDevice(n), PortSource::Default, n};
}

ResolvedPort ResolveWindowsPortName(std::string_view name) {
  const std::optional<int> number = ParseComName(name);
  if (!number) return {{}, PortSource::NoPort, 0};
  // "COM0" or "COM257" keeps its number even though it names no port.
  if (*number < 1 || *number > kLastWindowsCom) return {{}, PortSource::NoPort, *number};
  return {ComDeviceName(*number - 1), PortSource::Windows, *number};
}

}  // namespace corvane
