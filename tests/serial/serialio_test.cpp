// Reads and writes with their time-outs over real pseudo-terminals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "pseudoterminal.h"
#include "serialcomm.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using test::PtyPair;

// Wall time a call took, in milliseconds.
template <typename Call>
milliseconds Timed(Call&& call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
}

// Processor time the calling thread has used so far.
milliseconds ThreadCpuTime() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::duration_cast<milliseconds>(std::chrono::seconds(now.tv_sec) +
                                                  std::chrono::nanoseconds(now.tv_nsec));
}

class ChannelTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_port.Open(m_pty.SlavePath(), 57600, 8, 0, 0)); }

  // A read of 64 bytes that finds nothing, and how long it waited.
  milliseconds SilentRead(milliseconds timeout) {
    std::uint8_t buffer[64];
    std::size_t count = 99;
    const milliseconds took = Timed([&] { count = m_port.Read(buffer, timeout); });
    EXPECT_EQ(count, 0u);
    return took;
  }

  // Fills the pseudo-terminal's buffer towards a peer that never reads,
  // leaving the write time-out at 200 ms.
  void FillPeer() {
    m_pty.FillTowardsMaster();
    m_port.Write(std::vector<std::uint8_t>(64, 0x55), 200ms);
  }

  PtyPair m_pty;
  CSerialComm m_port;
};

TEST_F(ChannelTest, EmptyCallsReturnAtOnceAndKeepTheTimeouts) {
  std::uint8_t buffer[8];
  SilentRead(250ms);
  EXPECT_LT(Timed([&] { EXPECT_EQ(m_port.Read({buffer, 0}, 5000ms), 0u); }), 100ms);
  const milliseconds kept = SilentRead(0ms);
  EXPECT_GE(kept, 200ms);
  EXPECT_LT(kept, 1500ms) << "an empty read changed the read time-out";

  FillPeer();
  EXPECT_LT(Timed([&] { m_port.Write({}, 5000ms); }), 100ms);
  const milliseconds write = Timed([&] { m_port.Write(std::vector<std::uint8_t>(64, 1), 0ms); });
  EXPECT_GE(write, 150ms);
  EXPECT_LT(write, 1500ms) << "an empty write changed the write time-out";
}

TEST_F(ChannelTest, ReadReturnsWaitingBytesAtOnce) {
  m_pty.Send({1, 2, 3, 4, 5});
  std::uint8_t buffer[64] = {};
  std::size_t count = 0;
  EXPECT_LT(Timed([&] { count = m_port.Read(buffer, 1000ms); }), 300ms);
  ASSERT_EQ(count, 5u);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 5),
            (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}

TEST_F(ChannelTest, ReadReturnsNoMoreThanAsked) {
  m_pty.Send({1, 2, 3, 4, 5});
  std::uint8_t buffer[3] = {};
  EXPECT_EQ(m_port.Read(buffer, 500ms), 3u);
  EXPECT_EQ(m_port.Read(buffer, 500ms), 2u);
  EXPECT_EQ(buffer[0], 4);
  EXPECT_EQ(buffer[1], 5);
}

TEST_F(ChannelTest, ReadWaitsForTheFirstByte) {
  std::jthread peer([&] {
    std::this_thread::sleep_for(300ms);
    m_pty.Send({0xAA, 0xBB});
  });
  std::uint8_t buffer[64];
  std::size_t count = 0;
  const milliseconds took = Timed([&] { count = m_port.Read(buffer, 3000ms); });
  EXPECT_GE(count, 1u);
  EXPECT_EQ(buffer[0], 0xAA);
  EXPECT_GE(took, 200ms);
  EXPECT_LT(took, 2000ms) << "waited for the time-out after the first byte";
}

struct TimeoutCase {
  std::vector<milliseconds> earlier;  // time-outs of silent reads before
  milliseconds timeout;               // of the read measured
  milliseconds expected;              // its wait
  bool reopen;                        // close and open between the two
};

void PrintTo(const TimeoutCase& c, std::ostream* out) {
  if (c.reopen) *out << "reopen ";
  for (milliseconds t : c.earlier) *out << t.count() << " ms then ";
  *out << c.timeout.count() << " ms waits " << c.expected.count() << " ms";
}

class ReadTimeoutTest : public ChannelTest, public testing::WithParamInterface<TimeoutCase> {};

