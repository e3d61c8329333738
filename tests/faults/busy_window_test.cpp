// The window while an exchange runs on its worker thread: it keeps painting
// under a busy cursor, spends next to no CPU time, holds the user's input
// back until the exchange has ended, and closes only after it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cstring>
#include <filesystem>
#include <random>
#include <string_view>

#include "faultcost.h"
#include "portstate.h"
#include "waituntil.h"
#include "windowtesting.h"

#ifdef CORVANE_HAVE_QPA
#include <qpa/qwindowsysteminterface.h>
#endif

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class BusyWindowTest : public WindowFixture {
 protected:
  // A converter that never answers on COM1, connected: a Read takes 4 s.
  void ConnectSilent() {
    StartConverter({"--silent"});
    Open(Build::English);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    Connect();
    ASSERT_TRUE(sheet->Port().IsOpen());
  }

  // Runs `action` on the window's thread `after` the command has started.
  void During(std::chrono::milliseconds after, std::function<void()> action) {
    QTimer::singleShot(after, sheet.get(), std::move(action));
  }

  // A close asked for during an exchange happens once the window's event
  // loop runs again after it.
  void WaitForTheClose() {
    WaitUntil([&] { return !sheet->isVisible() && !sheet->Port().IsOpen(); }, 5s,
              [] { QTest::qWait(10); });
  }
};

TEST_F(BusyWindowTest, KeepsPaintingUnderABusyCursorWithoutSpinning) {
  ConnectSilent();
  PaintCounter counter;
  sheet->CanPage().installEventFilter(&counter);
  int paintsBeforeUpdate = -1;
  int paintsAfterUpdate = -1;
  Qt::CursorShape cursorDuring = Qt::ArrowCursor;
  During(300ms, [&] {
    if (const QCursor* cursor = QApplication::overrideCursor()) cursorDuring = cursor->shape();
    paintsBeforeUpdate = counter.paints;
    sheet->Tabs().setCurrentIndex(2);  // the user had switched tabs before
    sheet->CanPage().update();
  });
  During(1500ms, [&] { paintsAfterUpdate = counter.paints; });

  const Cost cost = Measure([&] { Click(sheet->ReadButton()); });

  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(FirstLine(boxes.texts[0]), QStringLiteral("Communication Error!"));
  EXPECT_GE(cost.wallMs, 3900.0) << cost;
  EXPECT_LE(cost.wallMs, 7000.0) << cost;
  // Four seconds of waiting for a silent converter cost next to nothing.
  EXPECT_LE(cost.cpuMs, 0.3 * cost.wallMs) << cost;
  EXPECT_EQ(cursorDuring, Qt::WaitCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ASSERT_GE(paintsBeforeUpdate, 0) << "the window's timers stood still during the read";
  EXPECT_GT(paintsAfterUpdate, paintsBeforeUpdate) << "no repaint while the read waited";
}

// A way the user asks the window to close.
struct CloseWay {
  const char* name;
  std::function<void(QWidget&)> askToClose;
};

std::vector<CloseWay> CloseWays() {
  std::vector<CloseWay> ways{{"QWidgetClose", [](QWidget& w) { w.close(); }}};
#ifdef CORVANE_HAVE_QPA
  // As the window manager's close button does it: queued by the platform.
  ways.push_back(
      {"WindowSystemClose", [](QWidget& w) {
         QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
             w.windowHandle());
       }});
#endif
  return ways;
}

class CloseAskedForDuringAReadTest : public BusyWindowTest,
                                     public testing::WithParamInterface<CloseWay> {};

TEST_P(CloseAskedForDuringAReadTest, HappensAfterIt) {
  const CloseWay& c = GetParam();
  ConnectSilent();
  bool visibleAfterAsking = false;
  bool openAfterAsking = false;
  During(500ms, [&] {
    c.askToClose(*sheet);
    QCoreApplication::processEvents();
    visibleAfterAsking = sheet->isVisible();
    openAfterAsking = sheet->Port().IsOpen();
  });
  bool visibleAtBox = false;
  boxes.onShow = [&] { visibleAtBox = sheet->isVisible(); };

  Click(sheet->ReadButton());

  EXPECT_TRUE(visibleAfterAsking);
  EXPECT_TRUE(openAfterAsking);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(FirstLine(boxes.texts[0]), QStringLiteral("Communication Error!"));
  EXPECT_TRUE(visibleAtBox);
  EXPECT_EQ(Requests(kReadRequestTrace), 4);  // the read ran to its end
  WaitForTheClose();
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_FALSE(sheet->Port().IsOpen());
}

INSTANTIATE_TEST_SUITE_P(BusyWindowTest, CloseAskedForDuringAReadTest,
                         testing::ValuesIn(CloseWays()),
                         [](const testing::TestParamInfo<CloseWay>& info) {
                           return std::string(info.param.name);
                         });

// The Chinese build's connect probe runs on the worker too: a close asked
// for while it runs happens when the connect has ended, whatever its result.
struct ProbeCase {
  const char* name;
  std::vector<std::string> simArgs;
  bool connects;
};

