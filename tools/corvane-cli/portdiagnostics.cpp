#include "portdiagnostics.h"

#include <sys/stat.h>

#include <system_error>

#include "portlock.h"
#include "portmapstore.h"

namespace corvane {
namespace {

constexpr const char* kDash = " \u2014 ";
constexpr const char* kSeePorts = "'corvane-cli ports' lists the serial devices present";

std::string OsText(int osError) {
  return std::generic_category().message(osError);
}

std::string Ownership(const DeviceStatus& s) {
  return FormatMode(s.mode) + " " + s.ownerName + ":" + s.groupName;
}

std::string Quoted(const std::string& name) {
  return "'" + name + "'";
}

std::string PermissionCause(const OpenFailure& f) {
  const DeviceStatus& s = f.facts.status;
  const std::string group = Quoted(s.groupName);
  switch (f.permission) {
    case PermissionCase::PathRefused:
      return "permission denied";
    case PermissionCase::RefusedInGroup:
      return "permission denied although you are in its group " + group + " (" + Ownership(s) + ")";
    case PermissionCase::LogInAgain:
      return "permission denied" + std::string(kDash) + "your account is in the " + group +
             " group, but this login session began before that: log in again (or run 'newgrp " +
             s.groupName + "' in this shell)";
    case PermissionCase::JoinGroup:
      return "permission denied" + std::string(kDash) + "add your user to the " + group +
             " group (sudo usermod -aG " + s.groupName + " $USER) and log in again";
    case PermissionCase::OwnerOnly:
      break;
  }
  return "permission denied" + std::string(kDash) + "only " + s.ownerName + " may open it (" +
         Ownership(s) + "); a udev rule can open it to a group such as 'dialout'";
}

// How a COM name came to its device, and how to point it elsewhere.
std::string ComHint(const ResolvedPort& r) {
  const std::string com = "COM" + std::to_string(r.comNumber);
  switch (r.source) {
    case PortSource::Environment:
      return "; " + com + " is set by the environment variable CORVANE_" + com;
    case PortSource::PortMap:
      return "; " + com + " is mapped to it in the port map, 'corvane-cli map " + com +
             " DEVICE' changes that";
    case PortSource::Default:
      // The port map, like the window's list, holds COM1 to COM8 only.
      if (r.comNumber > PortMapStore::kLastCom)
        return "; " + com + " is " + r.device +
               " by default; the port map holds COM1 to COM8, "
               "so name the device itself with --port DEVICE";
      return "; " + com + " is " + r.device + " by default, 'corvane-cli map " + com +
             " DEVICE' points it elsewhere";
    default:
      return {};
  }
}

// " (minicom, PID 4242; ...)", with the lock file that names them.
std::string HolderList(const std::vector<DeviceHolder>& holders, const std::string& lockFile = {}) {
  constexpr std::size_t kNamed = 3;
  std::string text;
  for (std::size_t i = 0; i < holders.size() && i < kNamed; ++i) {
    text += i == 0 ? "" : "; ";
    text += holders[i].command + ", PID " + std::to_string(holders[i].pid);
  }
  if (holders.size() > kNamed) text += "; " + std::to_string(holders.size() - kNamed) + " more";
  if (!lockFile.empty()) text += (text.empty() ? "" : ", ") + std::string("lock file ") + lockFile;
  return text.empty() ? text : " (" + text + ")";
}

std::string RemoveCommand(const std::string& lockFile) {
  return "'sudo rm " + lockFile + "'";
}

std::string BusyCause(const OpenFailure& f) {
  const BusyDetail& b = f.busy;
  std::string text;
  if (b.staleLock) {
    text = " is busy: its lock file " + b.lockFile +
           " is left over (it names no running program), but only its owner " + b.lockOwner +
           " may remove it; remove it with " + RemoveCommand(b.lockFile) + " and try again";
  } else if (b.lockReadError != 0) {
    const std::string owner = b.lockOwner.empty() ? "" : " (owner " + b.lockOwner + ")";
    text = " is busy: its lock file " + b.lockFile + owner + " cannot be read (" +
           OsText(b.lockReadError) + "); if no program uses the port, remove it with " +
           RemoveCommand(b.lockFile);
  } else if (b.lockNamesNobodyYet) {
    text = " is busy: its lock file " + b.lockFile + " names no program yet" + kDash +
           "another program may be taking the port this moment; try again in a few seconds (a "
           "lock file that names no program is taken as left over once it is " +
           std::to_string(kLockWriteGrace.count()) + " s old)";
  } else if (b.exclusiveMark && b.holders.empty()) {
    text =
        " is busy: it is marked for exclusive use (TIOCEXCL) and no program you can see has "
        "it open" +
        std::string(kDash) +
        "another user's program may hold it, or a program killed while it held the port left "
        "the mark behind (a pseudo-terminal keeps it until the program that made the terminal "
        "ends: restart that program); 'sudo corvane-cli read --port " +
        f.device + "' names the holder, or takes a left-over mark back";
  } else {
    text = " is busy: another program has it open" + HolderList(f.busy.holders, f.busy.lockFile);
  }
  if (f.modemManager) {
    text += "; ModemManager (PID " + std::to_string(f.modemManager->pid) +
            ") runs and may be probing this adapter: a udev rule with "
            "ENV{ID_MM_DEVICE_IGNORE}=\"1\" makes it leave it alone ('corvane-cli ports' shows "
            "the rule)";
  }
  return text;
}

std::string NotADevice(const DeviceStatus& s) {
  const char* what = S_ISREG(s.mode)   ? "a regular file"
                     : S_ISDIR(s.mode) ? "a directory"
                                       : "not a device";
  return std::string("not a serial device but ") + what + kDash +
         "perhaps something wrote to it while no adapter was plugged in; remove it and plug "
         "the adapter in again";
}

}  // namespace

std::string DescribeOpenFailure(const OpenFailure& f) {
  const std::string& device = f.device;
  const std::string os = OsText(f.osError);
  switch (f.cause) {
    case OpenFailureCause::Permission:
      return device + ": " + PermissionCause(f);
    case OpenFailureCause::Busy:
      return device + BusyCause(f);
    case OpenFailureCause::NoPort:
      return device + ": names no port" + kDash + "the ports are COM1 to COM8";
    case OpenFailureCause::Missing:
      return device + ": " + os + kDash + "no such device (is the adapter plugged in?); " +
             kSeePorts + ComHint(f.resolved);
    case OpenFailureCause::NoUart:
      return device + ": " + os + kDash +
             "no UART behind this port (the kernel makes ttyS0 to ttyS31 whether or not "
             "there is one); " +
             kSeePorts + ComHint(f.resolved);
    case OpenFailureCause::NotAnswering:
      return device + ": " + os + kDash + "the device does not answer (unplugged?); " + kSeePorts;
    case OpenFailureCause::NotADevice:
      return device + ": " + NotADevice(f.facts.status);
    case OpenFailureCause::NotSerial:
      return device + ": not a serial port (" + os + ")";
    case OpenFailureCause::CurrentTerminal:
      return device + ": not a serial port but the terminal of whichever program opens it" + kDash +
             "name the converter's serial device; " + kSeePorts + ComHint(f.resolved);
    case OpenFailureCause::OwnTerminal:
      return device + ": the terminal corvane-cli runs in, not a converter's serial port" + kDash +
             "name the converter's serial device; " + kSeePorts + ComHint(f.resolved);
    case OpenFailureCause::PtyMultiplexer:
      return device +
             ": not a serial port but the pseudo-terminal multiplexer, which makes a new "
             "pseudo-terminal on every open" +
             kDash + "a simulator's port is the /dev/pts/N it prints; " + kSeePorts +
             ComHint(f.resolved);
    case OpenFailureCause::Other:
      break;
  }
  return device + ": " + os;
}

std::string DescribeOpenFailure(const SerialError& error, const DeviceFacts& facts,
                                const ResolvedPort& resolved) {
  return DescribeOpenFailure(ClassifyOpenFailure(error, facts, resolved));
}

std::string DescribeAccess(const DeviceFacts& facts) {
  const DeviceStatus& s = facts.status;
  if (!s.exists) return "missing";
  if (facts.uartMissing) return "no UART behind it";
  if (!s.isCharDevice) return "not a device";
  std::string text;
  if (s.accessible) {
    text = "you may open it";
  } else if (GroupGivesAccess(s)) {
    text = s.inGroupNow ? "no access although you are in group " + Quoted(s.groupName)
           : s.inGroupAccount
               ? "no access until you log in again (group " + Quoted(s.groupName) + ")"
               : "no access: join group " + Quoted(s.groupName);
  } else {
    text = "no access: " + Ownership(s);
  }
  if (!facts.holders.empty()) text += ", in use" + HolderList(facts.holders);
  return text;
}

std::string DescribeModemManagerProbes(const std::vector<ModemManagerProbe>& probes) {
  if (probes.empty()) return {};
  std::string text = "\nModemManager (PID " + std::to_string(probes.front().pid) +
                     ") runs. It opens USB serial devices when they are plugged in and sends "
                     "them AT commands,\nwhich holds the port for a while and puts bytes on the "
                     "configuration link. It may probe:\n";
  for (const ModemManagerProbe& probe : probes)
    text += "  " + probe.device + "  " + ModemManagerIgnoreRule(probe) + "\n";
  text += std::string("To make it leave an adapter alone, put its rule into ") +
          kModemManagerRuleFile +
          ",\nthen run 'sudo udevadm control --reload' and plug the adapter in again.\n";
  return text;
}

}  // namespace corvane
