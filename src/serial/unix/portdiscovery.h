// Which serial devices this machine has and what stable names point to
// them. Nothing here opens a device: opening a serial port raises its modem
// lines, which a converter or anything else on the cable may act on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "deviceaccess.h"
#include "deviceroots.h"

namespace corvane {

enum class DeviceKind {
  Uart,       // ttySn: a serial port on the main board or a card
  UsbSerial,  // ttyUSBn: a USB to serial adapter (FTDI, CP210x, PL2303, CH340...)
  UsbModem,   // ttyACMn: a USB CDC-ACM device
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

}  // namespace corvane