TEST_P(ReadTimeoutTest, WaitsTheTimeoutInForce) {
  const TimeoutCase& c = GetParam();
  for (milliseconds t : c.earlier) SilentRead(t);
  if (c.reopen) {
    m_port.Close();
    ASSERT_TRUE(m_port.Open(m_pty.SlavePath()));
  }
  const milliseconds took = SilentRead(c.timeout);
  EXPECT_GE(took, c.expected * 8 / 10);
  EXPECT_LT(took, c.expected + 1000ms);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTimeoutTest,
    testing::Values(TimeoutCase{{}, 500ms, 500ms, false},     // its own time-out
                    TimeoutCase{{}, 0ms, 1000ms, false},      // the open-time one
                    TimeoutCase{{250ms}, 0ms, 250ms, false},  // the last one set
                    TimeoutCase{{250ms}, 0ms, 1000ms, true},  // each open restores it
                    TimeoutCase{{250ms, 0ms}, 0ms, 250ms, false}));

TEST_F(ChannelTest, BytesPassUntouchedBothWays) {
  // line ends, flow-control, interrupt and end-of-file characters, NUL, 0xFF
  const std::vector<std::uint8_t> bytes{0x0D, 0x0A, 0x11, 0x13, 0x03, 0x04, 0x1A, 0x00, 0xFF, 0x7F};

  m_port.Write(bytes, 500ms);
  EXPECT_EQ(m_pty.Receive(bytes.size()), bytes);

  m_pty.Send(bytes);
  std::vector<std::uint8_t> received;
  std::uint8_t buffer[64];
  while (received.size() < bytes.size()) {
    const std::size_t count = m_port.Read(buffer, 500ms);
    if (count == 0) break;
    received.insert(received.end(), buffer, buffer + count);
  }
  EXPECT_EQ(received, bytes);
}

TEST_F(ChannelTest, WriteToAPeerThatDoesNotReadEndsAtItsTimeout) {
  const milliseconds took =
      Timed([&] { m_port.Write(std::vector<std::uint8_t>(1 << 20, 0x55), 400ms); });
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 1500ms);

  m_pty.FillTowardsMaster();
  const milliseconds kept = Timed([&] { m_port.Write(std::vector<std::uint8_t>(64, 1), 0ms); });
  EXPECT_GE(kept, 300ms);
  EXPECT_LT(kept, 1500ms) << "a later write without time-out did not keep 400 ms";
}

TEST_F(ChannelTest, WriteWithoutTimeoutStillEnds) {
  m_pty.FillTowardsMaster();
  const milliseconds took = Timed([&] { m_port.Write(std::vector<std::uint8_t>(64, 1), 0ms); });
  EXPECT_GE(took, 500ms);
  EXPECT_LT(took, 5000ms);
}

TEST_F(ChannelTest, GonePeerReadsNothingWithoutSpinning) {
  EXPECT_FALSE(m_port.DeviceGone());
  m_pty.CloseMaster();
  const milliseconds cpuBefore = ThreadCpuTime();
  for (int i = 0; i < 3; ++i) EXPECT_LT(SilentRead(2000ms), 500ms);
  EXPECT_LT(Timed([&] { m_port.Write(std::vector<std::uint8_t>(64, 1), 2000ms); }), 500ms);
  EXPECT_LT(ThreadCpuTime() - cpuBefore, 100ms);
  EXPECT_TRUE(m_port.DeviceGone());
  m_port.Close();
  EXPECT_FALSE(m_port.DeviceGone());
}

// Root opens past the exclusive mark, and a program that did so beside the
// channel (pyserial does) may leave the terminal with a wake-up count of
// zero, after which a read with nothing to deliver returns 0. That is no
// hang-up: the device has not gone, the reply just has not come (or was
// read away by the other program).
TEST_F(ChannelTest, AZeroWakeUpCountSetByAnotherProgramIsNoHangUp) {
  termios attributes{};
  ASSERT_EQ(::tcgetattr(m_pty.Slave(), &attributes), 0);
  attributes.c_cc[VMIN] = 0;
  attributes.c_cc[VTIME] = 0;
  ASSERT_EQ(::tcsetattr(m_pty.Slave(), TCSANOW, &attributes), 0);

  const milliseconds cpuBefore = ThreadCpuTime();
  const milliseconds took = SilentRead(300ms);
  EXPECT_GE(took, 250ms) << "the read waited for its time-out";
  EXPECT_LT(ThreadCpuTime() - cpuBefore, 100ms) << "without spinning";
  EXPECT_FALSE(m_port.DeviceGone());

  std::jthread converter([&] {
    std::this_thread::sleep_for(100ms);
    (void)::write(m_pty.Master(), "\x42", 1);
  });
  std::uint8_t byte = 0;
  EXPECT_EQ(m_port.Read({&byte, 1}, 2000ms), 1u) << "a byte that comes later is still read";
  EXPECT_EQ(byte, 0x42);
  EXPECT_FALSE(m_port.DeviceGone());
}

