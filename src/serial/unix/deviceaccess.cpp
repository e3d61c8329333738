/*
 * Inspects a device path with stat() and access() and relates its owner group to the current user,
 * so a refused open can be explained. InspectDevice fills a DeviceStatus in one pass; when stat()
 * fails only accessError is set and every other field keeps its default. The group is checked
 * twice: against the groups this process carries, then against the account's groups in the
 * database. FormatMode and FormatOwnership turn the result into text such as "crw-rw----
 * root:dialout".
 */
#include "deviceaccess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <vector>

namespace corvane {
namespace {

std::string GroupName(gid_t gid) {
  std::array<char, 4096> buffer{};
  group entry{};
  group* found = nullptr;
  // A group that cannot be looked up, or whose entry does not fit the buffer, falls back to its
  // number as text.
  if (::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->gr_name;
  return std::to_string(gid);
}

bool ProcessHasGroup(gid_t gid) {
  // The effective group is checked on its own, since the supplementary list from getgroups() need
  // not contain it.
  if (::getegid() == gid) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  // Only the `got` entries actually filled are searched, which may be fewer than the count first
  // reported.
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
  // getgrouplist() returns -1 and sets `count` to the size it needs when the array is too small;
  // e.g. 70 groups fail at 64, then succeed on the next pass at 70. After four tries the answer is
  // false.
  for (int tries = 0; tries < 4; ++tries) {
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) >= 0) {
      groups.resize(static_cast<std::size_t>(count));
      return std::find(groups.begin(), groups.end(), gid) != groups.end();
    }
  }
  return false;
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
  // A group in force now counts as listed, so the database is only consulted when the process
  // lacks it.
  status.inGroupAccount = status.inGroupNow || AccountHasGroup(info.st_gid);
  if (::access(path.c_str(), R_OK | W_OK) == 0) {
    status.accessible = true;
  } else {
    status.accessError = errno;
  }
  return status;
}

std::string FormatMode(mode_t mode) {
  std::string text = S_ISCHR(mode) ? "c" : S_ISDIR(mode) ? "d" : S_ISLNK(mode) ? "l" : "-";
  constexpr std::array<mode_t, 9> kBits{S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP,
                                        S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
  constexpr std::string_view kLetters = "rwxrwxrwx";
  // E.g. a character device with mode bits 0660 gives "crw-rw----".
  for (std::size_t i = 0; i < kBits.size(); ++i) text += (mode & kBits[i]) ? kLetters[i] : '-';
  return text;
}

std::string FormatOwnership(const DeviceStatus& status) {
  return FormatMode(status.mode) + " " + status.ownerName + ":" + status.groupName;
}

}  // namespace corvane
