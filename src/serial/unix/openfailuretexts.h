// What a port-open failure says: for each cause (and the particulars that
// change its words), the English text with the facts in their places.
// corvane-cli prints these words after "Invalid serial port!" and adds its
// own advice (the ports listing, how the COM name came to the device); the
// window says the same texts through its Chinese catalogue (context
// corvane::OpenFailureText) and adds its own (connect again, the COM list).
#pragma once

#include <string>

#include "messagetext.h"
#include "openfailure.h"

namespace corvane {

// What a front end shows of its own in the words.
struct OpenFailureShown {
  // The device as this front end shows it (the window shortens a long
  // one); empty for a port that names none, where nothing was chosen.
  std::string device;
  std::string program;  // this program's name, for the terminal it runs in
};

struct OpenFailureWords {
  // "/dev/ttyUSB0 is busy: another program has it open (minicom, PID 4242)"
  MessageText finding;
  // For a busy adapter that the running ModemManager may be probing, how to
  // make it leave the adapter alone; empty otherwise.
  MessageText modemManager;
};

// The words of `failure`, naming the device as `shown` gives it. Never
// fails: a cause without words of its own says the system's message.
OpenFailureWords OpenFailureSaid(const OpenFailure& failure, const OpenFailureShown& shown);

// The programs that hold a port, the first few by name: "minicom, PID 4242;
// picocom, PID 4250; 2 more". Empty for none.
MessageText HolderListText(const std::vector<DeviceHolder>& holders);

}  // namespace corvane