// A program being stopped (its StopSignals' descriptor readable) ends the
// waits of both directions at once.
TEST_F(ChannelTest, StopDescriptorEndsEveryWait) {
  int stop[2];
  ASSERT_EQ(::pipe2(stop, O_CLOEXEC), 0);
  m_port.SetStopFd(stop[0]);
  std::jthread stopper([&] {
    std::this_thread::sleep_for(300ms);
    (void)::write(stop[1], "x", 1);
  });
  const milliseconds took = SilentRead(5000ms);
  EXPECT_GE(took, 200ms);
  EXPECT_LT(took, 2000ms);
  stopper.join();

  m_pty.FillTowardsMaster();
  EXPECT_LT(Timed([&] { m_port.Write(std::vector<std::uint8_t>(64, 1), 3000ms); }), 500ms);
  EXPECT_FALSE(m_port.DeviceGone());
  m_port.SetStopFd(-1);
  ::close(stop[0]);
  ::close(stop[1]);
}

// Once the program is stopping, nothing more leaves the channel and nothing
// waiting is taken: the peer sees only what is sent after the stop is
// withdrawn, and the bytes that waited are still there.
TEST_F(ChannelTest, OnceStoppingNothingIsSentOrTaken) {
  int stop[2];
  ASSERT_EQ(::pipe2(stop, O_CLOEXEC), 0);
  m_port.SetStopFd(stop[0]);
  EXPECT_FALSE(m_port.Stopping());
  ASSERT_EQ(::write(stop[1], "x", 1), 1);
  EXPECT_TRUE(m_port.Stopping());

  m_pty.Send({0x11, 0x22});
  std::uint8_t buffer[8];
  EXPECT_EQ(m_port.Read(buffer, 500ms), 0u);
  m_port.Write(std::vector<std::uint8_t>{0xF7, 0xF8, 0x03, 0x01, 0xAA, 0xA7}, 100ms);

  m_port.SetStopFd(-1);
  EXPECT_FALSE(m_port.Stopping());
  m_port.Write(std::vector<std::uint8_t>{0x5A}, 100ms);
  EXPECT_EQ(m_pty.Receive(1), std::vector<std::uint8_t>{0x5A});
  ASSERT_EQ(m_port.Read(buffer, 500ms), 2u);
  EXPECT_EQ(buffer[0], 0x11);
  ::close(stop[0]);
  ::close(stop[1]);
}

// What has arrived goes, what comes after is read.
TEST_F(ChannelTest, DiscardInputThrowsAwayWhatHasArrived) {
  m_pty.Send({0xF7, 0xF8, 0x01, 0x13, 0x1D});
  EXPECT_EQ(m_port.DiscardInput(), 5u);
  EXPECT_EQ(m_port.DiscardInput(), 0u);
  m_pty.Send({0x42});
  std::uint8_t buffer[8];
  ASSERT_EQ(m_port.Read(buffer, 500ms), 1u);
  EXPECT_EQ(buffer[0], 0x42);
}

TEST_F(ChannelTest, PeerGoingDuringAReadEndsIt) {
  std::jthread peer([&] {
    std::this_thread::sleep_for(300ms);
    m_pty.CloseMaster();
  });
  const milliseconds cpuBefore = ThreadCpuTime();
  const milliseconds took = SilentRead(3000ms);
  EXPECT_GE(took, 200ms);
  EXPECT_LT(took, 2000ms);
  EXPECT_LT(ThreadCpuTime() - cpuBefore, 100ms);
}

TEST_F(ChannelTest, SilentWaitUsesNoProcessor) {
  const milliseconds cpuBefore = ThreadCpuTime();
  SilentRead(600ms);
  EXPECT_LT(ThreadCpuTime() - cpuBefore, 100ms);
}

void IgnoreSignal(int) {}

TEST_F(ChannelTest, SignalsDoNotShortenTheWait) {
  // No SA_RESTART: every signal breaks the wait off with EINTR.
  struct sigaction ignore {};
  ignore.sa_handler = IgnoreSignal;
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGUSR1, &ignore, &previous), 0);

  const pthread_t reader = ::pthread_self();
  std::jthread interrupter([reader](std::stop_token stop) {
    for (int i = 0; i < 10 && !stop.stop_requested(); ++i) {
      std::this_thread::sleep_for(40ms);
      ::pthread_kill(reader, SIGUSR1);
    }
  });
  const milliseconds took = SilentRead(600ms);
  interrupter.request_stop();
  interrupter.join();
  ::sigaction(SIGUSR1, &previous, nullptr);

  EXPECT_GE(took, 500ms);
  EXPECT_LT(took, 1600ms);
}

TEST(ClosedChannelTest, ReadsAndWritesNothing) {
  CSerialComm port;
  std::uint8_t buffer[8];
  EXPECT_EQ(port.DiscardInput(), 0u);
  EXPECT_LT(Timed([&] { EXPECT_EQ(port.Read(buffer, 1000ms), 0u); }), 100ms);
  EXPECT_LT(Timed([&] { port.Write(buffer, 1000ms); }), 100ms);
}

}  // namespace
}  // namespace corvane
