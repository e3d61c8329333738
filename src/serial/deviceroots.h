// Where Linux keeps what the tool looks at to find serial devices and who
// holds them; tests point these at temporary trees.
#pragma once

#include <string>

namespace corvane {

struct DeviceRoots {
  std::string devDir = "/dev";               // ttyS*, ttyUSB*, ttyACM*
  std::string sysTtyDir = "/sys/class/tty";  // per-tty attributes: ttyS0/type
  std::string byIdDir = "/dev/serial/by-id";
  std::string procDir = "/proc";               // who holds a device open
  std::string udevDataDir = "/run/udev/data";  // udev's properties of each device
};

}  // namespace corvane
