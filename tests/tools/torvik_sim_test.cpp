// torvik-sim end to end: the child process on its pseudo-terminal, spoken to
// through the slave side the way the tool speaks to a serial port.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "hextext.h"
#include "rawpty.h"
#include "simprocess.h"

namespace corvane::sim {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::RawPty;
using test::SimProcess;

// How long to wait for an answer that is expected to come.
constexpr auto kReplyTimeout = 2000ms;
// Long enough for a reply that was going to come; silence is asserted
// after it.
constexpr auto kSilence = 300ms;

// Parses hex text; a malformed constant fails the test and yields no bytes.
std::vector<std::uint8_t> Hex(std::string_view text) {
  const auto bytes = ParseHexBytes(text);
  EXPECT_TRUE(bytes.has_value()) << text;
  return bytes.value_or(std::vector<std::uint8_t>{});
}

// The read request. The probes, acks and replies below follow the same F7 F8 start, and the last
// byte is the check.
constexpr std::string_view kRead = "F7 F8 03 01 AA A7";
constexpr std::string_view kProbeA = "F7 F8 02 04 20 05 04 01 29";
constexpr std::string_view kProbeB = "F7 F8 02 04 20 05 06 01 2B";
// Acks repeat the request's command byte (01 for a write, 02 for a probe) after the F7 F8 start.
// --ack-command and --ack-marker change the bytes that follow it.
constexpr std::string_view kWriteAck = "F7 F8 01 13 1D";
constexpr std::string_view kProbeAck = "F7 F8 02 13 1E";
// The 33-byte answer to kRead with the factory block, which is why reads call Exchange(kRead, 33).
constexpr std::string_view kFactoryReply =
    "F7 F8 03 1C 06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 00 00 "
    "01 00 0B";
// Writes the factory block back; after kOtherWrite, this restores what a read returns.
constexpr std::string_view kDefaultWrite =
    "F7 F8 01 1C 06 08 01 00 0A 01 1C 01 00 00 00 00 FF FF FF FF 01 00 02 00 00 00 00 00 00 00 "
    "01 00 09";
// The same 28-byte block used for --block in the option-parsing test.
constexpr std::string_view kOtherBlock =
    "01 08 01 02 03 00 14 00 12 34 56 78 00 00 00 FF 02 01 05 01 01 80 FF FF FF F8 04 02";
// Storing this block makes later reads return kOtherReply, even after the port is closed and
// reopened.
constexpr std::string_view kOtherWrite =
    "F7 F8 01 1C 01 08 01 02 03 00 14 00 12 34 56 78 00 00 00 FF 02 01 05 01 01 80 FF FF FF F8 "
    "04 02 7F";
constexpr std::string_view kOtherReply =
    "F7 F8 03 1C 01 08 01 02 03 00 14 00 12 34 56 78 00 00 00 FF 02 01 05 01 01 80 FF FF FF F8 "
    "04 02 7D";

std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view p : parts) text += std::string(p) + " ";
  return text;
}

// Each test starts its own simulator process and talks to it through the slave side of its
// pseudo-terminal.
class TorvikSimTest : public testing::Test {
 protected:
  // Starts the simulator and opens its port.
  void Begin(const std::vector<std::string>& args, bool captureStderr = false) {
    // Stderr is captured only when a test reads the trace afterwards.
    ASSERT_TRUE(m_sim.Start(args, captureStderr)) << m_sim.Error();
    ASSERT_TRUE(m_port.Open(m_sim.PtyPath())) << m_sim.PtyPath();
  }

  // Sends the request and collects `count` bytes of answer.
  std::string Exchange(std::string_view request, std::size_t count,
                       std::chrono::milliseconds timeout = kReplyTimeout) {
    // The read returns whatever arrived before the timeout, possibly fewer than `count` bytes, so
    // a short or missing answer shows as a string mismatch.
    EXPECT_TRUE(m_port.Write(Hex(request)));
    return FormatHexBytes(m_port.Read(count, timeout));
  }

  // The simulator child process for this test.
  SimProcess m_sim;
  // The test's open port on the simulator's pseudo-terminal.
  RawPty m_port;
};

// ---- Answers and the faults that change bytes ---------------------------

struct Step {
  std::string send;
  // Hex text of the full answer to `send`.
  std::string expect;  // empty: no answer at all
};

// Simulator arguments plus the exchanges to run, in order, against one process.
struct ExchangeCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<Step> steps;
};

// Prints only the case name when an exchange case fails.
void PrintTo(const ExchangeCase& c, std::ostream* os) {
  *os << c.name;
}

