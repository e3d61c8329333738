#include "portdiscovery.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <tuple>

namespace corvane {
namespace {

namespace fs = std::filesystem;

struct NamePattern {
  std::string_view prefix;
  DeviceKind kind;
};

constexpr std::array<NamePattern, 3> kPatterns{{
    {"ttyS", DeviceKind::Uart},
    {"ttyUSB", DeviceKind::UsbSerial},
    {"ttyACM", DeviceKind::UsbModem},
}};

// The number after the prefix when `name` is prefix + digits.
std::optional<int> NumberAfter(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return std::nullopt;
  name.remove_prefix(prefix.size());
  int number = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
  if (ec != std::errc{} || end != name.data() + name.size()) return std::nullopt;
  return number;
}

std::optional<std::string> ReadFirstLine(const fs::path& path) {
  std::ifstream file(path);
  std::string line;
  if (!file || !std::getline(file, line)) return std::nullopt;
  return line;
}

// The names the kernel's serial core gives its UART types (serial_core.h).
std::string UartTypeName(int type) {
  static constexpr std::array<std::string_view, 14> kNames{
      "unknown", "8250",  "16450",    "16550",  "16550A", "Cirrus", "16650",
      "16650V2", "16750", "Startech", "16C950", "16654",  "16850",  "RSA"};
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
  if (ec != std::errc{}) return std::nullopt;
  return type;
}

bool UartPresentByName(const DeviceRoots& roots, std::string_view ttyName) {
  if (const auto type = UartType(roots, ttyName)) return *type != 0;
  std::error_code ec;
  return fs::exists(fs::path(roots.sysTtyDir) / ttyName / "device", ec);
}

std::string GroupName(gid_t gid) {
  std::array<char, 4096> buffer{};
  group entry{};
  group* found = nullptr;
  if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->gr_name;
  return std::to_string(gid);
}

bool ProcessHasGroup(gid_t gid) {
  if (::getegid() == gid) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

// The groups of the user's account as the group database lists them now,
// which may differ from what this session was started with.
bool AccountHasGroup(gid_t gid) {
  std::array<char, 4096> buffer{};
  passwd entry{};
  passwd* user = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &user) != 0 || user == nullptr)
    return false;
  if (user->pw_gid == gid) return true;
  int count = 64;
  std::vector<gid_t> groups;
  for (int tries = 0; tries < 4; ++tries) {
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) >= 0) {
      groups.resize(static_cast<std::size_t>(count));
      return std::find(groups.begin(), groups.end(), gid) != groups.end();
    }
  }
  return false;
}

// The paths in a folder, read without exceptions: a folder that vanishes or
// fails part-way (a process leaving /proc while it is read) ends the list.
std::vector<fs::path> FolderEntries(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());
  return entries;
}

// True when fdinfo says the descriptor was opened with O_PATH: it names the
// file without giving access to it. Without fdinfo it counts as a real open.
bool PathOnlyDescriptor(const fs::path& fdinfo) {
  std::ifstream file(fdinfo);
  constexpr std::string_view kFlags = "flags:";
  for (std::string line; std::getline(file, line);) {
    if (!line.starts_with(kFlags)) continue;
    std::string_view digits(line);
    digits.remove_prefix(kFlags.size());
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t'))
      digits.remove_prefix(1);
    unsigned long flags = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), flags, 8);
    return ec == std::errc{} && (flags & O_PATH) != 0;
  }
  return false;
}

// What makes a file the same one whatever it is called: for a character
// device its device numbers, which every node, link, bind mount or
// container's /dev of it shares; for anything else the file itself.
struct FileIdentity {
  bool known = false;
  bool charDevice = false;
  std::uint32_t major = 0, minor = 0;        // of the device, for a character device
  std::uint32_t devMajor = 0, devMinor = 0;  // of the file system, otherwise
  std::uint64_t inode = 0;

  bool operator==(const FileIdentity&) const = default;
};

// The identity of `path` after links. Asks no remote or user file system
// to answer afresh (AT_STATX_DONT_SYNC): a descriptor of another process
// may point at one that hangs.
FileIdentity IdentityOf(const std::string& path) {
  struct statx info {};
  FileIdentity identity;
  if (::statx(AT_FDCWD, path.c_str(), AT_STATX_DONT_SYNC, STATX_TYPE | STATX_INO, &info) != 0)
    return identity;
  identity.known = true;
  identity.charDevice = S_ISCHR(info.stx_mode);
  if (identity.charDevice) {
    identity.major = info.stx_rdev_major;
    identity.minor = info.stx_rdev_minor;
  } else {
    identity.devMajor = info.stx_dev_major;
    identity.devMinor = info.stx_dev_minor;
    identity.inode = info.stx_ino;
  }
  return identity;
}

