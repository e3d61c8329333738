// The converter's port on Windows: COM1 to COM256 as Windows numbers them,
// opened through CSerialComm. There is no port map, lock file or /proc
// here: Windows itself keeps a port to one program at a time.
#include <windows.h>

#include "portchannel.h"
#include "serialcomm.h"

namespace corvane {
namespace {

constexpr const char* kDash = " \u2014 ";

// What to do about the failures a user can act on.
std::string Advice(int osError) {
  switch (osError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return std::string(kDash) +
             "no such port (is the adapter plugged in?); Device Manager lists the ports under "
             "Ports (COM & LPT)";
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return std::string(kDash) + "another program has the port open; close it and try again";
    default:
      return {};
  }
}

// CORVANE_COMn points a COM name at a device on Linux; here it would be
// misleading to let it pass unremarked.
void WarnAboutLinuxVariable(std::ostream& warnings, const ResolvedPort& resolved) {
  if (!ComFromEnvironment(resolved.comNumber)) return;
  warnings << "corvane-cli: warning: " << ComEnvironmentVariable(resolved.comNumber)
           << " is set, but only Linux reads it; COM" << resolved.comNumber << " is Windows' own "
           << resolved.device << "\n";
}

}  // namespace

ResolvedPort ResolveCliPort(const std::string& port, const PortMapLookup&) {
  return ResolveWindowsPortName(port);
}

std::shared_ptr<HolderSurvey> ShareHolderSurvey() {
  return nullptr;
}

OpenedPort OpenCliPort(const CommandContext&, const PortAccess&, const std::string& port,
                       const ResolvedPort& resolved, std::uint32_t baudRate,
                       std::ostream& warnings) {
  if (resolved.source == PortSource::NoPort) {
    return {nullptr,
            port + ": names no port" + kDash + "the ports are COM1 to COM" +
                std::to_string(kLastWindowsCom) + " (or \\\\.\\COMn)",
            {}};
  }
  WarnAboutLinuxVariable(warnings, resolved);
  auto channel = std::make_unique<CSerialComm>();
  SerialError error;
  if (!channel->Open(resolved.device, baudRate, 8, NOPARITY, ONESTOPBIT, &error))
    return {nullptr, port + ": " + error.code().message() + Advice(error.OsError()), {}};
  return PortOpened(std::move(channel));
}

}  // namespace corvane
