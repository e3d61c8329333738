// Batches of several --port: every port at once, each on its own channel,
// against torvik-sim children on real pseudo-terminals. That the ports
// overlap is read from the simulators' traces, stamped on the machine's
// monotonic clock, never from how long the batch took.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>

#include "backgroundprocess.h"
#include "clisim.h"
#include "portrun.h"
#include "portstate.h"
#include "waituntil.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::CliRun;
using test::CliSimTest;
using test::Contains;
using test::kReadRequestTrace;
using test::Lines;
using test::RecordOf;
using test::SimProcess;

constexpr const char* kReadReply = "tx F7 F8 03 1C";

// The blocks the converters of a batch hold, so that each section of `read`
// tells which converter it came from.
const std::vector<std::string> kBlocks = {
    "06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 00 00 01 00",
    test::kOtherBlock,
    "06 08 01 00 04 03 1C 01 00 00 00 00 FF FF FF FF 03 02 02 00 00 00 00 00 00 00 01 00",
    "02 08 01 01 05 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 00 00 01 00",
};

// When one simulator's exchange began (request received) and ended (reply
// sent), on the machine's monotonic clock.
struct Span {
  long long begin = 0;
  long long end = 0;
};

Span ReadSpan(const SimProcess& sim) {
  const std::vector<test::TraceLine> trace = test::ParseTrace(sim.Stderr());
  const std::optional<long long> begin = test::FirstInTrace(trace, kReadRequestTrace);
  const std::optional<long long> end = test::FirstInTrace(trace, kReadReply);
  EXPECT_TRUE(begin && end) << sim.Stderr();
  return {begin.value_or(0), end.value_or(0)};
}

// The most exchanges under way at one moment: at each start, how many have
// begun and not yet ended.
int MostAtOnce(const std::vector<Span>& spans) {
  int most = 0;
  for (const Span& at : spans) {
    const auto open = std::count_if(spans.begin(), spans.end(), [&](const Span& s) {
      return s.begin <= at.begin && s.end > at.begin;
    });
    most = std::max(most, static_cast<int>(open));
  }
  return most;
}

class CliBatchTest : public CliSimTest {
 protected:
  // A simulator holding kBlocks[n], answering after `delayMs`, its trace
  // stamped on the machine's clock.
  SimProcess& StartConverter(std::size_t n, int delayMs, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--block", kBlocks[n], "--delay", std::to_string(delayMs),
                                  "--trace-monotonic"};
    args.insert(args.end(), more.begin(), more.end());
    return StartTracedSim(args);
  }

  std::vector<std::string> PortArgs(const std::vector<SimProcess*>& sims) {
    std::vector<std::string> args;
    for (const SimProcess* sim : sims) {
      args.push_back("--port");
      args.push_back(sim->PtyPath());
    }
    return args;
  }

  static std::vector<std::string> With(std::vector<std::string> args,
                                       const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
};

TEST_F(CliBatchTest, EveryPortRunsAtOnceAndReadPrintsItsSectionsInPortOrder) {
  // The first port answers last, the second first.
  const std::vector<int> delays = {1000, 0, 400, 100};
  std::vector<SimProcess*> sims;
  for (std::size_t n = 0; n < delays.size(); ++n) sims.push_back(&StartConverter(n, delays[n]));

  const CliRun r = Cli(With({"read"}, PortArgs(sims)));
  EXPECT_EQ(r.code, kExitOk) << r.err;

  std::string expected;
  for (std::size_t n = 0; n < sims.size(); ++n)
    expected += (n ? "\n; " : "; ") + sims[n]->PtyPath() + "\n" + RecordOf(kBlocks[n]);
  EXPECT_EQ(r.out, expected);

  std::vector<Span> spans;
  for (const SimProcess* sim : sims) spans.push_back(ReadSpan(*sim));
  // Every converter had its request while the first was still working on
  // its answer; one after the other, the others would only have started
  // once it had answered.
  for (const Span& span : spans) EXPECT_LE(span.begin, spans[0].end);
  EXPECT_LT(spans[1].end, spans[0].end) << "the ports finished in another order than given";

  // Progress in --port order as the ports start, the summary in --port order.
  std::vector<std::string> lines;
  for (const SimProcess* sim : sims) lines.push_back(sim->PtyPath() + ": reading...");
  lines.push_back("Summary:");
  for (const SimProcess* sim : sims) lines.push_back("  " + sim->PtyPath() + ": ok");
  // An answer as late as the read's time-out may come only at the second
  // attempt, which the summary notes below the port; the order is the point.
  std::vector<std::string> said = Lines(r.err);
  std::erase_if(said, [](const std::string& line) {
    return line.rfind("    ", 0) == 0 && line.find(" answered only at attempt 2 of 4") != line.npos;
  });
  EXPECT_EQ(said, lines);
}

