// The window's Read and Write against a converter that misbehaves on the
// wire: it vanishes in the middle of a reply, floods the port with
// megabytes of garbage, answers just too late, or leaves a stale
// acknowledgement in the port (which the next exchange throws away before
// its request). Each command must end in its result within
// its time bound without spinning, leave the record and the profile alone
// when it failed, and leave the window able to disconnect and connect again.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>

#include "faultcost.h"
#include "waituntil.h"
#include "windowtesting.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

enum class Command { Read, Write, ReadAfterLateWrite };

struct WindowFault {
  const char* name;
  std::vector<std::string> simArgs;
  Command command;
  bool succeeds;
  int requests;  // of the measured command, as the converter saw them
  std::chrono::milliseconds atLeast;
  std::chrono::milliseconds atMost;
  // CPU time allowed, as a share of the wall-clock time, plus a fixed
  // allowance for the window's own work (layout, refresh, box).
  double cpuShare;
};

std::ostream& operator<<(std::ostream& os, const WindowFault& f) { return os << f.name; }

// What an earlier successful exchange stored.
ConverterConfig StoredValues() {
  ConverterConfig c = FactoryConfig(Build::English);
  c.SerialBaudrate = 6;
  c.SerialParity = 1;
  c.CanBaudrate = 3;
  c.CanBTR0 = "03";
  c.CanBTR1 = "1C";
  c.CanID = "00 00 00 42";
  c.TranSpace = 5;
  return c;
}

class WindowFaultTest : public WindowFixture, public testing::WithParamInterface<WindowFault> {
 protected:
  // Waits for the converter's trace to show `count` frames of one kind: it
  // logs what it received a moment after the window sent it.
  int RequestsSeen(const std::string& frame, int count) {
    int seen = 0;
    WaitUntil(
        [&] {
          seen = CountInTrace(sim.Stderr(), frame);
          return seen >= count;
        },
        2s);
    return seen;
  }
};

