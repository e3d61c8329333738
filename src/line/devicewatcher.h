// Serial adapters coming and going, as commission watches for them. The
// watchers themselves are Linux's (inotifywatcher.h, udevwatcher.h); this
// is what the rest of the command sees of them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct DeviceEvent {
  enum class Kind { Added, Removed };
  Kind kind = Kind::Added;
  std::string path;  // the device as it is opened: /dev/ttyUSB0, or FOLDER/NAME

  bool operator==(const DeviceEvent&) const = default;
};

class DeviceWatcher {
 public:
  virtual ~DeviceWatcher() = default;

  // Readable when events may wait; poll() it, then TakeEvents().
  virtual int Fd() const = 0;

  // The events that have come, in order. Never waits.
  virtual std::vector<DeviceEvent> TakeEvents() = 0;

  // Why the watch cannot go on (its folder has gone); empty while it can.
  virtual std::string Failure() const { return {}; }
};

// Which names in a watched folder are serial devices to work on.
using DeviceNameFilter = std::function<bool(std::string_view name)>;

// The entries of `folder` whose names pass `filter`, as FOLDER/NAME,
// sorted: the devices present when the watch begins.
std::vector<std::string> FolderDevices(const std::string& folder, const DeviceNameFilter& filter);

}  // namespace corvane