// Several cases check state across steps. Under --ignore 2 the ignored write is not stored,
// because the third step reads the factory block. Under --unacked-writes 1 only the first write
// goes unanswered, yet it is stored. --bad-check changes only the last byte of a read reply and
// leaves acks intact. A single --stray comes before the first reply only.
const ExchangeCase kExchangeCases[] = {
    {"ReadGivesTheFactoryBlock", {}, {{std::string(kRead), std::string(kFactoryReply)}}},
    {"WriteIsStoredAndReadBack",
     {},
     {{std::string(kOtherWrite), std::string(kWriteAck)},
      {std::string(kRead), std::string(kOtherReply)}}},
    {"StartBlock",
     {"--block", std::string(kOtherBlock)},
     {{std::string(kRead), std::string(kOtherReply)}}},
    {"ModelAAcksOnlyItsProbe",
     {"--model", "A"},
     {{std::string(kProbeB), ""}, {std::string(kProbeA), std::string(kProbeAck)}}},
    {"ModelBAcksOnlyItsProbe",
     {"--model", "B"},
     {{std::string(kProbeA), ""}, {std::string(kProbeB), std::string(kProbeAck)}}},
    {"GarbageIsIgnoredAndResynchronised",
     {},
     {{"00 11 F7 F8 09 00 F7 F8 03 01 AA A6", ""},
      {std::string(kRead), std::string(kFactoryReply)}}},
    {"RequestInTwoWrites", {}, {{"F7 F8 03", ""}, {"01 AA A7", std::string(kFactoryReply)}}},
    {"TwoRequestsAnsweredInOrder", {}, {{Cat({kProbeA, kRead}), Cat({kProbeAck, kFactoryReply})}}},
    {"Silent", {"--silent"}, {{std::string(kRead), ""}, {std::string(kDefaultWrite), ""}}},
    {"IgnoreCountsEveryRequest",
     {"--ignore", "2"},
     {{std::string(kRead), ""},
      {std::string(kOtherWrite), ""},
      {std::string(kRead), std::string(kFactoryReply)}}},
    {"UnackedWritesAreStoredWithoutAnAnswer",
     {"--unacked-writes", "1"},
     {{std::string(kOtherWrite), ""},
      {std::string(kRead), std::string(kOtherReply)},
      {std::string(kDefaultWrite), std::string(kWriteAck)},
      {std::string(kRead), std::string(kFactoryReply)}}},
    {"BadCheckOnReadRepliesOnly",
     {"--bad-check"},
     {{std::string(kRead), std::string(kFactoryReply.substr(0, kFactoryReply.size() - 2)) + "F4"},
      {std::string(kDefaultWrite), std::string(kWriteAck)}}},
    {"AckCommand",
     {"--ack-command", "03"},
     {{std::string(kDefaultWrite), "F7 F8 03 13 1F"}, {std::string(kProbeA), "F7 F8 03 13 1F"}}},
    {"AckMarker", {"--ack-marker", "14"}, {{std::string(kDefaultWrite), "F7 F8 01 14 1A"}}},
    {"StrayOnce",
     {"--stray", "55 AA"},
     {{std::string(kRead), Cat({"55 AA", kFactoryReply})},
      {std::string(kRead), std::string(kFactoryReply)}}},
    {"StrayEvery",
     {"--stray", "55", "--stray-every"},
     {{std::string(kProbeA), Cat({"55", kProbeAck})},
      {std::string(kRead), Cat({"55", kFactoryReply})}}},
};

// Combines the simulator fixture with ExchangeCase parameters.
class ExchangeTest : public TorvikSimTest, public testing::WithParamInterface<ExchangeCase> {};

TEST_P(ExchangeTest, AnswersAsExpected) {
  Begin(GetParam().args);
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE(step.send);
    // An empty expectation parses to zero bytes, which selects the silence check.
    const std::size_t expected = Hex(step.expect).size();
    if (expected == 0) {
      // Waits kSilence for a single byte and requires that none arrives.
      EXPECT_EQ(Exchange(step.send, 1, kSilence), "");
    } else {
      EXPECT_EQ(Exchange(step.send, expected), FormatHexBytes(Hex(step.expect)));
    }
  }
  // After the last step, nothing more may arrive, such as a repeated reply.
  EXPECT_EQ(FormatHexBytes(m_port.Read(1, kSilence)), "") << "bytes after the last answer";
}

