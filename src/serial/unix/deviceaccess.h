// Whether the current user may open a device, and if not, why: its owner,
// group and mode against the user's groups, both those this process carries
// and those the account lists. Nothing here opens the device.
#pragma once

#include <sys/types.h>

#include <string>

namespace corvane {

// What stat() and access() say of a device path, and the current user's
// relation to its owner group: enough to tell why an open was refused.
struct DeviceStatus {
  bool exists = false;        // the path (through links) names something
  bool isCharDevice = false;  // ... and it is a character device
  bool accessible = false;    // access(R_OK | W_OK) for the real user
  int accessError = 0;        // errno of access() or stat() when not
  mode_t mode = 0;            // st_mode
  uid_t owner = 0;
  gid_t group = 0;
  std::string ownerName;        // "root"; the number when the name is unknown
  std::string groupName;        // "dialout"
  bool inGroupNow = false;      // this process carries the group
  bool inGroupAccount = false;  // the user's account lists the group (it may
                                // not be in force until the next log-in)
};

// stat() and access() of `path` with the owner and group named.
DeviceStatus InspectDevice(const std::string& path);

// The name of user `uid` ("root"); the number when the name is unknown.
std::string UserName(uid_t uid);

// "crw-rw----" for a mode.
std::string FormatMode(mode_t mode);

// The mode, owner and group of a device: "crw-rw---- root:dialout".
std::string FormatOwnership(const DeviceStatus& status);

}  // namespace corvane
