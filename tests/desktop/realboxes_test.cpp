// The window's port behaviours with real message boxes on the desktop: each
// box has to get the focus, be closed by a real key press and hand the
// focus back to the window.
#include <gtest/gtest.h>

#include <filesystem>

#include "desktoptesting.h"
#include "lockreaders.h"
#include "portstate.h"
#include "tempdir.h"
#include "waituntil.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RealBoxesTest : public DesktopWindowTest {
 protected:
  // Clicks `button` and returns the boxes its command showed, each closed
  // with a real Return once it had the focus.
  std::vector<AnsweredBoxes::Box> Press(QPushButton& button) {
    const auto before = static_cast<std::ptrdiff_t>(answered.shown.size());
    Click(button);
    QTest::qWait(50);
    return {answered.shown.begin() + before, answered.shown.end()};
  }

  void ExpectOneBox(const std::vector<AnsweredBoxes::Box>& seen, const QString& caption,
                    const QString& text) {
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, caption);
    EXPECT_EQ(seen[0].text, text);
    EXPECT_TRUE(seen[0].modal);
    EXPECT_EQ(seen[0].parent, sheet.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(sheet.get())) << "the focus did not come back";
  }
};

TEST_F(RealBoxesTest, InvalidPortBoxSaysWhyOnItsSecondLine) {
  qputenv("CORVANE_COM1", "/dev/nonexistent-corvane-port");
  OpenActive(Build::English);
  ExpectOneBox(Press(sheet->DeviceBar().ConnectButton()), QStringLiteral("Configration"),
               QStringLiteral("Invalid serial port!\n/dev/nonexistent-corvane-port: No such "
                              "file or directory \u2014 no such device (is the adapter plugged "
                              "in?)."));
  EXPECT_FALSE(sheet->Port().IsOpen());
  EXPECT_TRUE(sheet->DeviceBar().PortList().isEnabled());
}

TEST_F(RealBoxesTest, AdapterPulledWhileConnectedThenPluggedBackIn) {
  TempDir byId;
  ASSERT_TRUE(sim.Start({"--vanish-after", "10"})) << sim.Error();
  const std::string stableName = byId.Link("usb-TORVIK_A-if00-port0", sim.PtyPath());
  ASSERT_TRUE(portMap.Set(1, stableName));
  OpenActive(Build::English, /*withPortMap=*/true);
  ASSERT_TRUE(Press(sheet->DeviceBar().ConnectButton()).empty());
  ASSERT_TRUE(sheet->Port().IsOpen());

  const auto start = Clock::now();
  ExpectOneBox(Press(sheet->ReadButton()), QStringLiteral("Configration"),
               QStringLiteral("Communication Error!"));
  EXPECT_LT(Clock::now() - start, 6s);
  EXPECT_TRUE(sheet->DeviceBar().PortList().toolTip().contains(QStringLiteral("gone")));

  fs::remove(stableName);  // udev's part when the adapter goes
  ASSERT_TRUE(Press(sheet->DeviceBar().ConnectButton()).empty());
  EXPECT_FALSE(sheet->Port().IsOpen());

  SimProcess replugged;
  ASSERT_TRUE(replugged.Start({})) << replugged.Error();
  byId.Link("usb-TORVIK_A-if00-port0", replugged.PtyPath());
  ASSERT_TRUE(Press(sheet->DeviceBar().ConnectButton()).empty());
  ASSERT_TRUE(sheet->Port().IsOpen());
  ExpectOneBox(Press(sheet->ReadButton()), QStringLiteral("Configration"),
               QStringLiteral("Read Configration Successfully!"));
}

// Connected on a real desktop and left alone: the window's event loop keeps
// the port's lock file fresh, so that programs which give up on a lock
// untouched for 30 s (Qt's) keep honouring it.
TEST_F(RealBoxesTest, AConnectedWindowKeepsItsLockFresh) {
  ASSERT_TRUE(sim.Start({})) << sim.Error();
  qputenv("CORVANE_COM1", QByteArray::fromStdString(sim.PtyPath()));
  OpenActive(Build::English);
  ASSERT_TRUE(Press(sheet->DeviceBar().ConnectButton()).empty());
  ASSERT_TRUE(sheet->Port().IsOpen());
  const std::string lock = LockPathOf(sim.PtyPath());
  ASSERT_TRUE(Backdate(lock, 31s));
  ASSERT_FALSE(QtRuleHonours(lock));
  EXPECT_TRUE(WaitUntil([&] { return QtRuleHonours(lock); }, 10s, [] { QTest::qWait(50); }));
  ASSERT_TRUE(Press(sheet->DeviceBar().ConnectButton()).empty());
  EXPECT_FALSE(fs::exists(lock));
}

}  // namespace
}  // namespace corvane::test