INSTANTIATE_TEST_SUITE_P(Sim, ExchangeTest, testing::ValuesIn(kExchangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A probe gets its normal ack and leaves the flood armed. The next read gets exactly 200 bytes
// instead of its reply. Asking for 400 within a second would expose any extra bytes. The read
// after that is answered normally.
TEST_F(TorvikSimTest, FloodReplacesTheNextReadReplyOnly) {
  Begin({"--flood", "200"});
  EXPECT_EQ(Exchange(kProbeA, 5), kProbeAck) << "a probe does not spend the flood";
  ASSERT_TRUE(m_port.Write(Hex(kRead)));
  const std::vector<std::uint8_t> flood = m_port.Read(400, 1000ms);
  ASSERT_EQ(flood.size(), 200u);
  // The flood must not begin with the header of a read reply.
  EXPECT_NE(FormatHexBytes(std::span(flood).first(4)), "F7 F8 03 1C");
  EXPECT_EQ(Exchange(kRead, 33), kFactoryReply);
}

// ---- Faults in time ------------------------------------------------------

TEST_F(TorvikSimTest, PiecesArriveApart) {
  // 33 bytes in pieces of 5 make six full pieces and one of 3.
  Begin({"--pieces", "5", "--piece-gap", "150"});
  ASSERT_TRUE(m_port.Write(Hex(kRead)));
  const auto arrivals = m_port.ReadArrivals(33, 5000ms);
  std::vector<std::uint8_t> bytes;
  // The pseudo-terminal may merge or split pieces, so the test checks the joined bytes, the size
  // of the first arrival and the overall spread.
  for (const auto& a : arrivals) bytes.insert(bytes.end(), a.bytes.begin(), a.bytes.end());
  EXPECT_EQ(FormatHexBytes(bytes), kFactoryReply);
  ASSERT_FALSE(arrivals.empty());
  EXPECT_LE(arrivals.front().bytes.size(), 5u);
  // Seven pieces, six gaps of 150 ms.
  const auto spread = arrivals.back().at - arrivals.front().at;
  // Nominally 900 ms; the bounds leave room for scheduling delays.
  EXPECT_GE(spread, 700ms);
  EXPECT_LE(spread, 2500ms);
}

// A 500 ms delay is checked with 100 ms of slack below and generous slack above.
TEST_F(TorvikSimTest, DelayHoldsTheReplyBack) {
  Begin({"--delay", "500"});
  const Clock::time_point sent = Clock::now();
  EXPECT_EQ(Exchange(kRead, 33), kFactoryReply);
  const auto took = Clock::now() - sent;
  EXPECT_GE(took, 400ms);
  EXPECT_LE(took, 1500ms);
}

TEST_F(TorvikSimTest, WirePacesAtTheModelsSpeed) {
  // 33 bytes of 10 bits at 19200 bit/s last 17.2 ms.
  Begin({"--wire", "--model", "B"});
  const Clock::time_point sent = Clock::now();
  EXPECT_EQ(Exchange(kRead, 33), kFactoryReply);
  const auto took = Clock::now() - sent;
  // Just under the nominal 17.2 ms, so a reply sent without pacing would fail.
  EXPECT_GE(took, 15ms);
  EXPECT_LE(took, 1000ms);
}

// ---- Life of the process and the port -----------------------------------

TEST_F(TorvikSimTest, VanishesMidReply) {
  // The stray byte is not counted in the ten bytes, so 11 arrive before the process exits. The
  // read asks for 33 and gets only those 11, because the port hangs up.
  Begin({"--stray", "55", "--vanish-after", "10"});
  // The stray byte, then 10 bytes of the reply.
  EXPECT_EQ(Exchange(kRead, 33), "55 F7 F8 03 1C 06 08 01 00 0A 01");
  EXPECT_TRUE(m_port.HungUp());
  // Vanishing ends the process with status 0.
  EXPECT_EQ(m_sim.WaitForExit(3000ms), 0);
}

TEST_F(TorvikSimTest, SigtermEndsWithStatusZero) {
  Begin({});
  EXPECT_EQ(Exchange(kRead, 33), kFactoryReply);
  // Stop returns the child's exit status.
  EXPECT_EQ(m_sim.Stop(), 0);
}

TEST_F(TorvikSimTest, SigtermEndsWithStatusZeroWhileAReplyIsPending) {
  // A reply is left waiting out a 10 s delay; stopping must still finish within 2 s rather than
  // waiting for it.
  Begin({"--delay", "10000"});
  ASSERT_TRUE(m_port.Write(Hex(kRead)));
  const Clock::time_point stopping = Clock::now();
  EXPECT_EQ(m_sim.Stop(), 0);
  EXPECT_LE(Clock::now() - stopping, 2000ms);
}

// The stored write must outlive three close and reopen cycles, each taking the same flock and
// TIOCEXCL hold the tool takes on a port.
TEST_F(TorvikSimTest, PortSurvivesCloseAndReopenUnderTheToolsLock) {
  Begin({});
  EXPECT_EQ(Exchange(kOtherWrite, 5), kWriteAck);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    m_port.Close();
    ASSERT_TRUE(m_port.Open(m_sim.PtyPath()));
    // Locked as the tool locks a port: the simulator's own hold on the
    // slave must not stand in the way.
    ASSERT_EQ(flock(m_port.Fd(), LOCK_EX | LOCK_NB), 0);
    // TIOCEXCL makes further opens of the terminal fail, except for privileged processes.
    ASSERT_EQ(ioctl(m_port.Fd(), TIOCEXCL), 0);
    EXPECT_EQ(Exchange(kRead, 33), kOtherReply);
    // Clears exclusive mode so the Open on the next pass is not refused.
    ioctl(m_port.Fd(), TIOCNXCL);
  }
}

// The "01 02" garbage gets no answer but must show as a skipped rx line. Stop comes before Stderr
// so the trace is complete.
TEST_F(TorvikSimTest, TraceShowsFramesBothWays) {
  Begin({"--trace"}, true);
  EXPECT_EQ(Exchange(kRead, 33), kFactoryReply);
  EXPECT_EQ(Exchange("01 02", 1, kSilence), "");
  ASSERT_EQ(m_sim.Stop(), 0);
  const std::string trace = m_sim.Stderr();
  EXPECT_NE(trace.find("ms] rx F7 F8 03 01 AA A7"), std::string::npos) << trace;
  EXPECT_NE(trace.find("ms] tx " + std::string(kFactoryReply)), std::string::npos) << trace;
  EXPECT_NE(trace.find("ms] rx skipped 01 02"), std::string::npos) << trace;
}

// With --trace-monotonic, the stamps must fall between readings of this machine's monotonic clock
// taken before and after the exchange.
TEST_F(TorvikSimTest, MonotonicTraceStampsShareTheMachinesClock) {
  Begin({"--trace", "--trace-monotonic"}, true);
  const long long before = test::MonotonicMs();
  EXPECT_EQ(Exchange(kRead, 33), kFactoryReply);
  const long long after = test::MonotonicMs();
  ASSERT_EQ(m_sim.Stop(), 0);
  const std::vector<test::TraceLine> trace = test::ParseTrace(m_sim.Stderr());
  const std::optional<long long> request = test::FirstInTrace(trace, "rx F7 F8 03 01 AA A7");
  const std::optional<long long> reply = test::FirstInTrace(trace, "tx F7 F8 03 1C");
  ASSERT_TRUE(request && reply) << m_sim.Stderr();
  // Stamped on this process's clock: within the exchange as the test saw it.
  EXPECT_LE(before, *request);
  EXPECT_LE(*request, *reply);
  EXPECT_LE(*reply, after);
}

// Each request gets a number, each reply the number of the request it
// answers: a late reply that meets the next request is told by its number.
TEST_F(TorvikSimTest, TracePairsEachReplyWithItsRequest) {
  // The read reply waits 300 ms and the probe 0 ms, yet the probe's ack still goes out after the
  // delayed read reply.
  Begin({"--trace", "--delay", "300,0"}, true);
  ASSERT_TRUE(m_port.Write(Hex(Cat({kRead, kProbeA}))));
  // 38 bytes are the 33-byte reply and the 5-byte ack. The added space matches Cat's trailing
  // space.
  EXPECT_EQ(FormatHexBytes(m_port.Read(38, kReplyTimeout)) + " ", Cat({kFactoryReply, kProbeAck}));
  ASSERT_EQ(m_sim.Stop(), 0);
  std::vector<std::pair<std::string, int>> numbered;
  for (const test::TraceLine& line : test::ParseTrace(m_sim.Stderr())) {
    if (const std::optional<int> number = test::RequestNumberOf(line))
      numbered.emplace_back(line.text.substr(0, 14), *number);
  }
  // The probe came second but waits behind the late reply, as on a UART.
  const std::vector<std::pair<std::string, int>> expected{
      {"rx F7 F8 03 01", 1}, {"rx F7 F8 02 04", 2}, {"tx F7 F8 03 1C", 1}, {"tx F7 F8 02 13", 2}};
  EXPECT_EQ(numbered, expected) << m_sim.Stderr();
}

TEST_F(TorvikSimTest, NoTraceWithoutTheOption) {
  Begin({}, true);
  EXPECT_EQ(Exchange(kRead, 33), kFactoryReply);
  ASSERT_EQ(m_sim.Stop(), 0);
  // Without --trace, the simulator writes nothing to stderr.
  EXPECT_EQ(m_sim.Stderr(), "");
}

}  // namespace
}  // namespace corvane::sim
