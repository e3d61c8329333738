// A converter that answers after the read time-out: its late reply to one
// exchange waits in the port when the next exchange begins. The next Read
// or Write answers its own request: it throws the leftover away, sends one
// request and takes the reply the simulator's trace pairs with it.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include "descriptorof.h"
#include "waituntil.h"
#include "windowtesting.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

struct NextExchange {
  const char* name;
  bool write;  // else a second Read
};

void PrintTo(const NextExchange& c, std::ostream* os) {
  *os << c.name;
}

class LateRepliesTest : public WindowFixture, public testing::WithParamInterface<NextExchange> {
 protected:
  // The requests from number `first` on and the time of the first reply
  // that answers one of them, from the simulator's trace.
  struct Later {
    std::vector<std::string> requests;
    std::optional<long long> firstReplyMs;
  };
  Later From(int first) const {
    Later later;
    for (const TraceLine& line : ParseTrace(sim.Stderr())) {
      const std::optional<int> number = RequestNumberOf(line);
      if (!number || *number < first) continue;
      if (line.text.starts_with("rx ")) later.requests.push_back(line.text);
      if (line.text.starts_with("tx ") && !later.firstReplyMs) later.firstReplyMs = line.ms;
    }
    return later;
  }

  bool ReplySent(int request) const {
    for (const TraceLine& line : ParseTrace(sim.Stderr()))
      if (line.text.starts_with("tx ") && RequestNumberOf(line) == request) return true;
    return false;
  }

  // Bytes received by the window's port and not read yet.
  int Waiting() const {
    const int fd = DescriptorOf(sim.PtyPath());
    int waiting = 0;
    if (fd < 0 || ::ioctl(fd, FIONREAD, &waiting) != 0) return -1;
    return waiting;
  }
};

TEST_P(LateRepliesTest, TheNextExchangeAnswersItsOwnRequest) {
  // Requests 1 and 2 are answered 1.5 s late, later ones after 0.3 s,
  // within both time-outs.
  StartConverter({"--delay", "1500,1500,300", "--trace-monotonic"});
  Open(Build::English);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());

  // The first attempt times out after 1 s; the second takes the reply to
  // the first request. The reply to the second comes after the Read.
  Click(sheet->ReadButton());
  ASSERT_EQ(boxes.texts.size(), 1u);
  ASSERT_EQ(FirstLine(boxes.texts[0]), QStringLiteral("Read Configration Successfully!"))
      << sim.Stderr();
  // The box says that the answer came only at the second attempt.
  EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral(" answered only at attempt 2 of 4")))
      << boxes.texts[0].toStdString();
  ASSERT_EQ(Requests(kReadRequestTrace), 2) << sim.Stderr();
  ASSERT_TRUE(WaitUntil([&] { return ReplySent(2) && Waiting() >= 33; }, 10s))
      << "no leftover reply waiting: " << Waiting() << "\n"
      << sim.Stderr();

  Click(GetParam().write ? sheet->WriteButton() : sheet->ReadButton());
  const long long endedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(boxes.shownAt.back().time_since_epoch())
          .count();

  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[1], GetParam().write ? QStringLiteral("Write Configration Successfully!")
                                             : QStringLiteral("Read Configration Successfully!"))
      << sim.Stderr();
  const Later later = From(3);
  ASSERT_EQ(later.requests.size(), 1u) << sim.Stderr();
  EXPECT_TRUE(
      later.requests[0].starts_with(GetParam().write ? kWriteRequestTrace : kReadRequestTrace));
  // Its result came once the reply to its own request had been sent, not
  // from the leftover that was waiting before it.
  ASSERT_TRUE(later.firstReplyMs) << sim.Stderr();
  EXPECT_GE(endedMs, *later.firstReplyMs) << sim.Stderr();
}

INSTANTIATE_TEST_SUITE_P(Window, LateRepliesTest,
                         testing::Values(NextExchange{"Read", false}, NextExchange{"Write", true}),
                         [](const testing::TestParamInfo<NextExchange>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace corvane::test
