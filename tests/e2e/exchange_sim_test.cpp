// The exchanges over a real pseudo-terminal against torvik-sim and its
// faults: result, number of requests the converter saw, and time taken.
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <time.h>

#include <chrono>
#include <thread>

#include "configprotocol.h"
#include "descriptorof.h"
#include "serialcomm.h"
#include "simprocess.h"
#include "waituntil.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

enum class Exchange { Read, Write, Probe };

struct FaultCase {
  const char* name;
  Exchange exchange;
  std::vector<std::string> simArgs;
  bool result;
  int requests;  // requests the converter received
  std::chrono::milliseconds atLeast;
  std::chrono::milliseconds atMost;
};

std::ostream& operator<<(std::ostream& os, const FaultCase& k) { return os << k.name; }

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int CountRequests(const std::string& trace, Exchange exchange) {
  const char* frame = exchange == Exchange::Read    ? "rx F7 F8 03 01 AA A7"
                      : exchange == Exchange::Write ? "rx F7 F8 01 1C"
                                                    : "rx F7 F8 02 04";
  int count = 0;
  for (std::size_t at = trace.find(frame); at != std::string::npos; at = trace.find(frame, at + 1))
    ++count;
  return count;
}

class ExchangeFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(ExchangeFaultTest, EndsAsTheFaultDemands) {
  const FaultCase& k = GetParam();
  std::vector<std::string> args = k.simArgs;
  args.push_back("--trace");
  test::SimProcess sim;
  ASSERT_TRUE(sim.Start(args, /*captureStderr=*/true)) << sim.Error();

  CSerialComm port;
  SerialError error;
  ASSERT_TRUE(port.Open(sim.PtyPath(), 57600, 8, 0, 0, &error)) << error.what();
  ConverterConfig config = FactoryConfig(Build::English);
  config.TranSpace = 9;  // a read that succeeds replaces this with the converter's 2
  const ConverterConfig before = config;
  ConfigProtocol protocol(port, config);

  const double cpuBefore = ThreadCpuMs();
  const auto start = Clock::now();
  const bool result = k.exchange == Exchange::Read    ? protocol.ReadConfig()
                      : k.exchange == Exchange::Write ? protocol.WriteConfig()
                                                      : protocol.ProbeDevice(0);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  const double cpu = ThreadCpuMs() - cpuBefore;

  EXPECT_EQ(result, k.result);
  EXPECT_GE(took, k.atLeast);
  EXPECT_LE(took, k.atMost);
  // Waiting on a silent or slow converter costs no CPU worth mentioning.
  EXPECT_LT(cpu, 200.0) << "ms of CPU time in " << took.count() << " ms";
  if (k.exchange == Exchange::Read && result) {
    EXPECT_EQ(config.TranSpace, 2);
  } else {
    EXPECT_EQ(config, before);
  }

