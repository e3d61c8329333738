// Times the read and the write exchange against torvik-sim over a real
// pseudo-terminal and prints, per exchange, the median time and its ratio to
// the wire-time limit: the request and reply bytes at 10 bits per byte on
// the model's link speed. Run with and without the simulator's wire-time
// emulation; the figures are printed, never asserted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "configframe.h"
#include "configprotocol.h"
#include "serialcomm.h"
#include "simprocess.h"

namespace {

using namespace corvane;
using Clock = std::chrono::steady_clock;

double MedianMs(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

struct Row {
  const char* model;
  std::uint32_t speed;
  bool wire;
  const char* exchange;
  double medianMs;
  double limitMs;     // request and reply at 10 bits per byte
  double emulatedMs;  // the part the simulator paces: its reply
};

bool Measure(std::int32_t deviceType, bool wire, int repeats, std::vector<Row>& rows) {
  const char* model = deviceType == 0 ? "A" : "B";
  const std::uint32_t speed = LinkSpeedForDevice(deviceType);
  std::vector<std::string> args{"--model", model};
  if (wire) args.push_back("--wire");
  test::SimProcess sim;
  if (!sim.Start(args)) {
    std::fprintf(stderr, "torvik-sim did not start: %s\n", sim.Error().c_str());
    return false;
  }
  CSerialComm port;
  SerialError error;
  if (!port.Open(sim.PtyPath(), speed, 8, 0, 0, &error)) {
    std::fprintf(stderr, "cannot open %s: %s\n", sim.PtyPath().c_str(), error.what());
    return false;
  }
  ConverterConfig config = FactoryConfig(Build::English);
  ConfigProtocol protocol(port, config);

  auto time = [&](auto&& exchange, const char* name, std::size_t wireBytes,
                  std::size_t replyBytes) {
    std::vector<double> samples;
    for (int i = 0; i < repeats; ++i) {
      const auto start = Clock::now();
      if (!exchange()) {
        std::fprintf(stderr, "%s exchange failed\n", name);
        return false;
      }
      samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    auto wireMs = [&](std::size_t bytes) { return 1000.0 * static_cast<double>(bytes * 10) / speed; };
    rows.push_back({model, speed, wire, name, MedianMs(samples), wireMs(wireBytes),
                    wire ? wireMs(replyBytes) : 0.0});
    return true;
  };
  return time([&] { return protocol.ReadConfig(); }, "read", kReadRequestSize + kParameterFrameSize,
              kParameterFrameSize) &&
         time([&] { return protocol.WriteConfig(); }, "write", kParameterFrameSize + kAckSize,
              kAckSize);
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  std::vector<Row> rows;
  for (std::int32_t device : {0, 1})
    for (bool wire : {false, true})
      if (!Measure(device, wire, repeats, rows)) return 1;

  std::printf("Exchanges against torvik-sim over a pseudo-terminal, median of %d\n\n", repeats);
  std::printf(
      "| model | link bit/s | wire emulation | exchange | median ms | wire-time limit ms | ratio "
      "| emulated wire ms | overhead ms |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (const Row& r : rows)
    std::printf("| TORVIK-%s | %u | %s | %s | %.2f | %.2f | %.2f | %.2f | %.2f |\n", r.model,
                r.speed, r.wire ? "on" : "off", r.exchange, r.medianMs, r.limitMs,
                r.medianMs / r.limitMs, r.emulatedMs, r.medianMs - r.emulatedMs);
  std::printf(
      "\nThe wire-time limit counts request and reply; the simulator paces only what it sends,\n"
      "so the overhead is the median less the emulated part.\n");
  return 0;
}
