// udev's events for serial devices (Linux, libudev): an event comes once
// udev has set the device up, its /dev/serial/by-id link made and its
// group and mode set, so the device is ready to be opened when it is seen.
#pragma once

#include <memory>
#include <string>

#include "devicewatcher.h"

namespace corvane {

// True when udevd runs on this machine: its control socket is there.
bool UdevRuns();

// udev's "add" and "remove" events of tty devices whose kernel name passes
// `filter`, as Added and Removed of their /dev node. nullptr, with `error`
// saying why, when no monitor can be made.
std::unique_ptr<DeviceWatcher> WatchUdev(DeviceNameFilter filter, std::string& error);

}  // namespace corvane