class CloseAskedForDuringTheConnectProbeTest : public BusyWindowTest,
                                               public testing::WithParamInterface<ProbeCase> {};

TEST_P(CloseAskedForDuringTheConnectProbeTest, HappensAfterIt) {
  const ProbeCase& c = GetParam();
  StartConverter(c.simArgs);
  Open(Build::Chinese);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
  bool visibleAfterAsking = false;
  During(300ms, [&] {
    sheet->close();
    visibleAfterAsking = sheet->isVisible();
  });

  Connect();

  EXPECT_TRUE(visibleAfterAsking);
  EXPECT_EQ(boxes.texts.size(), c.connects ? 0u : 1u);
  WaitForTheClose();
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_FALSE(sheet->Port().IsOpen());
}

INSTANTIATE_TEST_SUITE_P(
    BusyWindowTest, CloseAskedForDuringTheConnectProbeTest,
    testing::Values(ProbeCase{"ProbeUnanswered", {"--silent"}, false},
                    ProbeCase{"ProbeAnsweredAtTheThirdAttempt", {"--ignore", "2"}, true}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

#ifdef CORVANE_HAVE_QPA
// The mouse as the platform delivers it: queued, to be handled when the
// event loop takes user input again.
void QueueClick(QWidget& window, QWidget& target) {
  const QPointF local = target.mapTo(&window, target.rect().center());
  const QPointF global = window.mapToGlobal(local);
  using Q = QWindowSystemInterface;
  Q::handleMouseEvent<Q::AsynchronousDelivery>(window.windowHandle(), local, global,
                                               Qt::LeftButton, Qt::LeftButton,
                                               QEvent::MouseButtonPress);
  Q::handleMouseEvent<Q::AsynchronousDelivery>(window.windowHandle(), local, global,
                                               Qt::NoButton, Qt::LeftButton,
                                               QEvent::MouseButtonRelease);
}

TEST_F(BusyWindowTest, ClickDuringAReadWaitsForItsEnd) {
  // The first four requests go unanswered, so the read fails after 4 s; the
  // converter answers the write that the click asks for.
  StartConverter({"--ignore", "4"});
  Open(Build::English);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  int writeClicks = 0;
  QObject::connect(&sheet->WriteButton(), &QPushButton::clicked, [&] { ++writeClicks; });
  int writeClicksAtReadBox = -1;
  boxes.onShow = [&] {
    if (writeClicksAtReadBox < 0) writeClicksAtReadBox = writeClicks;
  };
  During(500ms, [&] { QueueClick(*sheet, sheet->WriteButton()); });

  const Cost cost = Measure([&] { Click(sheet->ReadButton()); });

  EXPECT_EQ(writeClicksAtReadBox, 0);
  EXPECT_EQ(writeClicks, 0);
  EXPECT_EQ(Requests(kWriteRequestTrace), 0);
  // Input held back in the queue must not turn the wait into a spin.
  EXPECT_LE(cost.cpuMs, 0.3 * cost.wallMs) << cost;
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(FirstLine(boxes.texts[0]), QStringLiteral("Communication Error!"));

  // Back in the event loop the click is handled: the write runs.
  EXPECT_TRUE(WaitUntil([&] { return boxes.texts.size() >= 2; }, 10s, [] { QTest::qWait(10); }));
  EXPECT_EQ(writeClicks, 1);
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[1], QStringLiteral("Write Configration Successfully!"));
  EXPECT_EQ(Requests(kReadRequestTrace), 4);
  EXPECT_EQ(Requests(kWriteRequestTrace), 1);
}
#endif

// Presses that do not come through the held-back input (an accessibility
// tool's "press", a script) reach the buttons while the read runs. None of
// them may start a second exchange on the port, or close or reopen the
// port under the running one.
TEST_F(BusyWindowTest, ButtonsPressedProgrammaticallyDuringAReadDoNothing) {
  ConnectSilent();
  const ConverterConfig before = Shown();
  During(300ms, [&] {
    sheet->WriteButton().click();
    sheet->ReadButton().click();
    sheet->DeviceBar().ConnectButton().click();  // would disconnect
    sheet->DeviceBar().ConnectButton().click();  // would connect again
    sheet->DefaultButton().click();
  });

  Click(sheet->ReadButton());
  // A while for a press still queued to act: what it must not do is what
  // the checks below look for, so this wait is part of the measure.
  QTest::qWait(100);

  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(FirstLine(boxes.texts[0]), QStringLiteral("Communication Error!"));
  EXPECT_TRUE(sheet->Port().IsOpen());
  EXPECT_EQ(sheet->DeviceBar().ConnectButton().text(), QStringLiteral("Dis&connect"));
  EXPECT_TRUE(sheet->ReadButton().isEnabled());
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(Requests(kReadRequestTrace), 4);
  EXPECT_EQ(Requests(kWriteRequestTrace), 0);
}

// Open, Save and a dropped file wait for no exchange either: during a
// read they do nothing at all, whatever brings them.
TEST_F(BusyWindowTest, FileCommandsDuringAReadDoNothing) {
  ConnectSilent();
  const QString file = dir.filePath(QStringLiteral("site.ini"));
  {
    QFile planted(file);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("[CORVANE]\nTranDir=2\n");
  }
  fileDialogs.answers = {file, file};
  const ConverterConfig before = Shown();
  bool dragTaken = true;
  During(300ms, [&] {
    sheet->OpenAction().trigger();
    sheet->SaveAction().trigger();
    sheet->OnOpenConfig(file);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet.get(), &enter);
    dragTaken = enter.isAccepted();
  });

  Click(sheet->ReadButton());
  // A while for a press still queued to act: what it must not do is what
  // the checks below look for, so this wait is part of the measure.
  QTest::qWait(100);

  EXPECT_FALSE(dragTaken);
  EXPECT_TRUE(fileDialogs.asked.empty());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(FirstLine(boxes.texts[0]), QStringLiteral("Communication Error!"));
  EXPECT_EQ(Shown(), before);
  // Afterwards they run again.
  sheet->OnOpenConfig(file);
  EXPECT_EQ(Shown().TranDir, 2);
}