TEST_P(WindowFaultTest, EndsInItsResultAndLeavesTheWindowUsable) {
  const WindowFault& f = GetParam();
  std::vector<std::string> args = f.simArgs;
  // The converter holds values unlike the stored ones in every group.
  args.insert(args.end(), {"--block", BlockHex(RecordUnlikeFactory())});
  StartConverter(args);
  ASSERT_TRUE(profile.SaveProfile(StoredValues()));
  const QByteArray storedBefore = ProfileBytes();
  Open(Build::English);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  const ConverterConfig shownBefore = Shown();

  if (f.command == Command::ReadAfterLateWrite) {
    // The late acknowledgement of the write's first request satisfies its
    // second attempt; the one for the second request arrives after the
    // write has ended and waits in the port for the read.
    Click(sheet->WriteButton());
    ASSERT_EQ(boxes.texts.size(), 1u);
    ASSERT_EQ(FirstLine(boxes.texts[0]), QStringLiteral("Write Configration Successfully!"));
    // Every request the converter took has had its reply sent, the late
    // one included.
    EXPECT_TRUE(WaitUntil(
        [&] {
          const std::string trace = sim.Stderr();
          return CountInTrace(trace, " for #") >= CountInTrace(trace, ") #");
        },
        5s, [] { QTest::qWait(10); }));
    boxes.texts.clear();
  }
  const bool read = f.command != Command::Write;
  const std::string& frame = read ? kReadRequestTrace : kWriteRequestTrace;
  const int requestsBefore = CountInTrace(sim.Stderr(), frame);

  const Cost cost = Measure([&] { Click(read ? sheet->ReadButton() : sheet->WriteButton()); });

  ASSERT_EQ(boxes.texts.size(), 1u);
  const QString expected = !f.succeeds ? QStringLiteral("Communication Error!")
                           : read      ? QStringLiteral("Read Configration Successfully!")
                                       : QStringLiteral("Write Configration Successfully!");
  EXPECT_EQ(FirstLine(boxes.texts[0]), expected);
  EXPECT_GE(cost.wallMs, static_cast<double>(f.atLeast.count())) << cost;
  EXPECT_LE(cost.wallMs, static_cast<double>(f.atMost.count())) << cost;
  EXPECT_LE(cost.cpuMs, f.cpuShare * cost.wallMs + 150.0) << cost;
  EXPECT_EQ(RequestsSeen(frame, requestsBefore + f.requests) - requestsBefore, f.requests)
      << sim.Stderr().substr(0, 4000);

  if (!f.succeeds) {
    EXPECT_EQ(Shown(), shownBefore);
    EXPECT_EQ(ProfileBytes(), storedBefore);
  } else if (read) {
    // What the converter held: after the write, what the window sent it.
    const ConverterConfig held =
        f.command == Command::ReadAfterLateWrite ? shownBefore : RecordUnlikeFactory();
    const ConverterConfig shown = Shown();
    EXPECT_EQ(shown.SerialBaudrate, held.SerialBaudrate);
    EXPECT_EQ(shown.CanBTR0, held.CanBTR0);
    EXPECT_EQ(shown.CanID, held.CanID);
    EXPECT_TRUE(
        ProfileBytes().contains(QByteArray::fromStdString("CanBTR0=" + held.CanBTR0 + "\n")))
        << ProfileBytes().toStdString();
  }

  // Disconnect closes the port quietly whatever state the line is in.
  Connect();
  EXPECT_FALSE(sheet->Port().IsOpen());
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(sheet->DeviceBar().ConnectButton().text(), QStringLiteral("&Connect"));
  EXPECT_FALSE(sheet->ReadButton().isEnabled());

  // A healthy converter on COM1 now: connect and read as usual.
  sim.Stop();
  StartConverter({"--block", BlockHex(RecordUnlikeFactory())});
  boxes.texts.clear();
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen()) << (boxes.texts.empty() ? "" : boxes.texts[0].toStdString());
  Click(sheet->ReadButton());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], QStringLiteral("Read Configration Successfully!"));
  EXPECT_EQ(Shown().TranSpace, 7);
}

INSTANTIATE_TEST_SUITE_P(
    OverPty, WindowFaultTest,
    testing::Values(
        // Ten bytes of the reply, then the terminal is gone: the header has
        // come, the rest never will, so the read fails at once.
        WindowFault{"peer_vanishes_mid_reply",
                    {"--vanish-after", "10"},
                    Command::Read,
                    false,
                    1,
                    0ms,
                    3000ms,
                    0.3},
        // Three bytes of the acknowledgement: every later attempt meets a
        // hung-up line and ends at once.
        WindowFault{"peer_vanishes_mid_ack",
                    {"--vanish-after", "3"},
                    Command::Write,
                    false,
                    1,
                    0ms,
                    3000ms,
                    0.3},
        // Five megabytes of noise instead of the reply: each attempt reads
        // its share and finds no header; nothing waits for the rest.
        WindowFault{
            "flood_during_read", {"--flood", "5000000"}, Command::Read, false, 4, 0ms, 3000ms, 0.5},
        WindowFault{"reply_just_after_the_read_time_out",
                    {"--delay", "1100"},
                    Command::Read,
                    true,
                    2,
                    1000ms,
                    3500ms,
                    0.3},
        WindowFault{"ack_just_after_the_ack_time_out",
                    {"--delay", "600"},
                    Command::Write,
                    true,
                    2,
                    450ms,
                    2500ms,
                    0.3},
        // The write's second acknowledgement comes after the write: waiting
        // in the port, it is thrown away, and the read's first attempt
        // takes the reply to its own request.
        WindowFault{"stale_ack_before_a_read",
                    {"--delay", "600"},
                    Command::ReadAfterLateWrite,
                    true,
                    1,
                    550ms,
                    2500ms,
                    0.3}),
    [](const testing::TestParamInfo<WindowFault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::test
