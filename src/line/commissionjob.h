// One converter on a commissioning line, from the moment its adapter's
// device appears: wait for udev to have set the device up, open it
// (retrying while it is not yet open to us or still busy), read what the
// converter holds, write the block the front end chooses for it, read it
// back and compare. Nothing is shown here: the result says what happened,
// and the front end puts it into its own words.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "converterconfig.h"
#include "deviceroots.h"
#include "openfailure.h"
#include "parameterblock.h"
#include "portlock.h"
#include "recordrules.h"
#include "usbidentity.h"

namespace corvane {

class HolderSurvey;

// The record a converter is to get, chosen by the front end (a
// configuration file and its options) from what the converter holds
// (`held`, as read). False, with `refusal` saying why, when it is to get
// nothing. What the front end says about this converter starts with
// `label`: "ttyUSB0 (usb-FTDI_..._A12345-if00-port0): ". Called on the
// converter's own thread.
using ChooseTarget = std::function<bool(const ConverterConfig& held, ConverterConfig& target,
                                        const std::string& label, std::string& refusal)>;

// Why a device could not be opened, in the front end's words: what follows
// "Invalid serial port! " in the result.
using OpenFailureWords = std::function<std::string(const OpenFailure& failure)>;

// What every converter of a line shares.
struct CommissionSetup {
  std::int32_t model = 0;  // DeviceType: which converter, and so the link speed
  DeviceRoots roots;       // where devices, their by-id names and udev's records are
  std::string lockDirectory = kLockDirectory;
  int stopFd = -1;  // readable once the line is stopping: every exchange then ends
  // Wait for udev's record of each device before opening it: udev runs
  // here, and may still be making its links and setting its group and mode.
  bool waitForUdev = false;
  // Shared by the converters that are opened together; null: each open
  // looks through /proc for itself.
  HolderSurvey* holders = nullptr;
  ChooseTarget target;
  // Without it a failed open is told in the system's words alone.
  OpenFailureWords openFailureWords;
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
  std::optional<ParameterBlock> before;  // as the converter sent it
  std::optional<ParameterBlock> after;   // as read back
  // The fields read back otherwise than written ("verify failed").
  std::vector<FieldDifference> differences;
  std::chrono::milliseconds duration{0};  // from the device's appearance to the end

  // "ttyUSB0 (usb-FTDI_..._A12345-if00-port0)", or "ttyUSB0"; each name as
  // PrintableText shows it.
  std::string Name() const;
};

// How long after a device appears it may still be refused for permission
// or as busy (udev setting its group and mode, ModemManager probing it)
// before that counts as a failure, and how long udev may take to set it up.
inline constexpr std::chrono::seconds kSettleLimit{3};

// Works one converter. `appeared` is when its device was seen. Never
// throws for a converter that misbehaves.
CommissionResult CommissionConverter(const CommissionSetup& setup, const std::string& device,
                                     std::chrono::steady_clock::time_point appeared);

}  // namespace corvane
