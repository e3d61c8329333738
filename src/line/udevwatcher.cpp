/*
 * Implements DeviceWatcher over libudev. UdevRuns only checks that udevd's control socket exists.
 * WatchUdev makes a context and a monitor on udevd's processed events, filtered to the tty
 * subsystem. UdevWatcher owns both references and releases them on destruction. TakeEvents keeps
 * only "add" and "remove" events of named devices with a /dev node that pass the filter, reporting
 * the node path.
 */
#include "udevwatcher.h"

#include <libudev.h>
#include <unistd.h>

#include <cstring>

namespace corvane {
namespace {

constexpr char kUdevControl[] = "/run/udev/control";

class UdevWatcher : public DeviceWatcher {
 public:
  UdevWatcher(udev* context, udev_monitor* monitor, DeviceNameFilter filter)
      : m_udev(context), m_monitor(monitor), m_filter(std::move(filter)) {}
  ~UdevWatcher() override {
    // The monitor is released before the context it was made from.
    udev_monitor_unref(m_monitor);
    udev_unref(m_udev);
  }
  UdevWatcher(const UdevWatcher&) = delete;
  UdevWatcher& operator=(const UdevWatcher&) = delete;

  // The monitor's socket descriptor, which poll() reports readable when events wait.
  int Fd() const override { return udev_monitor_get_fd(m_monitor); }

  std::vector<DeviceEvent> TakeEvents() override {
    std::vector<DeviceEvent> events;
    // The monitor's socket does not block: null once nothing waits.
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
      const char* action = udev_device_get_action(device);
      const char* name = udev_device_get_sysname(device);
      const char* node = udev_device_get_devnode(device);
      // Devices without a /dev node, or events lacking an action or name, are skipped; actions
      // such as "change" fall through both branches.
      if (action != nullptr && name != nullptr && node != nullptr && m_filter(name)) {
        if (std::strcmp(action, "add") == 0) {
          events.push_back({DeviceEvent::Kind::Added, node});
        } else if (std::strcmp(action, "remove") == 0) {
          events.push_back({DeviceEvent::Kind::Removed, node});
        }
      }
      // Each received device is released whether kept or not; the node text was already copied
      // into a std::string by push_back.
      udev_device_unref(device);
    }
    return events;
  }

 private:
  udev* m_udev;
  udev_monitor* m_monitor;
  DeviceNameFilter m_filter;
};

}  // namespace

bool UdevRuns() {
  // F_OK tests only that the path exists, not that udevd answers on it.
  return ::access(kUdevControl, F_OK) == 0;
}

std::unique_ptr<DeviceWatcher> WatchUdev(DeviceNameFilter filter, std::string& error) {
  udev* context = udev_new();
  if (context == nullptr) {
    error = "cannot talk to udev";
    return nullptr;
  }
  // "udev": the events udevd passes on once it has handled them, not the
  // kernel's own, which come before the links and permissions are set.
  udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
  // Any failed step releases what was already made, so a null return leaks neither reference.
  if (monitor == nullptr ||
      udev_monitor_filter_add_match_subsystem_devtype(monitor, "tty", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor) < 0) {
    error = "cannot receive udev's events";
    if (monitor != nullptr) udev_monitor_unref(monitor);
    udev_unref(context);
    return nullptr;
  }
  return std::make_unique<UdevWatcher>(context, monitor, std::move(filter));
}

}  // namespace corvane
