/*
 * Lists the serial devices in the dev folder and relates device paths to each other. A name counts
 * when it is ttyS, ttyUSB or ttyACM followed by digits; ttySn nodes are kept only when sysfs shows
 * a UART behind them, and each device collects the by-id links that lead to it. FindSerialDevices
 * orders the list by kind value, then by number. FindStableName and UartPresent answer for single
 * devices.
 */
#include "portdiscovery.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <tuple>

#include "systemfiles.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

struct NamePattern {
  std::string_view prefix;
  DeviceKind kind;
};

// No prefix is a prefix of another, so a name matches at most one pattern.
constexpr std::array<NamePattern, 3> kPatterns{{
    {"ttyS", DeviceKind::Uart},
    {"ttyUSB", DeviceKind::UsbSerial},
    {"ttyACM", DeviceKind::UsbModem},
}};

// The number after the prefix when `name` is prefix + digits.
std::optional<int> NumberAfter(std::string_view name, std::string_view prefix) {
  // The name must be longer than the prefix, so a bare "ttyS" is rejected.
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
  name.remove_prefix(prefix.size());
  int number = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
  // A remainder with anything after the digits fails here: ttyS0a parses as 0 but stops before the
  // 'a'.
  if (ec != std::errc{} || end != name.data() + name.size()) return std::nullopt;
  return number;
}

// The names the kernel's serial core gives its UART types (serial_core.h).
std::string UartTypeName(int type) {
  static constexpr std::array<std::string_view, 14> kNames{
      "unknown", "8250",  "16450",    "16550",  "16550A", "Cirrus", "16650",
      "16650V2", "16750", "Startech", "16C950", "16654",  "16850",  "RSA"};
  // A type outside the table, such as 20, is shown as "type 20".
  if (type >= 0 && type < static_cast<int>(kNames.size())) return std::string(kNames[type]);
  return "type " + std::to_string(type);
}

// What sysfs says of ttySn: the UART type number, or nullopt when the
// attribute cannot be read.
std::optional<int> UartType(const DeviceRoots& roots, std::string_view ttyName) {
  const auto line = ReadFirstLine(fs::path(roots.sysTtyDir) / ttyName / "type");
  if (!line) return std::nullopt;
  int type = 0;
  const auto [end, ec] = std::from_chars(line->data(), line->data() + line->size(), type);
  // Text after the leading digits is ignored; only a line that does not begin with a number fails.
  if (ec != std::errc{}) return std::nullopt;
  return type;
}

bool UartPresentByName(const DeviceRoots& roots, std::string_view ttyName) {
  // Type 0, the table's "unknown", means no UART. When the type cannot be read, a device entry in
  // the tty's sysfs folder counts as presence.
  if (const auto type = UartType(roots, ttyName)) return *type != 0;
  std::error_code ec;
  return fs::exists(fs::path(roots.sysTtyDir) / ttyName / "device", ec);
}

std::string CanonicalOrSelf(const std::string& path) {
  std::error_code ec;
  const fs::path canonical = fs::canonical(path, ec);
  return ec ? path : canonical.string();
}

}  // namespace

std::vector<ByIdLink> ListByIdLinks(const DeviceRoots& roots) {
  std::vector<ByIdLink> links;
  for (const fs::path& entry : FolderEntries(roots.byIdDir)) {
    std::error_code resolveError;
    const fs::path target = fs::canonical(entry, resolveError);
    links.push_back({entry.string(), resolveError ? std::string() : target.string()});
  }
  std::sort(links.begin(), links.end(),
            [](const ByIdLink& a, const ByIdLink& b) { return a.path < b.path; });
  return links;
}

bool SameDevice(const std::string& path, const std::string& other) {
  struct stat a {
  }, b{};
  // If either path cannot be stat'ed, the two are not the same, even when both strings are equal.
  if (::stat(path.c_str(), &a) != 0 || ::stat(other.c_str(), &b) != 0) return false;
  // Two nodes for one character device are the same port even as two files.
  if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
  // Otherwise they are the same when they share an inode on one filesystem; stat follows links, so
  // a link matches its target.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::optional<std::string> FindStableName(const std::string& device, const DeviceRoots& roots) {
  for (const ByIdLink& link : ListByIdLinks(roots)) {
    // Links whose target could not be resolved are skipped. Links come sorted by path, so with
    // several matches the one smallest in path order is returned.
    if (!link.target.empty() && SameDevice(link.path, device)) return link.path;
  }
  return std::nullopt;
}

bool UartPresent(const std::string& device, const DeviceRoots& roots) {
  // The name as given is tried first, then its resolved path, so a link leading to ttyS3 is
  // checked as ttyS3.
  for (const std::string& candidate : {device, CanonicalOrSelf(device)}) {
    const std::string name = fs::path(candidate).filename().string();
    if (NumberAfter(name, "ttyS")) return UartPresentByName(roots, name);
  }
  // Anything not named ttySn is taken as present; only ttySn nodes are checked for hardware here.
  return true;
}

std::vector<SerialDevice> FindSerialDevices(const DeviceRoots& roots) {
  std::vector<std::tuple<DeviceKind, int, SerialDevice>> found;
  for (const fs::path& entry : FolderEntries(roots.devDir)) {
    const std::string name = entry.filename().string();
    for (const NamePattern& pattern : kPatterns) {
      const std::optional<int> number = NumberAfter(name, pattern.prefix);
      if (!number) continue;
      SerialDevice device;
      device.path = entry.string();
      device.kind = pattern.kind;
      if (pattern.kind == DeviceKind::Uart) {
        // A ttySn with no UART leaves the pattern loop without adding the device.
        if (!UartPresentByName(roots, name)) break;
        if (const auto type = UartType(roots, name)) device.uartType = UartTypeName(*type);
      }
      device.status = InspectDevice(device.path);
      // A node that vanished while the directory was read is gone.
      if (!device.status.exists && device.status.accessError == ENOENT) break;
      found.emplace_back(pattern.kind, *number, std::move(device));
      break;
    }
  }
  // Numbers compare as integers, so ttyUSB2 comes before ttyUSB10, the reverse of how a plain name
  // sort would place them.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
  });

  // The by-id folder is read once for all devices, and its links come sorted by path, so each
  // device's byIdLinks are in path order.
  const std::vector<ByIdLink> links = ListByIdLinks(roots);
  std::vector<SerialDevice> devices;
  for (auto& entry : found) {
    SerialDevice& device = std::get<2>(entry);
    for (const ByIdLink& link : links) {
      // SameDevice stats both paths on every call, which costs two stat calls for each link and
      // each device.
      if (!link.target.empty() && SameDevice(link.path, device.path))
        device.byIdLinks.push_back(link.path);
    }
    devices.push_back(std::move(device));
  }
  return devices;
}

}  // namespace corvane
