/*
 * Builds the user-facing words for an OpenFailure. OpenFailureSaid switches on the cause; for
 * Permission and Busy it hands off to helpers that choose among several texts by the failure's
 * particulars. Each text is a MessageText holding the translation context, a format with %1, %2
 * places and the values for them, so a front end can translate the format and fill it in. Values
 * may themselves be MessageTexts, which lets the holder list nest inside a finding. The system's
 * errno message goes in as a plain string and is not translated.
 */
#include "openfailuretexts.h"

#include <sys/stat.h>

#include <system_error>
#include <utility>

#include "portlock.h"

namespace corvane {
namespace {

// The translation context of every text below; each CORVANE_TEXT names it
// again for the catalogue's extraction tool.
constexpr char kContext[] = "corvane::OpenFailureText";

// Wraps a format in kContext; the format must come from CORVANE_TEXT with the same context string,
// so extraction and lookup agree.
MessageText Said(const char* format, std::vector<MessageValue> values = {}) {
  return {kContext, format, std::move(values)};
}

// The system's own words for an error: they stay as the system gives them.
std::string OsText(int osError) {
  // generic_category turns a POSIX errno value into the system's description of it.
  return std::generic_category().message(osError);
}

MessageText Permission(const OpenFailure& f, const std::string& device) {
  const DeviceStatus& s = f.facts.status;
  // PathRefused leaves the switch for the bare text, since no group or owner explains the refusal.
  switch (f.permission) {
    case PermissionCase::PathRefused:
      break;
    case PermissionCase::JoinGroup:
      // %2 is used twice: the group name goes into both the advice and the usermod command.
      return Said(CORVANE_TEXT("corvane::OpenFailureText",
                               "%1: permission denied \u2014 add your user to the '%2' group (sudo "
                               "usermod -aG %2 $USER) and log in again"),
                  {device, s.groupName});
    case PermissionCase::LogInAgain:
      return Said(
          CORVANE_TEXT("corvane::OpenFailureText",
                       "%1: permission denied \u2014 your account is in the '%2' group, but "
                       "this login session began before that: log in again"),
          {device, s.groupName});
    case PermissionCase::RefusedInGroup:
      return Said(CORVANE_TEXT("corvane::OpenFailureText",
                               "%1: permission denied although you are in its group '%2' (%3)"),
                  {device, s.groupName, FormatOwnership(s)});
    case PermissionCase::OwnerOnly:
      return Said(CORVANE_TEXT("corvane::OpenFailureText",
                               "%1: permission denied \u2014 only %2 may open it (%3); a udev rule "
                               "can open it to a group such as 'dialout'"),
                  {device, s.ownerName, FormatOwnership(s)});
  }
  // Reached for PathRefused and for any PermissionCase value outside the listed ones.
  return Said(CORVANE_TEXT("corvane::OpenFailureText", "%1: permission denied"), {device});
}

}  // namespace

MessageText HolderListText(const std::vector<DeviceHolder>& holders) {
  // At most three holders are named and the rest are counted: with five holders, the items are the
  // first three and "2 more".
  constexpr std::size_t kNamed = 3;
  std::vector<MessageText> items;
  for (std::size_t i = 0; i < holders.size() && i < kNamed; ++i) {
    items.push_back(Said(CORVANE_TEXT("corvane::OpenFailureText", "%1, PID %2"),
                         {holders[i].command, std::to_string(holders[i].pid)}));
  }
  if (holders.size() > kNamed) {
    items.push_back(Said(CORVANE_TEXT("corvane::OpenFailureText", "%1 more"),
                         {std::to_string(holders.size() - kNamed)}));
  }
  // With no holders the result is an empty text.
  if (items.empty()) return {};
  MessageText list = std::move(items.front());
  // The items are folded from the left into nested "%1; %2" texts: items A, B and C give ((A; B);
  // C), which reads "A; B; C" and lets a translation change the separator.
  for (std::size_t i = 1; i < items.size(); ++i)
    list = Said(CORVANE_TEXT("corvane::OpenFailureText", "%1; %2"), {list, std::move(items[i])});
  return list;
}

namespace {

MessageText Busy(const OpenFailure& f, const std::string& device) {
  const BusyDetail& b = f.busy;
  // The lock-file cases are tested first, in this order: a stale lock, an unreadable lock with a
  // known owner, an unreadable lock without one, and a lock that names nobody yet. Only then come
  // the TIOCEXCL mark and the combinations of holders and lock file.
  if (b.staleLock) {
    return Said(CORVANE_TEXT("corvane::OpenFailureText",
                             "%1 is busy: its lock file %2 is left over (it names no running "
                             "program), but only its owner %3 may remove it; remove it with 'sudo "
                             "rm %2' and try again"),
                {device, b.lockFile, b.lockOwner});
  }
  // The owner is named when it is known even though the file could not be read.
  if (b.lockReadError != 0 && !b.lockOwner.empty()) {
    return Said(CORVANE_TEXT("corvane::OpenFailureText",
                             "%1 is busy: its lock file %2 (owner %3) cannot be read (%4); if no "
                             "program uses the port, remove it with 'sudo rm %2'"),
                {device, b.lockFile, b.lockOwner, OsText(b.lockReadError)});
  }
  if (b.lockReadError != 0) {
    return Said(CORVANE_TEXT("corvane::OpenFailureText",
                             "%1 is busy: its lock file %2 cannot be read (%3); if no program uses "
                             "the port, remove it with 'sudo rm %2'"),
                {device, b.lockFile, OsText(b.lockReadError)});
  }
  if (b.lockNamesNobodyYet) {
    // %3 is the count of kLockWriteGrace, which the text presents as seconds.
    return Said(CORVANE_TEXT("corvane::OpenFailureText",
                             "%1 is busy: its lock file %2 names no program yet \u2014 another "
                             "program may be taking the port this moment; try again in a few "
                             "seconds (a lock file that names no program is taken as left over "
                             "once it is %3 s old)"),
                {device, b.lockFile, std::to_string(kLockWriteGrace.count())});
  }
  // An exclusive mark with no visible holder gets the longer text on its possible causes; when
  // holders are seen, the holder texts below are used instead.
  if (b.exclusiveMark && b.holders.empty()) {
    return Said(CORVANE_TEXT("corvane::OpenFailureText",
                             "%1 is busy: it is marked for exclusive use (TIOCEXCL) and no program "
                             "you can see has it open \u2014 another user's program may hold it, "
                             "or a program killed while it held the port left the mark behind (a "
                             "pseudo-terminal keeps it until the program that made the terminal "
                             "ends: restart that program); 'sudo corvane-cli read --port %1' names "
                             "the holder, or takes a left-over mark back"),
                {device});
  }
  // The remaining texts name the holders and the lock file when both are known, then either one
  // alone, then neither.
  if (!b.holders.empty() && !b.lockFile.empty()) {
    return Said(CORVANE_TEXT("corvane::OpenFailureText",
                             "%1 is busy: another program has it open (%2, lock file %3)"),
                {device, HolderListText(b.holders), b.lockFile});
  }
  if (!b.holders.empty()) {
    return Said(
        CORVANE_TEXT("corvane::OpenFailureText", "%1 is busy: another program has it open (%2)"),
        {device, HolderListText(b.holders)});
  }
  if (!b.lockFile.empty()) {
    return Said(CORVANE_TEXT("corvane::OpenFailureText",
                             "%1 is busy: another program has it open (lock file %2)"),
                {device, b.lockFile});
  }
  return Said(CORVANE_TEXT("corvane::OpenFailureText", "%1 is busy: another program has it open"),
              {device});
}

// What stands where the device should be.
MessageValue NotADeviceKind(const DeviceStatus& s) {
  // S_ISREG and S_ISDIR test the file-type bits of the stat mode; anything else, such as a FIFO or
  // a socket, is only "not a device".
  if (S_ISREG(s.mode)) return Said(CORVANE_TEXT("corvane::OpenFailureText", "a regular file"));
  if (S_ISDIR(s.mode)) return Said(CORVANE_TEXT("corvane::OpenFailureText", "a directory"));
  return Said(CORVANE_TEXT("corvane::OpenFailureText", "not a device"));
}

}  // namespace

OpenFailureWords OpenFailureSaid(const OpenFailure& f, const OpenFailureShown& shown) {
  // The device name comes from the front end, not from the failure, so a front end can show it
  // shortened, or empty when nothing was chosen.
  const std::string& device = shown.device;
  // The system message is worked out for every cause, although several texts do not use it.
  const std::string os = OsText(f.osError);
  OpenFailureWords words;
  switch (f.cause) {
    case OpenFailureCause::Permission:
      words.finding = Permission(f, device);
      break;
    case OpenFailureCause::Busy:
      words.finding = Busy(f, device);
      // The ModemManager advice is a separate text, set only for Busy and only when the diagnosis
      // found a probe.
      if (f.modemManager) {
        words.modemManager =
            Said(CORVANE_TEXT("corvane::OpenFailureText",
                              "ModemManager (PID %1) runs and may be probing this adapter: a udev "
                              "rule with ENV{ID_MM_DEVICE_IGNORE}=\"1\" makes it leave it alone "
                              "('corvane-cli ports' shows the rule)"),
                 {std::to_string(f.modemManager->pid)});
      }
      break;
    case OpenFailureCause::NoPort:
      // A front end that shows no name (a list with nothing chosen) says so.
      words.finding =
          device.empty() ? Said(CORVANE_TEXT("corvane::OpenFailureText",
                                             "No port is selected: the ports are COM1 to COM8"))
                         : Said(CORVANE_TEXT("corvane::OpenFailureText",
                                             "%1: names no port \u2014 the ports are COM1 to COM8"),
                                {device});
      break;
    case OpenFailureCause::Missing:
      words.finding =
          Said(CORVANE_TEXT("corvane::OpenFailureText",
                            "%1: %2 \u2014 no such device (is the adapter plugged in?)"),
               {device, os});
      break;
    case OpenFailureCause::NoUart:
      words.finding = Said(CORVANE_TEXT("corvane::OpenFailureText",
                                        "%1: %2 \u2014 no UART behind this port (the kernel makes "
                                        "ttyS0 to ttyS31 whether or not there is one)"),
                           {device, os});
      break;
    case OpenFailureCause::NotAnswering:
      words.finding = Said(CORVANE_TEXT("corvane::OpenFailureText",
                                        "%1: %2 \u2014 the device does not answer (unplugged?)"),
                           {device, os});
      break;
    case OpenFailureCause::NotADevice:
      words.finding =
          Said(CORVANE_TEXT("corvane::OpenFailureText",
                            "%1: not a serial device but %2 \u2014 perhaps something "
                            "wrote to it while no adapter was plugged in; remove it and "
                            "plug the adapter in again"),
               {device, NotADeviceKind(f.facts.status)});
      break;
    case OpenFailureCause::NotSerial:
      words.finding = Said(CORVANE_TEXT("corvane::OpenFailureText", "%1: not a serial port (%2)"),
                           {device, os});
      break;
    case OpenFailureCause::CurrentTerminal:
      words.finding = Said(CORVANE_TEXT("corvane::OpenFailureText",
                                        "%1: not a serial port but the terminal of whichever "
                                        "program opens it"),
                           {device});
      break;
    case OpenFailureCause::OwnTerminal:
      // %2 is the program name that the front end supplies.
      words.finding = Said(CORVANE_TEXT("corvane::OpenFailureText",
                                        "%1: the terminal %2 runs in, not a converter's serial "
                                        "port"),
                           {device, shown.program});
      break;
    case OpenFailureCause::PtyMultiplexer:
      words.finding = Said(CORVANE_TEXT("corvane::OpenFailureText",
                                        "%1: not a serial port but the pseudo-terminal "
                                        "multiplexer, which makes a new pseudo-terminal on every "
                                        "open \u2014 a simulator's port is the /dev/pts/N it "
                                        "prints"),
                           {device});
      break;
    case OpenFailureCause::Other:
      // Other sets no text, so the fallback below gives the device and the system's message.
      break;
  }
  // Any cause that set no finding falls back to the device followed by the system's message for
  // its errno.
  if (words.finding.Empty())
    words.finding = Said(CORVANE_TEXT("corvane::OpenFailureText", "%1: %2"), {device, os});
  return words;
}

}  // namespace corvane