TEST_F(CliBatchTest, JobsCapsHowManyPortsRunAtOnce) {
  for (const int jobs : {1, 2, 3}) {
    SCOPED_TRACE(jobs);
    m_sims.clear();
    std::vector<SimProcess*> sims;
    for (std::size_t n = 0; n < 4; ++n) sims.push_back(&StartConverter(n, 300));
    const CliRun r = Cli(With({"probe", "--jobs", std::to_string(jobs)}, PortArgs(sims)));
    EXPECT_EQ(r.code, kExitOk) << r.err;
    std::vector<Span> spans;
    for (const SimProcess* sim : sims) {
      const std::vector<test::TraceLine> trace = test::ParseTrace(sim->Stderr());
      spans.push_back({test::FirstInTrace(trace, "rx F7 F8 02").value_or(0),
                       test::FirstInTrace(trace, "tx F7 F8 02 13").value_or(0)});
      EXPECT_GT(spans.back().end, 0) << sim->Stderr();
    }
    EXPECT_EQ(MostAtOnce(spans), jobs);
    std::string out;
    for (const SimProcess* sim : sims) out += sim->PtyPath() + ": Device connected.\n";
    EXPECT_EQ(r.out, out);
  }
}

TEST_F(CliBatchTest, TraceLinesOfSeveralPortsStayWholeAndSayWhichPort) {
  std::vector<SimProcess*> sims;
  // Replies in three-byte pieces: many short reads on every port at once.
  for (std::size_t n = 0; n < 3; ++n)
    sims.push_back(&StartConverter(n, 0, {"--pieces", "3", "--piece-gap", "2"}));
  const CliRun r = Cli(With({"read", "--trace"}, PortArgs(sims)));
  EXPECT_EQ(r.code, kExitOk) << r.err;

  const std::regex traced(R"(^(/dev/pts/\d+): +\d+\.\d{3} ms ([<>]) ?([0-9A-F ]*)$)");
  const std::regex other(R"(^(/dev/pts/\d+: reading\.\.\.|Summary:|  /dev/pts/\d+: ok)$)");
  std::map<std::string, std::string> received;
  for (const std::string& line : Lines(r.err)) {
    std::smatch m;
    if (std::regex_match(line, m, traced)) {
      if (m[2] == "<") received[m[1]] += m[3].str() + " ";
    } else {
      EXPECT_TRUE(std::regex_match(line, other)) << "a line that is not whole: " << line;
    }
  }
  for (std::size_t n = 0; n < sims.size(); ++n) {
    EXPECT_EQ(received[sims[n]->PtyPath()].rfind("F7 F8 03 1C " + kBlocks[n], 0), 0u)
        << received[sims[n]->PtyPath()];
  }
}

TEST_F(CliBatchTest, TwoNamesOfOneDeviceRunOneAfterTheOther) {
  SimProcess& sim = StartConverter(1, 300);
  const test::ScopedEnv com("CORVANE_COM3", sim.PtyPath().c_str());
  const CliRun r = Cli({"read", "--port", "COM3", "--port", sim.PtyPath()});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  const std::string record = RecordOf(kBlocks[1]);
  std::string first = record;
  // read notes the COM port it read from
  first.replace(first.find("ConfigPort=0"), 12, "ConfigPort=2");
  EXPECT_EQ(r.out, "; COM3\n" + first + "\n; " + sim.PtyPath() + "\n" + record);
  EXPECT_EQ(test::CountInTrace(sim.Stderr(), kReadRequestTrace), 2) << sim.Stderr();
  const std::vector<std::string> lines = Lines(r.err);
  EXPECT_EQ(lines.back(), "  " + sim.PtyPath() + ": ok") << r.err;
}

TEST_F(CliBatchTest, JobsTakesAPositiveCountAndOnlyWithThePortCommands) {
  for (const char* bad : {"0", "-1", "two", "3x", ""}) {
    const CliRun r = Cli({"read", "--jobs", bad, "--port", "/dev/null", "--port", "/dev/zero"});
    EXPECT_EQ(r.code, kExitUsage) << bad;
    EXPECT_EQ(Lines(r.err).front(),
              std::string("corvane-cli: --jobs takes a number of ports of at least 1, not '") +
                  bad + "'");
  }
  const CliRun other = Cli({"default", "--jobs", "2"});
  EXPECT_EQ(other.code, kExitUsage);
  EXPECT_EQ(Lines(other.err).front(), "corvane-cli: --jobs goes only with read, write or probe");
}

