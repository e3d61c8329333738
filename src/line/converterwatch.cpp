/*
 * Picks how a line's converters are watched. A folder the user gives is watched with inotify for
 * every visible entry. Otherwise roots.devDir is watched for IsUsbSerialName names: through udev
 * when it is exactly "/dev" and udevd runs, else through inotify.
 */
#include "converterwatch.h"

#include <string_view>

#include "inotifywatcher.h"
#include "udevwatcher.h"
#include "usbidentity.h"

namespace corvane {
namespace {

// Rejects ".", ".." and every other hidden entry; an empty name never passes.
bool AnyName(std::string_view name) {
  return !name.empty() && name.front() != '.';
}

}  // namespace

std::optional<ConverterWatch> WatchForConverters(const std::optional<std::string>& folder,
                                                 const DeviceRoots& roots, std::string& error) {
  ConverterWatch watch;
  if (folder) {
    watch.folder = *folder;
    watch.filter = AnyName;
    watch.description = watch.folder;
    watch.watcher = WatchFolder(watch.folder, watch.filter, error);
  } else {
    watch.folder = roots.devDir;
    watch.filter = IsUsbSerialName;
    // udev's events name the nodes of the real /dev only.
    if (watch.folder == "/dev" && UdevRuns()) {
      // udev's own message stays here, so `error` holds only the reason from the inotify watch
      // tried after it.
      std::string udevError;
      watch.watcher = WatchUdev(watch.filter, udevError);
      if (watch.watcher) watch.description = watch.folder + " (ttyUSB*, ttyACM*; udev events)";
    }
    if (!watch.watcher) {
      watch.watcher = WatchFolder(watch.folder, watch.filter, error);
      watch.description = watch.folder + " (ttyUSB*, ttyACM*)";
    }
  }
  if (!watch.watcher) return std::nullopt;
  return watch;
}

}  // namespace corvane
