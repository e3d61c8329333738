// corvane-cli against a converter that misbehaves on the wire: it vanishes
// in the middle of a reply, floods the port, answers just too late, or
// leaves a stale acknowledgement before a read. Each run ends in its exit
// status and message within its time bound without spinning, prints no
// record for a failed read, and the next run on the same converter (or on
// a fresh one, after a vanishing) works.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli.h"
#include "childprocess.h"
#include "faultcost.h"
#include "simprocess.h"
#include "waituntil.h"

extern char** environ;

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

struct CliRun {
  int code;
  std::string out;
  std::string err;
  Cost cost;
};

CliRun RunCliOn(const std::vector<std::string>& args, const std::string& input = {}) {
  std::ostringstream out, err;
  std::istringstream in(input);
  int code = -1;
  const Cost cost = Measure([&] { code = RunCli(args, {out, err, in}); });
  return {code, out.str(), err.str(), cost};
}

// A patch; the writes take it over the factory values (--base factory), so
// that the write exchange alone meets the fault, with no read before it.
constexpr const char* kRecordToWrite =
    "[CORVANE]\nCanBaudrate=3\nSerialBaudrate=7\nTranSpace=5\nCanID=00 00 04 56\n";

struct CliFault {
  const char* name;
  std::vector<std::string> simArgs;
  std::vector<std::string> command;  // the port is added
  int exitCode;
  int requests;  // requests the converter saw, of the kind `frame` names
  const char* frame;
  std::chrono::milliseconds atLeast;
  std::chrono::milliseconds atMost;
};

std::ostream& operator<<(std::ostream& os, const CliFault& f) { return os << f.name; }

const char* const kRead = "rx F7 F8 03 01 AA A7";
const char* const kWrite = "rx F7 F8 01 1C";

class CliFaultTest : public testing::TestWithParam<CliFault> {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 8; ++n) unsetenv(("CORVANE_COM" + std::to_string(n)).c_str());
  }
};

TEST_P(CliFaultTest, EndsInItsStatusAndTheNextRunWorks) {
  const CliFault& f = GetParam();
  std::vector<std::string> simArgs = f.simArgs;
  simArgs.push_back("--trace");
  SimProcess sim;
  ASSERT_TRUE(sim.Start(simArgs, /*captureStderr=*/true)) << sim.Error();
  std::vector<std::string> args = f.command;
  args.insert(args.end(), {"--port", sim.PtyPath()});
  const bool writes = f.command[0] == "write";

  const CliRun r = RunCliOn(args, writes ? kRecordToWrite : "");

  EXPECT_EQ(r.code, f.exitCode) << r.err;
  EXPECT_GE(r.cost.wallMs, static_cast<double>(f.atLeast.count())) << r.cost;
  EXPECT_LE(r.cost.wallMs, static_cast<double>(f.atMost.count())) << r.cost;
  EXPECT_LE(r.cost.cpuMs, 0.3 * r.cost.wallMs + 100.0) << r.cost;
  if (f.exitCode == kExitCommunication) {
    EXPECT_EQ(r.err, "Communication Error!\n");
    EXPECT_EQ(r.out, "");
  } else if (!writes) {
    EXPECT_NE(r.out.find("[CORVANE]\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("TranSpace=2\n"), std::string::npos) << r.out;
  }
  // The simulator's trace line for a request may come a moment after the
  // program has ended; one request too many shows as soon as the last does.
  WaitUntil([&] { return CountInTrace(sim.Stderr(), f.frame) >= f.requests; }, 5s);
  const bool vanishes = std::ranges::find(f.simArgs, "--vanish-after") != f.simArgs.end();
  if (vanishes) EXPECT_TRUE(sim.WaitForExit(5s)) << "the converter did not vanish";
  EXPECT_EQ(CountInTrace(sim.Stderr(), f.frame), f.requests) << sim.Stderr().substr(0, 4000);

  // The next run on the same converter, while it is there. A vanished
  // converter's terminal is not opened again: its number may already belong
  // to another test's simulator.
  if (!vanishes && !sim.WaitForExit(0ms)) {
    const CliRun again = RunCliOn({"read", "--port", sim.PtyPath()});
    if (again.code != kExitOk) {
      // A flood still pouring in may spoil a read: never a hang, never a crash.
      EXPECT_EQ(again.code, kExitCommunication) << again.err;
      EXPECT_LE(again.cost.wallMs, 6000.0);
    }
  }
  SimProcess fresh;
  ASSERT_TRUE(fresh.Start({})) << fresh.Error();
  const CliRun healthy = RunCliOn({"read", "--port", fresh.PtyPath()});
  EXPECT_EQ(healthy.code, kExitOk) << healthy.err;
}

INSTANTIATE_TEST_SUITE_P(
    OverPty, CliFaultTest,
    testing::Values(
        CliFault{"peer_vanishes_mid_reply", {"--vanish-after", "10"}, {"read"},
                 kExitCommunication, 1, kRead, 0ms, 3000ms},
        CliFault{"peer_vanishes_mid_ack", {"--vanish-after", "3"},
                 {"write", "-", "--base", "factory"}, kExitCommunication, 1, kWrite, 0ms, 3000ms},
        CliFault{"flood_during_read", {"--flood", "5000000"}, {"read"}, kExitCommunication, 4,
                 kRead, 0ms, 3000ms},
        CliFault{"reply_just_after_the_read_time_out", {"--delay", "1100"}, {"read"}, kExitOk, 2,
                 kRead, 1000ms, 3500ms},
        CliFault{"ack_just_after_the_ack_time_out", {"--delay", "600"},
                 {"write", "-", "--base", "factory"}, kExitOk, 2, kWrite, 450ms, 2500ms},
        // The probe's second acknowledgement comes after the probe has
        // ended and sits before the read's reply: its first attempt fails.
        CliFault{"stale_ack_before_a_read", {"--delay", "600"}, {"read", "--probe"}, kExitOk, 2,
                 kRead, 1600ms, 4000ms}),
    [](const testing::TestParamInfo<CliFault>& info) { return std::string(info.param.name); });

// The program itself under a flood: what it costs the process, from its own
// resource usage.
TEST(CliFloodTest, TheProgramReadsNoMoreThanItNeeds) {
  SimProcess sim;
  ASSERT_TRUE(sim.Start({"--flood", "5000000"})) << sim.Error();
  const ChildRun run =
      RunChild({CORVANE_CLI_PATH, "read", "--port", sim.PtyPath()}, {}, std::chrono::seconds(30));
  const double wallMs = run.wallMs;
  const double cpuMs = run.cpuMs;

  EXPECT_EQ(run.status, kExitCommunication);
  EXPECT_LE(wallMs, 3000.0);
  EXPECT_LE(cpuMs, 500.0) << wallMs << " ms wall";
  EXPECT_LE(run.maxRssKb, 100 * 1024) << "kB: the flood is not collected";
}

}  // namespace
}  // namespace corvane::test
