// The converter's port on Linux: CSerialComm with its lock file, and the
// diagnosis of a port that cannot be opened.
#include "openfailure.h"
#include "portchannel.h"
#include "portdiagnostics.h"
#include "serialcomm.h"

namespace corvane {

ResolvedPort ResolveCliPort(const std::string& port, const PortMapLookup& lookup) {
  return ResolvePortName(port, lookup);
}

OpenedPort OpenCliPort(const CommandContext& c, const PortAccess& access, const std::string& port,
                       const ResolvedPort& resolved, std::uint32_t baudRate, std::ostream&) {
  auto channel = std::make_unique<CSerialComm>();
  channel->SetPortMap(access.lookup);
  channel->SetStopFd(access.stopFd);
  channel->SetLockDirectory(c.environment.lockDirectory);
  SerialError error;
  if (!channel->Open(port, baudRate, 8, 0, 0, &error)) {
    return {nullptr,
            DescribeOpenFailure(DiagnoseOpenFailure(error, resolved, c.environment.deviceRoots)),
            {}};
  }
  CSerialComm& serial = *channel;
  const std::string device = serial.DevicePath();
  return {std::move(channel), {}, [&serial, device] { return CloseReporting(serial, device); }};
}

}  // namespace corvane
