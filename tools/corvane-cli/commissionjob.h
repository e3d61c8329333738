// One converter on a commissioning line, from the moment its adapter's
// device appears: wait for udev to have set the device up, open it
// (retrying while it is not yet open to us or still busy), read what the
// converter holds, write the block write would give it, read it back.
#pragma once

#include <chrono>
#include <iosfwd>
#include <optional>
#include <string>

#include "clicommand.h"
#include "parameterblock.h"
#include "usbidentity.h"
#include "writeplan.h"

namespace corvane {

// What every converter of a run shares.
struct CommissionSetup {
  const CommandContext& c;
  const WritePlan& plan;
  int stopFd = -1;  // readable once the program is stopping or commissioning has to end
  // Wait for udev's record of each device before opening it: udev runs
  // here, and may still be making its links and setting its group and mode.
  bool waitForUdev = false;
};

struct CommissionResult {
  std::string device;  // as it appeared: /dev/ttyUSB0
  std::string byId;    // its /dev/serial/by-id name; empty when there is none
  UsbIdentity usb;
  bool ok = false;
  // "written and verified", or what went wrong: "unplugged during write",
  // "Communication Error! during read", "verify failed: ...", "Invalid
  // serial port! ...", "nothing written: ...", "stopped during write".
  std::string result;
  std::optional<ParameterBlock> before;   // as the converter sent it
  std::optional<ParameterBlock> after;    // as read back
  std::chrono::milliseconds duration{0};  // from the device's appearance to the end

  // "ttyUSB0 (usb-FTDI_..._A12345-if00-port0)", or "ttyUSB0"; each name as
  // PrintableText shows it.
  std::string Name() const;
};

// How long after a device appears it may still be refused for permission
// or as busy (udev setting its group and mode, ModemManager probing it)
// before that counts as a failure, and how long udev may take to set it up.
inline constexpr std::chrono::seconds kSettleLimit{3};

// Works one converter. `appeared` is when its device was seen. Prints the
// write's warnings and what the read-back found on `err`, each line after
// the converter's name. Never throws for a converter that misbehaves.
CommissionResult CommissionConverter(const CommissionSetup& setup, const std::string& device,
                                     std::chrono::steady_clock::time_point appeared,
                                     std::ostream& err);

}  // namespace corvane
