#include "portdiagnostics.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "portmap.h"

namespace corvane {
namespace {

constexpr const char* kDash = " \u2014 ";
constexpr const char* kSeePorts = "'corvane-cli ports' lists the serial devices present";

std::string OsText(int osError) {
  return std::generic_category().message(osError);
}

bool GroupMayReadWrite(const DeviceStatus& s) {
  return (s.mode & S_IRGRP) != 0 && (s.mode & S_IWGRP) != 0;
}

// A group that hands out access to users; root's group never is.
bool UsableGroup(const DeviceStatus& s) {
  return GroupMayReadWrite(s) && s.group != 0;
}

std::string Ownership(const DeviceStatus& s) {
  return FormatMode(s.mode) + " " + s.ownerName + ":" + s.groupName;
}

std::string Quoted(const std::string& name) {
  return "'" + name + "'";
}

std::string PermissionCause(const DeviceStatus& s) {
  if (!s.exists) return "permission denied";  // a directory on the way
  const std::string group = Quoted(s.groupName);
  if (UsableGroup(s)) {
    if (s.inGroupNow)
      return "permission denied although you are in its group " + group + " (" + Ownership(s) + ")";
    if (s.inGroupAccount)
      return "permission denied" + std::string(kDash) + "your account is in the " + group +
             " group, but this login session began before that: log in again (or run 'newgrp " +
             s.groupName + "' in this shell)";
    return "permission denied" + std::string(kDash) + "add your user to the " + group +
           " group (sudo usermod -aG " + s.groupName + " $USER) and log in again";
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
      if (r.comNumber > PortMap::kLastCom)
        return "; " + com + " is " + r.device +
               " by default; the port map holds COM1 to COM8, "
               "so name the device itself with --port DEVICE";
      return "; " + com + " is " + r.device + " by default, 'corvane-cli map " + com +
             " DEVICE' points it elsewhere";
    default:
      return {};
  }
}

std::string HolderList(const std::vector<DeviceHolder>& holders) {
  constexpr std::size_t kNamed = 3;
  std::string text;
  for (std::size_t i = 0; i < holders.size() && i < kNamed; ++i) {
    text += i == 0 ? " (" : "; ";
    text += holders[i].command + ", PID " + std::to_string(holders[i].pid);
  }
  if (holders.size() > kNamed) text += "; " + std::to_string(holders.size() - kNamed) + " more";
  return text.empty() ? text : text + ")";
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

DeviceFacts GatherDeviceFacts(const std::string& device, const DeviceRoots& roots,
                              bool findHolders) {
  DeviceFacts facts;
  facts.status = InspectDevice(device);
  facts.uartMissing = facts.status.exists && !UartPresent(device, roots);
  if (findHolders && facts.status.exists) {
    // This program is not one of the others.
    facts.holders = FindDeviceHolders(device, roots);
    std::erase_if(facts.holders, [](const DeviceHolder& h) { return h.pid == ::getpid(); });
  }
  return facts;
}

std::string DescribeOpenFailure(const SerialError& error, const DeviceFacts& facts,
                                const ResolvedPort& resolved) {
  const int os = error.OsError();
  const std::string& device = error.DevicePath();
  const DeviceStatus& s = facts.status;
  switch (os) {
    case EACCES:
    case EPERM:
      return device + ": " + PermissionCause(s);
    case EBUSY:
      return device + " is busy: another program has it open" + HolderList(facts.holders);
    case ENOENT:
      if (resolved.source == PortSource::NoPort)
        return device + ": names no port" + kDash + "the ports are COM1 to COM8";
      return device + ": " + OsText(os) + kDash + "no such device (is the adapter plugged in?); " +
             kSeePorts + ComHint(resolved);
    case ENXIO:
    case ENODEV:
    case EIO:
      if (facts.uartMissing)
        return device + ": " + OsText(os) + kDash +
               "no UART behind this port (the kernel makes ttyS0 to ttyS31 whether or not "
               "there is one); " +
               kSeePorts + ComHint(resolved);
      return device + ": " + OsText(os) + kDash + "the device does not answer (unplugged?); " +
             kSeePorts;
    case ENOTTY:
      if (s.exists && !s.isCharDevice) return device + ": " + NotADevice(s);
      return device + ": not a serial port (" + OsText(os) + ")";
    default:
      return device + ": " + OsText(os);
  }
}

std::string DescribeAccess(const DeviceFacts& facts) {
  const DeviceStatus& s = facts.status;
  if (!s.exists) return "missing";
  if (facts.uartMissing) return "no UART behind it";
  if (!s.isCharDevice) return "not a device";
  std::string text;
  if (s.accessible) {
    text = "you may open it";
  } else if (UsableGroup(s)) {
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

}  // namespace corvane
