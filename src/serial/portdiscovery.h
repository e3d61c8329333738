// Which serial devices this machine has, what stable names point to them,
// and whether the current user may open them. Nothing here opens a device:
// opening a serial port raises its modem lines, which a converter or
// anything else on the cable may act on.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "deviceroots.h"
#include "serialerror.h"

namespace corvane {

enum class DeviceKind {
  Uart,       // ttySn: a serial port on the main board or a card
  UsbSerial,  // ttyUSBn: a USB to serial adapter (FTDI, CP210x, PL2303, CH340...)
  UsbModem,   // ttyACMn: a USB CDC-ACM device
};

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

struct SerialDevice {
  std::string path;  // devDir + "/ttyUSB0"
  DeviceKind kind = DeviceKind::Uart;
  std::string uartType;                // "16550A" for a ttySn whose type is known
  std::vector<std::string> byIdLinks;  // stable names that lead here, sorted
  DeviceStatus status;
};

struct ByIdLink {
  std::string path;    // byIdDir + "/usb-FTDI_..."
  std::string target;  // the device it resolves to; empty when dangling
};

// stat() and access() of `path` with the owner and group named.
DeviceStatus InspectDevice(const std::string& path);

// The serial devices present, sorted by kind then number (ttyS2 before
// ttyS10). A ttySn counts only when a UART answers behind it: the kernel
// makes ttyS0 to ttyS31 whether or not there is hardware. That is told by
// the UART type the kernel exports (sysTtyDir/ttySn/type, 0 for none, the
// same number TIOCGSERIAL gives without opening the port); where the
// attribute is missing, by sysTtyDir/ttySn/device. USB adapters and
// CDC-ACM devices count whenever their node exists. Each comes with the
// stable by-id names that lead to it.
std::vector<SerialDevice> FindSerialDevices(const DeviceRoots& roots = {});

// Every entry of byIdDir with the device it resolves to, sorted by name.
// Empty when the directory does not exist (no USB serial device plugged in
// since boot).
std::vector<ByIdLink> ListByIdLinks(const DeviceRoots& roots = {});

// A by-id name that leads to the same device as `device`, for storing a name
// that survives re-plugging in another order. The first by name when there
// are several; nullopt when there is none or `device` does not exist.
std::optional<std::string> FindStableName(const std::string& device, const DeviceRoots& roots = {});

// True when the name, after links, is the same device (or file) as `other`.
bool SameDevice(const std::string& path, const std::string& other);

// For a ttySn path: false when the kernel says no UART is behind it (see
// FindSerialDevices), true otherwise (also for every other name).
bool UartPresent(const std::string& device, const DeviceRoots& roots = {});

// The processes that hold `device` open, found through procDir/PID/fd.
// A descriptor counts when it is open on the same device, by device
// numbers, under whatever name it was opened: a link, a second device
// node, a bind mount or another mount namespace's /dev. Only processes the
// user may inspect are seen (all of them for root). A descriptor opened
// with O_PATH (fdinfo flags) does not count: it can neither read nor write
// nor change the line. None when `device` does not exist.
std::vector<DeviceHolder> FindDeviceHolders(const std::string& device,
                                            const DeviceRoots& roots = {});

// FindDeviceHolders without this process: the programs that another one
// opening `device` would share it with.
std::vector<DeviceHolder> FindOtherDeviceHolders(const std::string& device,
                                                 const DeviceRoots& roots = {});

// The processes procDir lists (its folders named by a number), in no set
// order.
std::vector<pid_t> ProcessIds(const DeviceRoots& roots = {});

// The descriptors through which process `pid` holds `device` open, as
// FindDeviceHolders counts them (O_PATH ones left out), in no set order.
std::vector<int> DeviceDescriptors(pid_t pid, const std::string& device,
                                   const DeviceRoots& roots = {});

// The name of process `pid` as procDir/PID/comm gives it; "?" when unknown.
std::string ProcessCommand(pid_t pid, const DeviceRoots& roots = {});

// The name of user `uid` ("root"); the number when the name is unknown.
std::string UserName(uid_t uid);

// "crw-rw----" for a mode.
std::string FormatMode(mode_t mode);

}  // namespace corvane
