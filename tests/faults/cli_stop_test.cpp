// corvane-cli stopped at random moments of its exchanges with converters
// that answer late, as a technician's Ctrl-C, a closed terminal or a
// desktop's SIGTERM stops it. Whatever the moment, no request reaches a
// converter after the stop, and every port is given back: no lock file, no
// exclusive mark, the line settings it was found with.
//
// The program is frozen (SIGSTOP) at the random moment and the simulators
// left to take in what it sent until then; the stop signal is sent only
// once they are quiet, and the program let go on. So a request the program
// had sent before the stop cannot show in a trace after it, and every
// request traced after the stop is one the program sent after it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "backgroundprocess.h"
#include "portlock.h"
#include "portstate.h"
#include "simprocess.h"
#include "tempdir.h"
#include "waituntil.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A process's state letter from /proc/PID/stat ('S' asleep, 'T' stopped);
// 0 when it has gone.
char ProcessState(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return 0;
  return text[close + 2];
}

constexpr const char* kRequest = "rx F7 F8";
constexpr const char* kPatch = "[CORVANE]\nTranSpace=5\nCanID=00 00 01 23\n";
constexpr const char* kWholeRecord =
    "[CORVANE]\nCanBaudrate=3\nSerialBaudrate=7\nTranSpace=5\nCanID=00 00 04 56\n";

// What one run needs to build the command line.
struct RunSetting {
  const TempDir& dir;
  std::vector<std::string> ports;  // the simulators' terminals
};

struct StopCase {
  const char* name;
  std::vector<std::string> simArgs;  // for each simulator
  int converters;
  std::function<std::vector<std::string>(const RunSetting&)> arguments;
  bool commission;  // converters are plugged in (linked into --watch) once it waits
  std::chrono::milliseconds latest;  // the stop comes within this much of the start
  int runs;
};

std::ostream& operator<<(std::ostream& os, const StopCase& c) {
  return os << c.name;
}

// More runs for a longer hunt: CORVANE_STOP_RUNS=10 runs each case ten
// times as often.
int RunsOf(const StopCase& c) {
  const char* factor = std::getenv("CORVANE_STOP_RUNS");
  const int times = factor != nullptr ? std::max(1, std::atoi(factor)) : 1;
  return c.runs * times;
}

class CliStopTest : public testing::TestWithParam<StopCase> {
 protected:
  // Waits until every simulator sleeps and its count of requests has stood
  // still over three looks: what the program sent has been taken in.
  bool SimulatorsQuiet() const {
    std::vector<int> last;
    int steady = 0;
    return WaitUntil(
        [&] {
          std::vector<int> now;
          bool asleep = true;
          for (const auto& sim : m_sims) {
            now.push_back(CountInTrace(sim->Stderr(), kRequest));
            asleep = asleep && ProcessState(sim->Pid()) == 'S';
          }
          steady = asleep && now == last ? steady + 1 : 0;
          last = now;
          return steady >= 3;
        },
        10s);
  }

  std::vector<std::unique_ptr<SimProcess>> m_sims;
};

