// The converter's port on Linux: CSerialComm with a lock file, the stop
// signals, and the diagnosis of a port that cannot be opened.
#include "openfailure.h"
#include "portchannel.h"
#include "portdiagnostics.h"
#include "serialcomm.h"
#include "stopsignals.h"

namespace corvane {
namespace {

// The channel and the stop signals it listens to. The channel goes first,
// closing the port and removing its lock file, and only then are the
// signals let through again.
class LinuxPortChannel : public ByteChannel {
 public:
  explicit LinuxPortChannel(const CommandContext& c) {
    m_channel.SetPortMap(c.PortLookup());
    m_channel.SetStopFd(m_stop.Fd());
    m_channel.SetLockDirectory(c.environment.lockDirectory);
  }

  bool Open(const std::string& port, std::uint32_t baudRate, SerialError& error) {
    return m_channel.Open(port, baudRate, 8, 0, 0, &error);
  }

  std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
    return m_channel.Read(buffer, timeout);
  }
  void Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override {
    m_channel.Write(bytes, timeout);
  }

 private:
  const StopSignals m_stop;
  CSerialComm m_channel;
};

}  // namespace

ResolvedPort ResolveCliPort(const CommandContext& c, const std::string& port) {
  return ResolvePortName(port, c.PortLookup());
}

OpenedPort OpenCliPort(const CommandContext& c, const std::string& port,
                       const ResolvedPort& resolved, std::uint32_t baudRate) {
  auto channel = std::make_unique<LinuxPortChannel>(c);
  SerialError error;
  if (!channel->Open(port, baudRate, error)) {
    return {nullptr,
            DescribeOpenFailure(DiagnoseOpenFailure(error, resolved, c.environment.deviceRoots))};
  }
  return {std::move(channel), {}};
}

}  // namespace corvane
