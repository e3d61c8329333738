// The window's port behaviours on a real display with a window manager and
// real message boxes: each box has to get the focus, be closed by a real
// key press and hand the focus back; the program itself has to end cleanly
// when the desktop sends SIGTERM.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "childprocess.h"
#include "corvanesheet.h"
#include "devicebar.h"
#include "messageboxes.h"
#include "portlock.h"
#include "portmap.h"
#include "portstate.h"
#include "profilestore.h"
#include "simprocess.h"
#include "tempdir.h"
#include "xsession.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::Eventually;
using test::ExclusiveFlag;
using test::LockPathOf;

std::string Display() {
  return qEnvironmentVariable("DISPLAY").toStdString();
}

// A real box as the user met it.
struct SeenBox {
  QString caption;
  QString text;
  bool modal = false;
  bool active = false;  // the window manager gave it the focus
  bool ownedBySheet = false;
};

// Watches for the window's modal boxes while a command runs, and closes
// each with a real Return key press once it has the focus.
class BoxCloser : public QObject {
 public:
  explicit BoxCloser(QWidget& sheet) : m_sheet(sheet) {
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &BoxCloser::Look);
    m_timer.start();
  }

  std::vector<SeenBox> boxes;

 private:
  void Look() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A box that was sent its key press stays up until the press arrives.
    if (box == nullptr || box == m_handled) {
      m_waitingSince.reset();
      return;
    }
    if (!m_waitingSince) m_waitingSince = Clock::now();
    const bool active = box->isActiveWindow();
    if (!active && Clock::now() - *m_waitingSince < 5s) return;
    boxes.push_back(
        {box->windowTitle(), box->text(), box->isModal(), active, box->parentWidget() == &m_sheet});
    m_waitingSince.reset();
    m_handled = box;
    if (active) {
      test::XdoTool(Display(), {"key", "Return"});
    } else {
      box->done(QMessageBox::Ok);  // no focus: closed so that the test can go on
    }
  }

  QWidget& m_sheet;
  QTimer m_timer;
  std::optional<Clock::time_point> m_waitingSince;
  QPointer<QMessageBox> m_handled;
};

class RealBoxesTest : public testing::Test {
 protected:
  void TearDown() override {
    sheet.reset();
    qunsetenv("CORVANE_COM1");
  }

  void Open(bool withPortMap = false) {
    sheet =
        std::make_unique<CCORVANESheet>(Build::English, messages, profile,
                                        withPortMap ? MakePortMapLookup(portMap) : PortMapLookup{});
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
  }

  // Clicks `button` and returns the boxes the command showed, each closed
  // with the Return key.
  std::vector<SeenBox> Press(QPushButton& button) {
    BoxCloser closer(*sheet);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::qWait(50);
    return closer.boxes;
  }

  void ExpectOneBox(const std::vector<SeenBox>& seen, const QString& caption, const QString& text) {
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, caption);
    EXPECT_EQ(seen[0].text, text);
    EXPECT_TRUE(seen[0].modal);
    EXPECT_TRUE(seen[0].active) << "the box never got the focus";
    EXPECT_TRUE(seen[0].ownedBySheet);
    EXPECT_TRUE(QTest::qWaitForWindowActive(sheet.get())) << "the focus did not come back";
  }

  QTemporaryDir dir;
  QString profilePath = dir.filePath(QStringLiteral("CORVANE/CORVANE.conf"));
  ProfileStore profile{profilePath};
  PortMap portMap{profilePath};
  QtMessageBoxes messages;
  test::SimProcess sim;
  std::unique_ptr<CCORVANESheet> sheet;
};

TEST_F(RealBoxesTest, InvalidPortBoxSaysWhyOnItsSecondLine) {
  qputenv("CORVANE_COM1", "/dev/nonexistent-corvane-port");
  Open();
  ExpectOneBox(Press(sheet->DeviceBar().ConnectButton()), QStringLiteral("Configration"),
               QStringLiteral("Invalid serial port!\n/dev/nonexistent-corvane-port: no such "
                              "device. Is the adapter plugged in?"));
  EXPECT_FALSE(sheet->Port().IsOpen());
  EXPECT_TRUE(sheet->DeviceBar().PortList().isEnabled());
}

