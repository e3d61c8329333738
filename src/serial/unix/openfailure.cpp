/*
 * Turns a failed open into an OpenFailure record. DiagnoseOpenFailure gathers facts about the
 * device and passes them to ClassifyOpenFailure, which picks the cause from the error's
 * refused-terminal mark first and its errno second. It also sets the permission case from the
 * device's status. Holders and the ModemManager probe are looked up only for EBUSY.
 */
#include "openfailure.h"

#include <sys/stat.h>

#include <cerrno>

#include "deviceholders.h"
#include "portdiscovery.h"

namespace corvane {
namespace {

// The tests run in order, each assuming the earlier ones failed: a device that was not found is
// PathRefused before any group test, and membership in this session wins over membership of the
// account. The case is set for every failure, not only Permission.
PermissionCase ClassifyPermission(const DeviceStatus& s) {
  if (!s.exists) return PermissionCase::PathRefused;
  if (!GroupGivesAccess(s)) return PermissionCase::OwnerOnly;
  if (s.inGroupNow) return PermissionCase::RefusedInGroup;
  if (s.inGroupAccount) return PermissionCase::LogInAgain;
  return PermissionCase::JoinGroup;
}

OpenFailureCause ClassifyCause(const SerialError& error, const DeviceFacts& facts,
                               const ResolvedPort& r) {
  // A terminal refused before opening gets its own cause, whatever errno the error carries.
  switch (error.Refused()) {
    case RefusedTerminal::CurrentTerminal:
      return OpenFailureCause::CurrentTerminal;
    case RefusedTerminal::OwnTerminal:
      return OpenFailureCause::OwnTerminal;
    case RefusedTerminal::PtyMultiplexer:
      return OpenFailureCause::PtyMultiplexer;
    case RefusedTerminal::None:
      break;
  }
  switch (error.OsError()) {
    case EACCES:
    case EPERM:
      return OpenFailureCause::Permission;
    case EBUSY:
      return OpenFailureCause::Busy;
    case ENOENT:
      // ENOENT on a name that maps to no port is the name's fault, not a device that has gone.
      return r.source == PortSource::NoPort ? OpenFailureCause::NoPort : OpenFailureCause::Missing;
    case ENXIO:
    case ENODEV:
    case EIO:
      // For a ttySn with no UART behind it, these errnos are put down to the missing hardware
      // rather than to a device that does not answer.
      return facts.uartMissing ? OpenFailureCause::NoUart : OpenFailureCause::NotAnswering;
    case ENOTTY:
      // ENOTTY from an existing node that is not a character device means something else sits at
      // the path; anything else is a device that is not a terminal.
      return facts.status.exists && !facts.status.isCharDevice ? OpenFailureCause::NotADevice
                                                               : OpenFailureCause::NotSerial;
    default:
      return OpenFailureCause::Other;
  }
}

}  // namespace

bool GroupGivesAccess(const DeviceStatus& s) {
  // Group 0 is root's, so joining it is never offered, even when its bits allow reading and
  // writing.
  return (s.mode & S_IRGRP) != 0 && (s.mode & S_IWGRP) != 0 && s.group != 0;
}

DeviceFacts GatherDeviceFacts(const std::string& device, const DeviceRoots& roots,
                              bool findHolders) {
  DeviceFacts facts;
  facts.status = InspectDevice(device);
  // Only an existing device is asked about its UART; UartPresent answers true for anything not
  // named ttySn.
  facts.uartMissing = facts.status.exists && !UartPresent(device, roots);
  if (findHolders && facts.status.exists) facts.holders = FindOtherDeviceHolders(device, roots);
  return facts;
}

OpenFailure ClassifyOpenFailure(const SerialError& error, const DeviceFacts& facts,
                                const ResolvedPort& resolved) {
  OpenFailure failure;
  failure.osError = error.OsError();
  failure.device = error.DevicePath();
  failure.resolved = resolved;
  failure.facts = facts;
  failure.cause = ClassifyCause(error, facts, resolved);
  failure.permission = ClassifyPermission(facts.status);
  if (failure.cause == OpenFailureCause::Busy) {
    failure.busy = error.Busy();
    // Holders that the error names come first; the gathered ones fill in only when the error names
    // none.
    if (failure.busy.holders.empty()) failure.busy.holders = facts.holders;
  }
  return failure;
}

OpenFailure DiagnoseOpenFailure(const SerialError& error, const ResolvedPort& resolved,
                                const DeviceRoots& roots) {
  const bool busy = error.OsError() == EBUSY;
  // The look for holders is skipped when the error already names them, and for every error other
  // than EBUSY.
  const bool findHolders = busy && error.Busy().holders.empty();
  OpenFailure failure = ClassifyOpenFailure(
      error, GatherDeviceFacts(error.DevicePath(), roots, findHolders), resolved);
  if (busy) failure.modemManager = FindModemManagerProbe(error.DevicePath(), roots);
  return failure;
}

}  // namespace corvane
