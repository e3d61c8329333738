// Times the read and the write exchange and prints, per exchange, the median
// time and its ratio to the wire-time limit: the request and reply bytes at
// 10 bits per byte on the model's link speed. The figures are printed, never
// asserted.
//
//   exchange_bench [REPEATS]
//       against torvik-sim over a real pseudo-terminal, both models, with
//       and without the simulator's wire-time emulation
//   exchange_bench --port DEVICE --model A|B [REPEATS]
//       against the converter (or simulator) behind DEVICE, for instance a
//       UART: the same exchanges through that device's driver
//
// The Windows build (exchange_bench.exe, on the Win32 channel) has the
// second form only, with COMn or \\.\COMn as DEVICE; the Wine tests run
// it against torvik-sim.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "configframe.h"
#include "configprotocol.h"
#include "serialcomm.h"
#ifdef _WIN32
#include "portname.h"
#else
#include "simprocess.h"
#endif

namespace {

using namespace corvane;
using Clock = std::chrono::steady_clock;

struct Spread {
  double median;
  double min;
  double max;
};

Spread SpreadOf(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return {samples[samples.size() / 2], samples.front(), samples.back()};
}

double WireMs(std::size_t bytes, std::uint32_t speed) {
  return 1000.0 * static_cast<double>(bytes * 10) / speed;
}

struct Row {
  std::string model;
  std::string link;  // "pty" or the device
  std::uint32_t speed;
  bool wire;
  const char* exchange;
  Spread ms;
  double limitMs;     // request and reply at 10 bits per byte
  double emulatedMs;  // the part the simulator paces: its reply
};

// Runs each exchange `repeats` times on the open `port` and adds a row for
// each; false (said on standard error) when an exchange fails.
bool TimeExchanges(CSerialComm& port, std::int32_t deviceType, const std::string& link, bool wire,
                   int repeats, std::vector<Row>& rows) {
  const std::string model = deviceType == 0 ? "A" : "B";
  const std::uint32_t speed = LinkSpeedForDevice(deviceType);
  ConverterConfig config = FactoryConfig(Build::English);
  ConfigProtocol protocol(port, config);

  auto time = [&](const std::function<bool()>& exchange, const char* name, std::size_t wireBytes,
                  std::size_t replyBytes) {
    std::vector<double> samples;
    for (int i = 0; i < repeats; ++i) {
      const auto start = Clock::now();
      if (!exchange()) {
        std::fprintf(stderr, "%s exchange %d of %d on %s failed\n", name, i + 1, repeats,
                     link.c_str());
        return false;
      }
      samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    rows.push_back({model, link, speed, wire, name, SpreadOf(samples), WireMs(wireBytes, speed),
                    wire ? WireMs(replyBytes, speed) : 0.0});
    return true;
  };
  return time([&] { return protocol.ReadConfig(); }, "read", kReadRequestSize + kParameterFrameSize,
              kParameterFrameSize) &&
         time([&] { return protocol.WriteConfig(); }, "write", kParameterFrameSize + kAckSize,
              kAckSize);
}

bool OpenLink(CSerialComm& port, const std::string& device, std::int32_t deviceType) {
  SerialError error;
#ifdef _WIN32
  const ResolvedPort resolved = ResolveWindowsPortName(device);
  const std::string path = resolved.device.empty() ? device : resolved.device;
#else
  const std::string& path = device;
#endif
  if (port.Open(path, LinkSpeedForDevice(deviceType), 8, 0, 0, &error)) return true;
  std::fprintf(stderr, "cannot open %s: %s\n", device.c_str(), error.what());
  return false;
}

#ifndef _WIN32
bool MeasureSimulator(std::int32_t deviceType, bool wire, int repeats, std::vector<Row>& rows) {
  std::vector<std::string> args{"--model", deviceType == 0 ? "A" : "B"};
  if (wire) args.push_back("--wire");
  test::SimProcess sim;
  if (!sim.Start(args)) {
    std::fprintf(stderr, "torvik-sim did not start: %s\n", sim.Error().c_str());
    return false;
  }
  CSerialComm port;
  return OpenLink(port, sim.PtyPath(), deviceType) &&
         TimeExchanges(port, deviceType, "pty", wire, repeats, rows);
}

int BenchSimulators(int repeats) {
  std::vector<Row> rows;
  for (std::int32_t device : {0, 1})
    for (bool wire : {false, true})
      if (!MeasureSimulator(device, wire, repeats, rows)) return 1;

  std::printf("Exchanges against torvik-sim over a pseudo-terminal, median of %d\n\n", repeats);
  std::printf(
      "| model | link bit/s | wire emulation | exchange | median ms | wire-time limit ms | ratio "
      "| emulated wire ms | overhead ms |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (const Row& r : rows)
    std::printf("| TORVIK-%s | %u | %s | %s | %.2f | %.2f | %.2f | %.2f | %.2f |\n",
                r.model.c_str(), r.speed, r.wire ? "on" : "off", r.exchange, r.ms.median, r.limitMs,
                r.ms.median / r.limitMs, r.emulatedMs, r.ms.median - r.emulatedMs);
  std::printf(
      "\nThe wire-time limit counts request and reply; the simulator paces only what it sends,\n"
      "so the overhead is the median less the emulated part.\n");
  return 0;
}
#endif

int BenchDevice(const std::string& device, std::int32_t deviceType, int repeats) {
  std::vector<Row> rows;
  CSerialComm port;
  if (!OpenLink(port, device, deviceType) ||
      !TimeExchanges(port, deviceType, device, false, repeats, rows))
    return 1;

  std::printf("Exchanges with the converter behind %s, median of %d\n\n", device.c_str(), repeats);
  std::printf(
      "| model | device | link bit/s | exchange | median ms | min ms | max ms | wire-time limit ms "
      "| ratio |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (const Row& r : rows)
    std::printf("| TORVIK-%s | %s | %u | %s | %.2f | %.2f | %.2f | %.2f | %.2f |\n",
                r.model.c_str(), r.link.c_str(), r.speed, r.exchange, r.ms.median, r.ms.min,
                r.ms.max, r.limitMs, r.ms.median / r.limitMs);
  return 0;
}

int Usage() {
  std::fprintf(stderr, "Usage: exchange_bench [--port DEVICE --model A|B] [REPEATS]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> device;
  std::int32_t deviceType = 0;
  int repeats = 50;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      device = argv[++i];
    } else if (arg == "--model" && i + 1 < argc) {
      const std::string model = argv[++i];
      if (model != "A" && model != "B") return Usage();
      deviceType = model == "A" ? 0 : 1;
    } else if (arg[0] != '-') {
      repeats = std::max(1, std::atoi(arg.c_str()));
    } else {
      return Usage();
    }
  }
#ifdef _WIN32
  return device ? BenchDevice(*device, deviceType, repeats) : Usage();
#else
  return device ? BenchDevice(*device, deviceType, repeats) : BenchSimulators(repeats);
#endif
}
