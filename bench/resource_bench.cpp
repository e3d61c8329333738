// Prints what the programs cost: start-up of each window build to its first
// shown window and its peak memory (the programs run as child processes on
// the offscreen platform, many times each), the CPU time that waiting for a
// silent converter costs the window and corvane-cli, and the exchange
// overhead against the wire-time limit with the simulator's wire emulation
// (taken from exchange_bench). The figures are printed, never asserted.
//
//   resource_bench [start-up runs, default 30] [exchange repeats, default 20]
#include <sys/resource.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "childprocess.h"
#include "corvanesheet.h"
#include "devicebar.h"
#include "messageboxes.h"
#include "processcpu.h"
#include "profilestore.h"
#include "simprocess.h"

namespace {

using namespace corvane;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Spread {
  double median, min, max;
};

Spread SpreadOf(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return {samples[samples.size() / 2], samples.front(), samples.back()};
}

using test::ChildRun;
using test::ProcessCpuMs;
using test::RunChild;

struct StartupRow {
  const char* program;
  Spread shownMs;
  Spread cpuMs;
  Spread maxRssMb;
};

bool MeasureStartup(const char* name, const char* path, int runs, std::vector<StartupRow>& rows) {
  QTemporaryDir home;
  const std::string config = home.filePath(QStringLiteral("config")).toStdString();
  const std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "CORVANE_EXIT_AFTER_SHOW=1",
                                     "XDG_CONFIG_HOME=" + config,
                                     "XDG_RUNTIME_DIR=" + home.path().toStdString()};
  std::vector<double> shown, cpu, rss;
  for (int i = 0; i < runs; ++i) {
    const ChildRun r = RunChild({path}, env, std::chrono::seconds(30), "shown");
    if (!r.markerMs || r.status != 0) {
      std::fprintf(stderr, "%s: no window shown (status %d)\n", name, r.status);
      return false;
    }
    shown.push_back(*r.markerMs);
    cpu.push_back(r.cpuMs);
    rss.push_back(static_cast<double>(r.maxRssKb) / 1024.0);
  }
  rows.push_back({name, SpreadOf(shown), SpreadOf(cpu), SpreadOf(rss)});
  return true;
}

class SilentBoxes final : public MessageBoxes {
 public:
  std::vector<QString> texts;

 protected:
  void Present(const QString&, const QString& text, MessageIcon, QWidget*) override {
    texts.push_back(text);
  }
  Answer PresentQuestion(const Question& question, QWidget*) override {
    texts.push_back(question.text);
    return Answer::Discard;
  }
};

struct WaitRow {
  const char* who;
  double wallMs;
  double cpuMs;
};

// The window's Read against a converter that never answers, in this
// process: four read time-outs of waiting on the worker thread while the
// window's event loop runs.
bool MeasureWindowWait(std::vector<WaitRow>& rows) {
  test::SimProcess sim;
  if (!sim.Start({"--silent"})) {
    std::fprintf(stderr, "torvik-sim did not start: %s\n", sim.Error().c_str());
    return false;
  }
  qputenv("CORVANE_COM1", QByteArray::fromStdString(sim.PtyPath()));
  QTemporaryDir home;
  ProfileStore profile(home.filePath(QStringLiteral("CORVANE/CORVANE.conf")));
  SilentBoxes boxes;
  CCORVANESheet sheet(Build::English, boxes, profile);
  sheet.show();
  if (!QTest::qWaitForWindowExposed(&sheet)) return false;
  QTest::mouseClick(&sheet.DeviceBar().ConnectButton(), Qt::LeftButton);
  if (!sheet.Port().IsOpen()) {
    std::fprintf(stderr, "the window did not connect to %s\n", sim.PtyPath().c_str());
    return false;
  }
  const double cpuBefore = ProcessCpuMs();
  const auto start = Clock::now();
  QTest::mouseClick(&sheet.ReadButton(), Qt::LeftButton);
  rows.push_back(
      {"corvane (window, worker thread)", Ms(Clock::now() - start), ProcessCpuMs() - cpuBefore});
  qunsetenv("CORVANE_COM1");
  return boxes.texts.size() == 1;
}

// corvane-cli's read against a converter that never answers, as a child
// process: its whole CPU time from wait4.
bool MeasureCliWait(const char* cliPath, std::vector<WaitRow>& rows) {
  test::SimProcess sim;
  if (!sim.Start({"--silent"})) return false;
  const ChildRun r =
      RunChild({cliPath, "read", "--port", sim.PtyPath()}, {}, std::chrono::seconds(30));
  if (r.status != 1) {
    std::fprintf(stderr, "corvane-cli read ended with status %d\n", r.status);
    return false;
  }
  rows.push_back({"corvane-cli read (whole process)", r.wallMs, r.cpuMs});
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The in-process window keeps its per-user files out of the user's own.
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", runtime.filePath(QStringLiteral("config")).toLocal8Bit());

  std::vector<StartupRow> startup;
  if (!MeasureStartup("corvane", CORVANE_PATH, runs, startup) ||
      !MeasureStartup("corvane-zh", CORVANE_ZH_PATH, runs, startup))
    return 1;

  QApplication app(argc, argv);
  std::vector<WaitRow> waits;
  if (!MeasureWindowWait(waits) || !MeasureCliWait(CORVANE_CLI_PATH, waits)) return 1;

  const ChildRun exchanges =
      RunChild({EXCHANGE_BENCH_PATH, std::to_string(repeats)}, {}, std::chrono::minutes(5));
  if (exchanges.status != 0) {
    std::fprintf(stderr, "exchange_bench failed (status %d)\n", exchanges.status);
    return 1;
  }

  std::printf("Start-up to the first shown window, offscreen platform, first start (no\n");
  std::printf("profile), %d runs each: median (min to max)\n\n", runs);
  std::printf("| program | to first shown window ms | CPU ms | peak memory (ru_maxrss) MiB |\n");
  std::printf("|---|---|---|---|\n");
  for (const StartupRow& r : startup)
    std::printf("| %s | %.1f (%.1f to %.1f) | %.1f (%.1f to %.1f) | %.1f (%.1f to %.1f) |\n",
                r.program, r.shownMs.median, r.shownMs.min, r.shownMs.max, r.cpuMs.median,
                r.cpuMs.min, r.cpuMs.max, r.maxRssMb.median, r.maxRssMb.min, r.maxRssMb.max);

  std::printf("\nA Read while the converter stays silent (4 attempts of 1000 ms)\n\n");
  std::printf("| program | wall ms | CPU ms | CPU share |\n");
  std::printf("|---|---|---|---|\n");
  for (const WaitRow& w : waits)
    std::printf("| %s | %.0f | %.1f | %.2f %% |\n", w.who, w.wallMs, w.cpuMs,
                100.0 * w.cpuMs / w.wallMs);

  std::printf("\nExchange overhead with the simulator's wire emulation (exchange_bench %d)\n\n",
              repeats);
  std::size_t at = 0;
  for (std::size_t end; (end = exchanges.out.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = exchanges.out.substr(at, end - at);
    if (line.rfind("| model", 0) == 0 || line.rfind("|---", 0) == 0 ||
        line.find("| on |") != std::string::npos)
      std::printf("%s\n", line.c_str());
  }
  return 0;
}
