// The window of each build against each fault of the simulator: the result
// box keeps its first line and says on the second which case the exchange
// met, on which COM name and device, and what most likely lies behind it.
#include <gtest/gtest.h>

#include "outcomefaults.h"
#include "windowtesting.h"

namespace corvane::test {
namespace {

// Pairs one simulator fault with one build, so every fault is checked in both languages.
struct WindowOutcomeCase {
  OutcomeFault fault;
  Build build;
};

// Names a case by its fault and build, so a failing case shows which one it was.
std::ostream& operator<<(std::ostream& os, const WindowOutcomeCase& c) {
  return os << c.fault.name << (c.build == Build::English ? " English" : " Chinese");
}

class WindowOutcomeTest : public WindowFixture,
                          public testing::WithParamInterface<WindowOutcomeCase> {};

TEST_P(WindowOutcomeTest, TheBoxSaysTheCaseOnItsSecondLine) {
  const OutcomeFault& f = GetParam().fault;
  const bool zh = GetParam().build == Build::Chinese;
  // The Chinese build runs the simulator with its own arguments when the fault gives any; an empty
  // list falls back to the English ones.
  StartConverter(zh && !f.zhSimArgs.empty() ? f.zhSimArgs : f.simArgs);
  Open(GetParam().build);
  Connect();
  // For some faults the Chinese build's exchange already fails at Connect: the port then stays
  // closed and the box from connecting is the one checked. Otherwise connecting must show no box,
  // and the read or write button produces it.
  if (!(zh && f.zhAtConnect)) {
    ASSERT_TRUE(sheet->Port().IsOpen())
        << (boxes.texts.empty() ? "" : boxes.texts[0].toStdString());
    ASSERT_TRUE(boxes.texts.empty());
    Click(f.write ? sheet->WriteButton() : sheet->ReadButton());
  } else {
    EXPECT_FALSE(sheet->Port().IsOpen());
  }

  ASSERT_EQ(boxes.texts.size(), 1u);
  const QStringList lines = boxes.texts[0].split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 2) << boxes.texts[0].toStdString();
  EXPECT_EQ(lines[0], QString::fromUtf8(zh ? f.zhFirstLine : f.firstLine));
  // The second line starts with the COM name and the simulator's pseudo-terminal path in brackets,
  // then the fault's case text.
  const QString place = QStringLiteral("COM1 (%1)").arg(QString::fromStdString(sim.PtyPath()));
  const QString line = place + QString::fromUtf8(zh ? f.zhLine : f.line);
  // Only the start is compared, because the line goes on to say what most likely lies behind the
  // case.
  EXPECT_EQ(lines[1].left(line.size()), line) << lines[1].toStdString();
  if (std::string(f.name) == "vanish_mid_reply") {
    EXPECT_TRUE(lines[1].endsWith(zh ? QStringLiteral("重新插上后按“连接设备”。")
                                     : QStringLiteral("Plug it in again and press Connect.")))
        << lines[1].toStdString();
  }
}

// Builds every fault for English first, then every fault for Chinese.
std::vector<WindowOutcomeCase> Cases() {
  std::vector<WindowOutcomeCase> cases;
  for (Build build : {Build::English, Build::Chinese})
    for (const OutcomeFault& f : OutcomeFaults()) cases.push_back({f, build});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Simulator, WindowOutcomeTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<WindowOutcomeCase>& info) {
                           return std::string(info.param.fault.name) +
                                  (info.param.build == Build::English ? "_English" : "_Chinese");
                         });

}  // namespace
}  // namespace corvane::test