TEST_P(CliStopTest, NoRequestAfterTheStopAndThePortsGivenBack) {
  const StopCase& c = GetParam();
  const bool locks = ::access(kLockDirectory, W_OK) == 0;
  std::mt19937 random(testing::UnitTest::GetInstance()->random_seed());
  std::uniform_int_distribution<long long> moment(0, c.latest.count());
  const std::vector<int> signals{SIGTERM, SIGINT, SIGHUP};
  int stoppedDuringAnExchange = 0;

  for (int run = 0; run < RunsOf(c); ++run) {
    const int signal = signals[static_cast<std::size_t>(run) % signals.size()];
    const long long after = moment(random);
    SCOPED_TRACE("run " + std::to_string(run) + ": " + strsignal(signal) + " after " +
                 std::to_string(after) + " ms");
    m_sims.clear();
    TempDir dir;
    RunSetting setting{dir, {}};
    std::vector<termios> found;
    for (int n = 0; n < c.converters; ++n) {
      std::vector<std::string> args = c.simArgs;
      args.insert(args.end(), {"--trace", "--trace-monotonic"});
      m_sims.push_back(std::make_unique<SimProcess>());
      ASSERT_TRUE(m_sims.back()->Start(args, true)) << m_sims.back()->Error();
      setting.ports.push_back(m_sims.back()->PtyPath());
      const std::optional<termios> line = LineSettingsOf(setting.ports.back());
      ASSERT_TRUE(line);
      found.push_back(*line);
    }

    BackgroundProcess cli;
    std::vector<std::string> argv{CORVANE_CLI_PATH};
    for (std::string& argument : c.arguments(setting)) argv.push_back(std::move(argument));
    ASSERT_TRUE(cli.Start(argv, {"XDG_CONFIG_HOME=" + (dir / "config")})) << cli.Error();
    if (c.commission) {
      ASSERT_TRUE(WaitUntil(
          [&] { return cli.Output().find("waiting for converters") != std::string::npos; }, 10s))
          << cli.Output();
      for (int n = 0; n < c.converters; ++n)
        dir.Link("watched/line-" + std::to_string(n), setting.ports[n]);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(after));  // the random moment

    cli.Signal(SIGSTOP);
    const bool frozen = WaitUntil(
        [&] { return ProcessState(cli.Pid()) == 'T' || cli.WaitForExit(0ms).has_value(); }, 10s);
    ASSERT_TRUE(frozen);
    if (cli.WaitForExit(0ms)) continue;  // done before the moment came
    ASSERT_TRUE(SimulatorsQuiet());
    int requestsBefore = 0;
    for (const auto& sim : m_sims) requestsBefore += CountInTrace(sim->Stderr(), kRequest);
    const long long stoppedAt = MonotonicMs();
    cli.Signal(signal);
    cli.Signal(SIGCONT);

    const std::optional<int> status = cli.WaitForExit(10s);
    ASSERT_TRUE(status) << "still running after the stop\n" << cli.Output();
    if (c.commission) {
      // Its normal way to end: the summary, and 1 for a converter stopped.
      EXPECT_TRUE(*status == 0 || *status == 1) << *status << "\n" << cli.Output();
    } else {
      EXPECT_EQ(*status, 128 + signal) << cli.Output();
    }
    ASSERT_TRUE(SimulatorsQuiet());
    for (std::size_t n = 0; n < m_sims.size(); ++n) {
      const std::string trace = m_sims[n]->Stderr();
      for (const TraceLine& line : ParseTrace(trace)) {
        EXPECT_FALSE(line.text.starts_with(kRequest) && line.ms > stoppedAt)
            << "a request after the stop at " << stoppedAt << " ms: [" << line.ms << " ms] "
            << line.text << "\n"
            << cli.Output();
      }
      const std::string& port = setting.ports[n];
      if (locks) EXPECT_FALSE(fs::exists(LockPathOf(port))) << port;
      EXPECT_FALSE(ExclusiveFlag(port)) << port;
      const std::optional<termios> line = LineSettingsOf(port);
      ASSERT_TRUE(line);
      EXPECT_TRUE(SameLineSettings(*line, found[n])) << port << " not given back as it was found";
    }
    if (requestsBefore > 0) ++stoppedDuringAnExchange;
  }
  // The moments are spread so that most stops come during an exchange.
  std::cout << c.name << ": " << stoppedDuringAnExchange << " of " << RunsOf(c)
            << " runs stopped after a request had gone out\n";
  EXPECT_GE(stoppedDuringAnExchange, RunsOf(c) / 3);
}

std::vector<std::string> WithPorts(std::vector<std::string> args, const RunSetting& s) {
  for (const std::string& port : s.ports) args.insert(args.end(), {"--port", port});
  return args;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliStopTest,
    testing::Values(
        // Acknowledged 0.7 s late: the first attempt times out, the second
        // takes it.
        StopCase{"Write",
                 {"--delay", "700"},
                 1,
                 [](const RunSetting& s) {
                   return WithPorts(
                       {"write", s.dir.Write("whole.ini", kWholeRecord), "--base", "factory"}, s);
                 },
                 false,
                 1000ms,
                 30},
        // Answered 1.1 s late: two read requests.
        StopCase{"Read",
                 {"--delay", "1100"},
                 1,
                 [](const RunSetting& s) { return WithPorts({"read"}, s); },
                 false,
                 1400ms,
                 15},
        // A patch read first, written, and read back: three exchanges on
        // the open port.
        StopCase{"PatchWriteVerified",
                 {"--delay", "300"},
                 1,
                 [](const RunSetting& s) {
                   return WithPorts({"write", s.dir.Write("patch.ini", kPatch), "--verify"}, s);
                 },
                 false,
                 1100ms,
                 15},
        StopCase{"Probe",
                 {"--delay", "700"},
                 1,
                 [](const RunSetting& s) { return WithPorts({"probe"}, s); },
                 false,
                 1000ms,
                 10},
        StopCase{"BatchRead",
                 {"--delay", "1100"},
                 2,
                 [](const RunSetting& s) { return WithPorts({"read"}, s); },
                 false,
                 1400ms,
                 10},
        StopCase{"Commission",
                 {"--delay", "300"},
                 1,
                 [](const RunSetting& s) {
                   fs::create_directories(s.dir / "watched");
                   return std::vector<std::string>{"commission", s.dir.Write("line3.ini", kPatch),
                                                   "--watch",    s.dir / "watched",
                                                   "--report",   s.dir / "line3.csv"};
                 },
                 true,
                 1100ms,
                 10}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::test
