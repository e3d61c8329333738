// Watching a folder for serial devices with inotify (Linux): where udevd
// does not run (a minimal system), the kernel's own /dev is watched this
// way, and so is a folder of links to pseudo-terminals (commission --watch).
#pragma once

#include <memory>
#include <string>

#include "devicewatcher.h"

namespace corvane {

// Watches `folder`: an entry created or moved in whose name passes
// `filter` is Added, one deleted or moved out Removed. When the folder
// itself goes, Failure() says so. Should the kernel drop events (its queue
// overflowed), every device present is reported Added again, so that none
// plugged in meanwhile is missed. nullptr, with `error` saying why, when
// the folder cannot be watched.
std::unique_ptr<DeviceWatcher> WatchFolder(const std::string& folder, DeviceNameFilter filter,
                                           std::string& error);

}  // namespace corvane