// The descriptors of the process in `process` (a /proc folder) open on the
// file `target` names; only the first with `firstOnly`.
std::vector<int> DescriptorsOn(const fs::path& process, const FileIdentity& target,
                               bool firstOnly) {
  std::vector<int> found;
  if (!target.known) return found;
  for (const fs::path& fd : FolderEntries(process / "fd")) {
    // The descriptor's own file, wherever it was opened: its link text is
    // a path in the holder's view of the file system, which may differ.
    if (IdentityOf(fd.string()) != target) continue;
    if (PathOnlyDescriptor(process / "fdinfo" / fd.filename())) continue;
    found.push_back(std::atoi(fd.filename().c_str()));
    if (firstOnly) break;
  }
  return found;
}

std::string CanonicalOrSelf(const std::string& path) {
  std::error_code ec;
  const fs::path canonical = fs::canonical(path, ec);
  return ec ? path : canonical.string();
}

}  // namespace

std::string UserName(uid_t uid) {
  std::array<char, 4096> buffer{};
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  return std::to_string(uid);
}

DeviceStatus InspectDevice(const std::string& path) {
  DeviceStatus status;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    status.accessError = errno;
    return status;
  }
  status.exists = true;
  status.isCharDevice = S_ISCHR(info.st_mode);
  status.mode = info.st_mode;
  status.owner = info.st_uid;
  status.group = info.st_gid;
  status.ownerName = UserName(info.st_uid);
  status.groupName = GroupName(info.st_gid);
  status.inGroupNow = ProcessHasGroup(info.st_gid);
  status.inGroupAccount = status.inGroupNow || AccountHasGroup(info.st_gid);
  if (::access(path.c_str(), R_OK | W_OK) == 0) {
    status.accessible = true;
  } else {
    status.accessError = errno;
  }
  return status;
}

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
  if (::stat(path.c_str(), &a) != 0 || ::stat(other.c_str(), &b) != 0) return false;
  // Two nodes for one character device are the same port even as two files.
  if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::optional<std::string> FindStableName(const std::string& device, const DeviceRoots& roots) {
  for (const ByIdLink& link : ListByIdLinks(roots)) {
    if (!link.target.empty() && SameDevice(link.path, device)) return link.path;
  }
  return std::nullopt;
}

bool UartPresent(const std::string& device, const DeviceRoots& roots) {
  for (const std::string& candidate : {device, CanonicalOrSelf(device)}) {
    const std::string name = fs::path(candidate).filename().string();
    if (NumberAfter(name, "ttyS")) return UartPresentByName(roots, name);
  }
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
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
  });

  const std::vector<ByIdLink> links = ListByIdLinks(roots);
  std::vector<SerialDevice> devices;
  for (auto& entry : found) {
    SerialDevice& device = std::get<2>(entry);
    for (const ByIdLink& link : links) {
      if (!link.target.empty() && SameDevice(link.path, device.path))
        device.byIdLinks.push_back(link.path);
    }
    devices.push_back(std::move(device));
  }
  return devices;
}

std::vector<DeviceHolder> FindDeviceHolders(const std::string& device, const DeviceRoots& roots) {
  const FileIdentity target = IdentityOf(device);
  std::vector<DeviceHolder> holders;
  for (const pid_t pid : ProcessIds(roots)) {
    if (!DescriptorsOn(fs::path(roots.procDir) / std::to_string(pid), target, true).empty())
      holders.push_back({pid, ProcessCommand(pid, roots)});
  }
  std::sort(holders.begin(), holders.end(),
            [](const DeviceHolder& a, const DeviceHolder& b) { return a.pid < b.pid; });
  return holders;
}

std::vector<DeviceHolder> FindOtherDeviceHolders(const std::string& device,
                                                 const DeviceRoots& roots) {
  std::vector<DeviceHolder> holders = FindDeviceHolders(device, roots);
  std::erase_if(holders, [](const DeviceHolder& h) { return h.pid == ::getpid(); });
  return holders;
}

std::vector<pid_t> ProcessIds(const DeviceRoots& roots) {
  std::vector<pid_t> pids;
  for (const fs::path& process : FolderEntries(roots.procDir)) {
    const std::string name = process.filename().string();
    pid_t pid = 0;
    const auto [end, parseError] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (parseError == std::errc{} && end == name.data() + name.size()) pids.push_back(pid);
  }
  return pids;
}

std::vector<int> DeviceDescriptors(pid_t pid, const std::string& device, const DeviceRoots& roots) {
  return DescriptorsOn(fs::path(roots.procDir) / std::to_string(pid), IdentityOf(device), false);
}

std::string ProcessCommand(pid_t pid, const DeviceRoots& roots) {
  return ReadFirstLine(fs::path(roots.procDir) / std::to_string(pid) / "comm").value_or("?");
}

std::string FormatMode(mode_t mode) {
  std::string text = S_ISCHR(mode) ? "c" : S_ISDIR(mode) ? "d" : S_ISLNK(mode) ? "l" : "-";
  constexpr std::array<mode_t, 9> kBits{S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP,
                                        S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
  constexpr std::string_view kLetters = "rwxrwxrwx";
  for (std::size_t i = 0; i < kBits.size(); ++i) text += (mode & kBits[i]) ? kLetters[i] : '-';
  return text;
}

}  // namespace corvane
