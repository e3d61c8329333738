#include "commissionjob.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "configframe.h"
#include "configprotocol.h"
#include "fdwait.h"
#include "portdiscovery.h"
#include "printabletext.h"
#include "serialcomm.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Between two tries at something that is not ready yet.
constexpr std::chrono::milliseconds kRetryGap = 50ms;

// Passes everything on and keeps what arrived since the last request, so
// that the block a read reply carried is known as the converter sent it,
// not as the record re-encodes it.
class RecordingChannel : public ByteChannel {
 public:
  explicit RecordingChannel(ByteChannel& inner) : m_inner(inner) {}

  std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
    const std::size_t count = m_inner.Read(buffer, timeout);
    m_received.insert(m_received.end(), buffer.begin(), buffer.begin() + count);
    return count;
  }
  void Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override {
    m_received.clear();
    m_inner.Write(bytes, timeout);
  }
  std::size_t DiscardInput() override { return m_inner.DiscardInput(); }
  bool Stopping() const override { return m_inner.Stopping(); }

  // The block of the read reply that came after the last request.
  std::optional<ParameterBlock> ReplyBlock() const {
    if (m_received.size() < kParameterFrameSize) return std::nullopt;
    ParameterBlock block{};
    std::copy_n(m_received.begin() + 4, block.size(), block.begin());
    return block;
  }

 private:
  ByteChannel& m_inner;
  std::vector<std::uint8_t> m_received;
};

// Waits until `done` holds, the deadline passes or the program stops,
// looking again every kRetryGap. True when `done` came true.
template <typename Done>
bool WaitFor(Done done, Clock::time_point deadline, int stopFd) {
  for (;;) {
    if (done()) return true;
    const auto now = Clock::now();
    if (now >= deadline || FdReadable(stopFd)) return false;
    WaitForFd(-1, 0, std::min(deadline, now + kRetryGap), stopFd);
  }
}

bool Transient(int osError) {
  return osError == EACCES || osError == EPERM || osError == EBUSY;
}

// The kernel's name of the tty ("ttyUSB0"), or failing that the name the
// device was found under (a folder of links to other terminals).
std::string TtyName(const std::string& device) {
  std::error_code ec;
  const std::string real = fs::canonical(device, ec).filename().string();
  return !ec && IsUsbSerialName(real) ? real : fs::path(device).filename().string();
}

}  // namespace

std::string CommissionResult::Name() const {
  // Device names come from whoever made the device or the link (a USB
  // string, a folder being watched): shown, never obeyed, by a terminal.
  const std::string name = PrintableText(fs::path(device).filename().string());
  if (byId.empty()) return name;
  return name + " (" + PrintableText(fs::path(byId).filename().string()) + ")";
}

CommissionResult CommissionConverter(const CommissionSetup& setup, const std::string& device,
                                     Clock::time_point appeared) {
  const DeviceRoots& roots = setup.roots;
  const Clock::time_point settled = appeared + kSettleLimit;
  CommissionResult result;
  result.device = device;
  const auto finish = [&](bool ok, std::string text) {
    result.ok = ok;
    result.result = std::move(text);
    result.duration =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - appeared);
    return result;
  };

  // udev writes its record once the links, group and mode are in place.
  if (setup.waitForUdev) {
    WaitFor(
        [&] {
          const auto record = UdevRecordPath(device, roots);
          std::error_code ec;
          return record && fs::exists(*record, ec);
        },
        settled, setup.stopFd);
  }
  result.byId = FindStableName(device, roots).value_or("");
  result.usb = FindUsbIdentity(TtyName(device), roots);
  const std::string label = result.Name() + ": ";

  CSerialComm channel;
  channel.SetStopFd(setup.stopFd);
  channel.SetLockDirectory(setup.lockDirectory);
  channel.SetHolderSurvey(setup.holders);
  SerialError error;
  const bool opened = WaitFor(
      [&] {
        return channel.Open(device, LinkSpeedForDevice(setup.model), 8, 0, 0, &error) ||
               !Transient(error.OsError());
      },
      settled, setup.stopFd);
  if (!channel.IsOpen()) {
    std::error_code ec;
    if (opened && !fs::exists(device, ec)) return finish(false, "unplugged before it was opened");
    if (!opened && FdReadable(setup.stopFd)) return finish(false, "stopped before it was opened");
    const ResolvedPort port{device, PortSource::Path, 0};
    const OpenFailure failure = DiagnoseOpenFailure(error, port, roots);
    return finish(
        false, "Invalid serial port! " + (setup.openFailureWords ? setup.openFailureWords(failure)
                                                                 : std::string(error.what())));
  }

  RecordingChannel recording(channel);
  ConverterConfig config;
  ConfigProtocol protocol(recording, config);
  // Why an exchange failed: the user stopped it, the adapter went, or the
  // converter did not answer.
  const auto failed = [&](const char* phase) {
    std::error_code ec;
    if (FdReadable(setup.stopFd)) return finish(false, std::string("stopped during ") + phase);
    if (channel.DeviceGone() || !fs::exists(device, ec))
      return finish(false, std::string("unplugged during ") + phase);
    return finish(false, std::string("Communication Error! during ") + phase);
  };

  if (!protocol.ReadConfig()) return failed("read");
  result.before = recording.ReplyBlock();
  ConverterConfig target;
  std::string refusal;
  if (!setup.target || !setup.target(config, target, label, refusal))
    return finish(false, "nothing written: " + refusal);
  config = target;
  if (!protocol.WriteConfig()) return failed("write");
  // Read back and compared field by field, as write --verify does.
  const ConverterConfig written = config;
  if (!protocol.ReadConfig()) return failed("verify");
  result.after = recording.ReplyBlock();
  result.differences = CarriedFieldDifferences(written, config);
  if (!result.differences.empty())
    return finish(false, "verify failed: " + DescribeDifferenceCount(result.differences.size()));
  return finish(true, "written and verified");
}

}  // namespace corvane
