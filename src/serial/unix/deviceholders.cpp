#include "deviceholders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "systemfiles.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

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

// Which of `targets` the process in `process` holds open, by index; each
// descriptor's identity is asked once, whatever the number of targets.
std::vector<bool> HeldBy(const fs::path& process, const std::vector<FileIdentity>& targets) {
  std::vector<bool> held(targets.size(), false);
  std::size_t left = std::count_if(targets.begin(), targets.end(),
                                   [](const FileIdentity& target) { return target.known; });
  for (const fs::path& fd : FolderEntries(process / "fd")) {
    if (left == 0) break;
    const FileIdentity identity = IdentityOf(fd.string());
    if (!identity.known) continue;
    bool pathOnlyKnown = false;
    bool pathOnly = false;
    for (std::size_t i = 0; i < targets.size(); ++i) {
      if (held[i] || !targets[i].known || identity != targets[i]) continue;
      if (!pathOnlyKnown) {
        pathOnly = PathOnlyDescriptor(process / "fdinfo" / fd.filename());
        pathOnlyKnown = true;
      }
      if (pathOnly) continue;
      held[i] = true;
      --left;
    }
  }
  return held;
}

// The processes that hold each of `devices` open, in one look; `skip` (a
// process id, or 0) is left out.
std::vector<std::vector<DeviceHolder>> HoldersOfEach(const std::vector<std::string>& devices,
                                                     const DeviceRoots& roots, pid_t skip) {
  std::vector<FileIdentity> targets;
  for (const std::string& device : devices) targets.push_back(IdentityOf(device));
  std::vector<std::vector<DeviceHolder>> holders(devices.size());
  if (std::none_of(targets.begin(), targets.end(),
                   [](const FileIdentity& target) { return target.known; }))
    return holders;
  for (const pid_t pid : ProcessIds(roots)) {
    if (pid == skip) continue;
    const std::vector<bool> held = HeldBy(fs::path(roots.procDir) / std::to_string(pid), targets);
    if (std::find(held.begin(), held.end(), true) == held.end()) continue;
    const std::string command = ProcessCommand(pid, roots);
    for (std::size_t i = 0; i < held.size(); ++i)
      if (held[i]) holders[i].push_back({pid, command});
  }
  for (std::vector<DeviceHolder>& list : holders) {
    std::sort(list.begin(), list.end(),
              [](const DeviceHolder& a, const DeviceHolder& b) { return a.pid < b.pid; });
  }
  return holders;
}

}  // namespace

std::vector<DeviceHolder> FindDeviceHolders(const std::string& device, const DeviceRoots& roots) {
  return HoldersOfEach({device}, roots, 0).front();
}

std::vector<DeviceHolder> FindOtherDeviceHolders(const std::string& device,
                                                 const DeviceRoots& roots) {
  return HoldersOfEach({device}, roots, ::getpid()).front();
}

std::map<std::string, std::vector<DeviceHolder>> FindOtherHoldersOfEach(
    const std::vector<std::string>& devices, const DeviceRoots& roots) {
  std::vector<std::vector<DeviceHolder>> found = HoldersOfEach(devices, roots, ::getpid());
  std::map<std::string, std::vector<DeviceHolder>> holders;
  for (std::size_t i = 0; i < devices.size(); ++i) holders[devices[i]] = std::move(found[i]);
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

}  // namespace corvane
