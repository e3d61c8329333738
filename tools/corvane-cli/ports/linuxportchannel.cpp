// The converter's port on Linux: CSerialComm with its lock file, and the
// diagnosis of a port that cannot be opened.
#include "holdersurvey.h"
#include "openfailure.h"
#include "portchannel.h"
#include "portdiagnostics.h"
#include "serialcomm.h"

namespace corvane {

ResolvedPort ResolveCliPort(const std::string& port, const PortMapLookup& lookup) {
  return ResolvePortName(port, lookup);
}

std::shared_ptr<HolderSurvey> ShareHolderSurvey() {
  return std::make_shared<HolderSurvey>();
}

OpenedPort OpenCliPort(const CommandContext& c, const PortAccess& access, const std::string& port,
                       const ResolvedPort& resolved, std::uint32_t baudRate, std::ostream&) {
  auto channel = std::make_unique<CSerialComm>();
  channel->SetPortMap(access.lookup);
  channel->SetStopFd(access.stopFd);
  channel->SetLockDirectory(c.environment.lockDirectory);
  channel->SetHolderSurvey(access.holders.get());
  SerialError error;
  if (!channel->Open(port, baudRate, 8, 0, 0, &error)) {
    return {nullptr,
            DescribeOpenFailure(DiagnoseOpenFailure(error, resolved, c.environment.deviceRoots)),
            {}};
  }
  return PortOpened(std::move(channel));
}

}  // namespace corvane