// The program is asked to stop (the descriptor of its stop signals becomes
// readable) while an exchange waits on a converter that never answers: the
// exchange sends no further request and ends as failed, and once the
// window goes the port is free and the terminal as it was.
struct StopCase {
  const char* name;
  Build build;
  const char* command;             // "read", "write", or "connect" for the Chinese probe
  std::chrono::milliseconds wait;  // how long each attempt waits for its answer
};

class StopDuringAnExchangeTest : public BusyWindowTest,
                                 public testing::WithParamInterface<StopCase> {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe2(m_stop, O_CLOEXEC), 0); }
  void TearDown() override {
    BusyWindowTest::TearDown();
    ::close(m_stop[0]);
    ::close(m_stop[1]);
  }

  int m_stop[2] = {-1, -1};
};

TEST_P(StopDuringAnExchangeTest, SendsNoFurtherRequest) {
  const StopCase& c = GetParam();
  std::mt19937 random(testing::UnitTest::GetInstance()->random_seed());
  StartConverter({"--silent", "--trace-monotonic"});
  const std::optional<termios> found = LineSettingsOf(sim.PtyPath());
  ASSERT_TRUE(found);
  Open(c.build);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
  sheet->PortKeeping().SetStopFd(m_stop[0]);
  if (std::string_view(c.command) != "connect") {
    Connect();
    ASSERT_TRUE(sheet->Port().IsOpen());
  }

  // The stop comes after a random number of requests, at a random moment
  // of the wait for the answer, while the worker waits.
  const int before = std::uniform_int_distribution<int>(1, 3)(random);
  const auto offset = std::chrono::milliseconds(
      std::uniform_int_distribution<long long>(0, c.wait.count() * 4 / 5)(random));
  long long stoppedAt = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (Requests("rx F7 F8") < before) return;
    watch.stop();
    QTimer::singleShot(offset, [&] {
      stoppedAt = MonotonicMs();
      ASSERT_EQ(::write(m_stop[1], "x", 1), 1);
    });
  });
  watch.start(5);

  const Cost cost = Measure([&] {
    if (std::string_view(c.command) == "read") Click(sheet->ReadButton());
    if (std::string_view(c.command) == "write") Click(sheet->WriteButton());
    if (std::string_view(c.command) == "connect") Connect();
  });

  ASSERT_GT(stoppedAt, 0) << "the exchange ended before the stop came";
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(FirstLine(boxes.texts[0]), c.build == Build::English ? QStringLiteral("Communication Error!")
                                                      : QStringLiteral("设备未连接！"));
  for (const TraceLine& line : ParseTrace(sim.Stderr()))
    EXPECT_FALSE(line.text.starts_with("rx F7 F8") && line.ms > stoppedAt)
        << line.text << " at " << line.ms << " ms, the stop at " << stoppedAt << " ms";
  EXPECT_EQ(Requests("rx F7 F8"), before) << sim.Stderr();
  EXPECT_LE(cost.cpuMs, 0.3 * cost.wallMs + 50.0) << cost;

  const std::string lock = LockPathOf(sim.PtyPath());
  sheet.reset();
  EXPECT_FALSE(std::filesystem::exists(lock));
  EXPECT_FALSE(ExclusiveFlag(sim.PtyPath()));
  const std::optional<termios> after = LineSettingsOf(sim.PtyPath());
  ASSERT_TRUE(after);
  EXPECT_TRUE(SameLineSettings(*after, *found)) << "the terminal was not given back";
}

INSTANTIATE_TEST_SUITE_P(
    BusyWindowTest, StopDuringAnExchangeTest,
    testing::Values(StopCase{"Read", Build::English, "read", 1000ms},
                    StopCase{"Write", Build::English, "write", 500ms},
                    StopCase{"ChineseConnectProbe", Build::Chinese, "connect", 500ms}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::test