TEST_F(RealBoxesTest, AdapterPulledWhileConnectedThenPluggedBackIn) {
  test::TempDir byId;
  ASSERT_TRUE(sim.Start({"--vanish-after", "10"})) << sim.Error();
  const std::string stableName = byId.Link("usb-TORVIK_A-if00-port0", sim.PtyPath());
  ASSERT_TRUE(portMap.Set(1, stableName));
  Open(/*withPortMap=*/true);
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

  test::SimProcess replugged;
  ASSERT_TRUE(replugged.Start({})) << replugged.Error();
  byId.Link("usb-TORVIK_A-if00-port0", replugged.PtyPath());
  ASSERT_TRUE(Press(sheet->DeviceBar().ConnectButton()).empty());
  ASSERT_TRUE(sheet->Port().IsOpen());
  ExpectOneBox(Press(sheet->ReadButton()), QStringLiteral("Configration"),
               QStringLiteral("Read Configration Successfully!"));
}

// ---- The program itself, stopped by the desktop ---------------------------

// Sends a key press to the program's window as the user's keyboard would.
bool PressKey(const std::string& window, const std::string& key) {
  int status = -1;
  test::XdoTool(Display(), {"windowactivate", "--sync", window}, &status);
  if (status != 0) return false;
  test::XdoTool(Display(), {"key", "--clearmodifiers", key}, &status);
  return status == 0;
}

TEST(ProgramStopTest, SigtermClosesThePortAndRemovesTheLock) {
  if (::access(kLockDirectory, W_OK) != 0) GTEST_SKIP() << kLockDirectory << " is not writable";
  struct Case {
    const char* what;
    std::vector<std::string> converter;
    bool boxOpen;  // SIGTERM comes while the Read's box is open, else during the Read
    std::chrono::milliseconds bound;
  };
  const std::vector<Case> cases = {
      {"with the read's box open", {"--trace"}, true, 3000ms},
      // The read runs to its end (four silent seconds at most), the
      // program then goes without waiting for its box to be closed.
      {"during a read", {"--silent", "--trace"}, false, 9000ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::SimProcess converter;
    ASSERT_TRUE(converter.Start(c.converter, /*captureStderr=*/true)) << converter.Error();
    const std::string port = converter.PtyPath();
    test::TempDir config;
    test::BackgroundChild program({CORVANE_PATH},
                                  {"CORVANE_COM1=" + port, "XDG_CONFIG_HOME=" + config.Path(),
                                   "QT_QPA_PLATFORM=xcb", "DISPLAY=" + Display()});
    ASSERT_TRUE(program.Running());
    int status = -1;
    const std::string window =
        test::XdoTool(Display(),
                      {"search", "--sync", "--onlyvisible", "--pid", std::to_string(program.Pid()),
                       "--name", "Linkwright"},
                      &status);
    ASSERT_EQ(status, 0) << program.Output();
    const std::string id = window.substr(0, window.find('\n'));
    ASSERT_TRUE(PressKey(id, "alt+c"));
    ASSERT_TRUE(Eventually([&] { return fs::exists(LockPathOf(port)); }, 5000ms))
        << program.Output();
    // Connected once the lock file is there and the port set up; the Read
    // request on the line says the latter without touching the port.
    ASSERT_TRUE(PressKey(id, "alt+r"));
    ASSERT_TRUE(Eventually(
        [&] { return converter.Stderr().find("rx F7 F8 03 01 AA A7") != std::string::npos; },
        5000ms));
    if (c.boxOpen) {
      test::XdoTool(Display(),
                    {"search", "--sync", "--onlyvisible", "--pid", std::to_string(program.Pid()),
                     "--name", "^Configration$"},
                    &status);
      ASSERT_EQ(status, 0);
    }
    EXPECT_TRUE(ExclusiveFlag(port));

    const auto stopping = Clock::now();
    program.Signal(SIGTERM);
    EXPECT_EQ(program.WaitForExit(c.bound), 128 + SIGTERM) << program.Output();
    EXPECT_LT(Clock::now() - stopping, c.bound);
    EXPECT_FALSE(fs::exists(LockPathOf(port)));
    EXPECT_FALSE(ExclusiveFlag(port)) << "the next program would be locked out";
  }
}

}  // namespace
}  // namespace corvane
