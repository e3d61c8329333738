// Where a commissioning line's converters come from: a folder given by the
// user (any entry there), or the kernel's /dev for USB serial adapters,
// watched through udev's events where udevd runs and through inotify where
// it does not.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "deviceroots.h"
#include "devicewatcher.h"

namespace corvane {

struct ConverterWatch {
  std::unique_ptr<DeviceWatcher> watcher;
  std::string folder;  // where devices present at the start are looked for
  DeviceNameFilter filter;
  std::string description;  // "/dev (ttyUSB*, ttyACM*; udev events)"
};

// Watches `folder` when it is given: every entry whose name does not begin
// with a dot. Otherwise roots.devDir for ttyUSB* and ttyACM*: through
// udev's events when that is the real /dev and udevd runs, else through
// inotify. nullopt, with `error` saying why, when nothing can be watched.
std::optional<ConverterWatch> WatchForConverters(const std::optional<std::string>& folder,
                                                 const DeviceRoots& roots, std::string& error);

}  // namespace corvane