  sim.Stop();
  EXPECT_EQ(CountRequests(sim.Stderr(), k.exchange), k.requests) << sim.Stderr();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ExchangeFaultTest,
    testing::Values(
        FaultCase{"read", Exchange::Read, {}, true, 1, 0ms, 900ms},
        FaultCase{"read_in_pieces", Exchange::Read, {"--pieces", "5", "--piece-gap", "150"}, true,
                  1, 800ms, 2500ms},
        // a pause of a whole read time-out after the header cuts the reply short
        FaultCase{"read_pause_after_header", Exchange::Read,
                  {"--pieces", "5", "--piece-gap", "1300"}, false, 1, 900ms, 2500ms},
        FaultCase{"read_stray_byte_first", Exchange::Read, {"--stray", "00"}, true, 2, 0ms, 1500ms},
        FaultCase{"read_bad_check_fails_at_once", Exchange::Read, {"--bad-check"}, false, 1, 0ms,
                  900ms},
        FaultCase{"read_silent", Exchange::Read, {"--silent"}, false, 4, 3900ms, 6000ms},
        FaultCase{"read_ignored_twice", Exchange::Read, {"--ignore", "2"}, true, 3, 1900ms, 3500ms},
        FaultCase{"read_every_reply_late", Exchange::Read, {"--delay", "1150"}, true, 2, 1100ms,
                  3000ms},
        FaultCase{"read_peer_vanishes_mid_reply", Exchange::Read, {"--vanish-after", "10"}, false,
                  1, 0ms, 3000ms},
        FaultCase{"write", Exchange::Write, {}, true, 1, 0ms, 700ms},
        FaultCase{"write_ack_in_pieces", Exchange::Write, {"--pieces", "2", "--piece-gap", "100"},
                  true, 1, 150ms, 1500ms},
        FaultCase{"write_ack_for_other_command", Exchange::Write, {"--ack-command", "03"}, false, 4,
                  0ms, 2000ms},
        FaultCase{"write_ack_wrong_marker", Exchange::Write, {"--ack-marker", "14"}, false, 4, 0ms,
                  2000ms},
        FaultCase{"write_silent", Exchange::Write, {"--silent"}, false, 4, 1900ms, 4000ms},
        FaultCase{"probe", Exchange::Probe, {"--model", "A"}, true, 1, 0ms, 700ms},
        FaultCase{"probe_other_model", Exchange::Probe, {"--model", "B"}, false, 4, 1900ms,
                  4000ms}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(ExchangeOverPty, StaleAcknowledgementIsThrownAwayBeforeTheNextRead) {
  // Each answer comes 600 ms after its request, later than the 500 ms an
  // acknowledgement is waited for: the write succeeds on its second attempt
  // and the acknowledgement of that second request is left in the port.
  test::SimProcess sim;
  ASSERT_TRUE(sim.Start({"--delay", "600", "--trace"}, true)) << sim.Error();
  CSerialComm port;
  ASSERT_TRUE(port.Open(sim.PtyPath(), 57600, 8, 0, 0));
  ConverterConfig config = FactoryConfig(Build::English);
  ConfigProtocol protocol(port, config);
  ASSERT_TRUE(protocol.WriteConfig());
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        int waiting = 0;
        const int fd = test::DescriptorOf(sim.PtyPath());
        return fd >= 0 && ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting >= 5;
      },
      5s))
      << sim.Stderr();

  // The read throws the stale acknowledgement away and its first attempt
  // takes the reply to its own request.
  EXPECT_TRUE(protocol.ReadConfig());
  sim.Stop();
  EXPECT_EQ(CountRequests(sim.Stderr(), Exchange::Write), 2);
  EXPECT_EQ(CountRequests(sim.Stderr(), Exchange::Read), 1);
}

TEST(ExchangeOverPty, ALateReadReplyDoesNotFailTheNextWrite) {
  // The first two replies come 1.5 s late, the rest after 0.3 s: the read
  // takes the reply to its first request on its second attempt, and the
  // reply to the second request arrives after it. The write that follows,
  // as in write --verify or commission, throws that away and is
  // acknowledged at its first attempt.
  test::SimProcess sim;
  ASSERT_TRUE(sim.Start({"--delay", "1500,1500,300", "--trace"}, true)) << sim.Error();
  CSerialComm port;
  ASSERT_TRUE(port.Open(sim.PtyPath(), 57600, 8, 0, 0));
  ConverterConfig config = FactoryConfig(Build::English);
  ConfigProtocol protocol(port, config);
  ASSERT_TRUE(protocol.ReadConfig());
  ASSERT_TRUE(test::WaitUntil(
      [&] {
        int waiting = 0;
        const int fd = test::DescriptorOf(sim.PtyPath());
        return fd >= 0 && ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting >= 33;
      },
      10s))
      << sim.Stderr();

  EXPECT_TRUE(protocol.WriteConfig());
  sim.Stop();
  EXPECT_EQ(CountRequests(sim.Stderr(), Exchange::Read), 2);
  EXPECT_EQ(CountRequests(sim.Stderr(), Exchange::Write), 1) << sim.Stderr();
}

}  // namespace
}  // namespace corvane