// The program itself, stopped while a batch works: its lock files are in
// the machine's lock folder.
class BatchStopTest : public testing::Test {
 protected:
  void SetUp() override {
    if (::access(kLockDirectory, W_OK) != 0) GTEST_SKIP() << kLockDirectory << " is not writable";
  }

  std::string StartSilent() {
    m_sims.push_back(std::make_unique<SimProcess>());
    EXPECT_TRUE(m_sims.back()->Start({"--silent", "--trace"}, true)) << m_sims.back()->Error();
    return m_sims.back()->PtyPath();
  }

  std::vector<std::unique_ptr<SimProcess>> m_sims;
  test::TempDir m_config;
};

TEST_F(BatchStopTest, AStopSignalEndsEveryPortAndFreesThemAll) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    m_sims.clear();
    std::vector<std::string> argv{CORVANE_CLI_PATH, "read"};
    for (int n = 0; n < 3; ++n) {
      argv.push_back("--port");
      argv.push_back(StartSilent());
    }
    test::BackgroundProcess cli;
    ASSERT_TRUE(cli.Start(argv, {"XDG_CONFIG_HOME=" + m_config.Path()})) << cli.Error();
    // Every port is waiting on its converter.
    for (const auto& sim : m_sims) {
      ASSERT_TRUE(
          test::WaitUntil([&] { return Contains(sim->Stderr(), kReadRequestTrace); }, 5000ms))
          << cli.Output();
      ASSERT_TRUE(fs::exists(test::LockPathOf(sim->PtyPath())));
    }
    cli.Signal(signal);
    EXPECT_EQ(cli.WaitForExit(5s), 128 + signal) << cli.Output();
    std::string progress;
    for (const auto& sim : m_sims) {
      EXPECT_FALSE(fs::exists(test::LockPathOf(sim->PtyPath())));
      EXPECT_FALSE(test::ExclusiveFlag(sim->PtyPath())) << "the next program would be locked out";
      progress += sim->PtyPath() + ": reading...\n";
    }
    EXPECT_EQ(cli.Output(), progress) << "nothing said about exchanges the user stopped";
  }
}

TEST_F(BatchStopTest, AStopSignalStartsNoFurtherPort) {
  const std::string first = StartSilent();
  const std::string second = StartSilent();
  test::BackgroundProcess cli;
  ASSERT_TRUE(
      cli.Start({CORVANE_CLI_PATH, "read", "--jobs", "1", "--port", first, "--port", second},
                {"XDG_CONFIG_HOME=" + m_config.Path()}))
      << cli.Error();
  ASSERT_TRUE(
      test::WaitUntil([&] { return Contains(m_sims[0]->Stderr(), kReadRequestTrace); }, 5000ms))
      << cli.Output();
  cli.Signal(SIGINT);
  EXPECT_EQ(cli.WaitForExit(5s), 128 + SIGINT) << cli.Output();
  EXPECT_EQ(cli.Output(), first + ": reading...\n");
  EXPECT_FALSE(Contains(m_sims[1]->Stderr(), kReadRequestTrace)) << m_sims[1]->Stderr();
  for (const std::string& port : {first, second}) EXPECT_FALSE(fs::exists(test::LockPathOf(port)));
}

// A port that could not be closed, as a batch's summary line and status
// say it: alone when the exchange went well, after the outcome otherwise.
TEST(BatchSummaryTest, APortThatCouldNotBeClosedIsNamedAndFailsTheBatch) {
  const std::string closing = "closing /dev/pts/3 failed: Bad file descriptor";
  struct Case {
    PortOutcome outcome;
    std::string cause;
    std::string text;
    int status;
  };
  const std::vector<Case> cases = {
      {PortOutcome::Ok, "", closing, kExitCommunication},
      {PortOutcome::CommunicationError, "", "Communication Error!; " + closing, kExitCommunication},
      {PortOutcome::NotConnected, "", "Device not connected!; " + closing, kExitCommunication},
      {PortOutcome::Refused, "2 warnings", "nothing written: 2 warnings; " + closing, kExitUsage},
  };
  for (const Case& c : cases) {
    PortRun run;
    run.outcome = c.outcome;
    run.cause = c.cause;
    SCOPED_TRACE(run.OutcomeText());
    const int closedStatus = run.ExitStatus();
    run.closeFailure = closing;
    EXPECT_EQ(run.ResultText(), c.text);
    EXPECT_EQ(run.ExitStatus(), c.status);
    EXPECT_GE(run.ExitStatus(), closedStatus) << "a failed close never makes a run better";
  }
}

}  // namespace
}  // namespace corvane
