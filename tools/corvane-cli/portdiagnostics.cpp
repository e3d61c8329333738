/*
 * Builds the lines users read about serial ports. DescribeOpenFailure takes the classified
 * failure's English finding, then adds corvane-cli's own advice from Advice and ComHint, then any
 * ModemManager note. DescribeAccess reduces device facts to a short status for listings.
 * DescribeModemManagerProbes writes one paragraph with an ignore rule per probed device.
 */
#include "portdiagnostics.h"

#include "openfailuretexts.h"
#include "portmapstore.h"

namespace corvane {
namespace {

// Joins advice that starts a new clause, used for the terminal causes; the other advice joins with
// "; ".
constexpr const char* kDash = " \u2014 ";
constexpr const char* kSeePorts = "'corvane-cli ports' lists the serial devices present";

std::string Quoted(const std::string& name) {
  return "'" + name + "'";
}

// How a COM name came to its device, and how to point it elsewhere.
std::string ComHint(const ResolvedPort& r) {
  // For example, comNumber 3 gives "COM3", and an environment source then names CORVANE_COM3.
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
    // No COM name led to the device, for example a path, so there is nothing to hint.
    default:
      return {};
  }
}

// What corvane-cli adds to a failure's words: where to look for the
// devices present, and how the COM name came to the device.
std::string Advice(const OpenFailure& f) {
  switch (f.cause) {
    case OpenFailureCause::Permission:
      // Only the log-in-again case gets the newgrp hint, which applies the group in this shell
      // alone; other permission cases add nothing.
      if (f.permission != PermissionCase::LogInAgain) return {};
      return " (or run 'newgrp " + f.facts.status.groupName + "' in this shell)";
    case OpenFailureCause::Missing:
    case OpenFailureCause::NoUart:
    case OpenFailureCause::PtyMultiplexer:
      return std::string("; ") + kSeePorts + ComHint(f.resolved);
    // No ComHint here: the device opened, so how the name reached it does not matter.
    case OpenFailureCause::NotAnswering:
      return std::string("; ") + kSeePorts;
    case OpenFailureCause::CurrentTerminal:
    case OpenFailureCause::OwnTerminal:
      return std::string(kDash) + "name the converter's serial device; " + kSeePorts +
             ComHint(f.resolved);
    default:
      return {};
  }
}

}  // namespace

std::string DescribeOpenFailure(const OpenFailure& f) {
  const OpenFailureWords words = OpenFailureSaid(f, {f.device, "corvane-cli"});
  std::string text = EnglishText(words.finding) + Advice(f);
  // The ModemManager note always comes after the advice.
  if (!words.modemManager.Empty()) text += "; " + EnglishText(words.modemManager);
  return text;
}

std::string DescribeOpenFailure(const SerialError& error, const DeviceFacts& facts,
                                const ResolvedPort& resolved) {
  // Classifies first, so both overloads give the same text for the same failure.
  return DescribeOpenFailure(ClassifyOpenFailure(error, facts, resolved));
}

std::string DescribeAccess(const DeviceFacts& facts) {
  const DeviceStatus& s = facts.status;
  // Each of the first three checks is a whole answer on its own; access is judged only for an
  // existing character device with a UART.
  if (!s.exists) return "missing";
  if (facts.uartMissing) return "no UART behind it";
  if (!s.isCharDevice) return "not a device";
  std::string text;
  if (s.accessible) {
    text = "you may open it";
  } else if (GroupGivesAccess(s)) {
    // In the group now but still refused; in the account but not this session, so log in again;
    // otherwise join it.
    text = s.inGroupNow ? "no access although you are in group " + Quoted(s.groupName)
           : s.inGroupAccount
               ? "no access until you log in again (group " + Quoted(s.groupName) + ")"
               : "no access: join group " + Quoted(s.groupName);
  } else {
    text = "no access: " + FormatOwnership(s);
  }
  // Holders are added to whatever access text was chosen, including "you may open it".
  if (!facts.holders.empty())
    text += ", in use (" + EnglishText(HolderListText(facts.holders)) + ")";
  return text;
}

std::string DescribeModemManagerProbes(const std::vector<ModemManagerProbe>& probes) {
  // Empty when there are no probes, so callers can print the result as it is.
  if (probes.empty()) return {};
  // The PID comes from the first probe only.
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
