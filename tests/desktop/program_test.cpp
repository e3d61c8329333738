// Both window programs as they ship, on the desktop: each names itself
// after its desktop entry, SIGTERM ends an exchange without another
// request and frees the port at once, and a close
// asked for while an exchange waits on a silent converter (the window
// manager's close, Alt+F4) is carried out once the exchange and its modal
// box are over.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "backgroundprocess.h"
#include "desktoptesting.h"
#include "portstate.h"
#include "simprocess.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ProgramTest : public testing::Test {
 protected:
  // Starts `program` with COM1 on the simulator, a settings folder of its
  // own, on the desktop; waits for its main window and gives it the focus.
  void StartProgram(const char* program) {
    const QByteArray config = home.filePath(QStringLiteral("config")).toLocal8Bit();
    ASSERT_TRUE(process.Start({program}, {"QT_QPA_PLATFORM=xcb", "CORVANE_COM1=" + sim.PtyPath(),
                                          "XDG_CONFIG_HOME=" + config.toStdString(),
                                          "XDG_RUNTIME_DIR=" + home.path().toStdString()}))
        << process.Error();
    const auto window = Desktop().WaitForWindow({process.Pid(), "^Linkwright v2.0$"});
    ASSERT_TRUE(window) << process.Output();
    mainWindow = *window;
    ASSERT_TRUE(Desktop().Activate(mainWindow));
  }

  void StartConverter(const std::vector<std::string>& args) {
    std::vector<std::string> traced = args;
    traced.push_back("--trace");
    ASSERT_TRUE(sim.Start(traced, /*captureStderr=*/true)) << sim.Error();
  }

  int Requests() const { return CountInTrace(sim.Stderr(), "rx F7 F8"); }

  // Whether the program holds the simulator's terminal open.
  bool HoldsPort() const {
    std::error_code error;
    const std::string fds = "/proc/" + std::to_string(process.Pid()) + "/fd";
    for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
      if (std::filesystem::read_symlink(fd.path(), error) == sim.PtyPath()) return true;
    }
    return false;
  }

  // The titles of the program's windows on show, for failure messages.
  std::string Windows() const {
    std::string titles;
    for (X11Session::WindowId w : Desktop().FindWindows({process.Pid(), ""}))
      titles += Desktop().Run({"xprop", "-id", std::to_string(w), "WM_NAME"}).out;
    return titles;
  }

  QTemporaryDir home;
  SimProcess sim;
  BackgroundProcess process;
  X11Session::WindowId mainWindow = 0;
};

// StartupWMClass of a desktop entry in res/linux.
std::string StartupWmClass(const std::string& entry) {
  std::ifstream file(std::string(CORVANE_DESKTOP_ENTRIES) + "/" + entry);
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("StartupWMClass=", 0) == 0) return line.substr(15);
  }
  return {};
}

TEST_F(ProgramTest, EachBuildIsNamedAfterItsDesktopEntry) {
  struct Case {
    const char* program;
    const char* entry;
    const char* name;
  };
  for (const Case& c : {Case{CORVANE_PATH, "corvane.desktop", "corvane"},
                        Case{CORVANE_ZH_PATH, "corvane-zh.desktop", "corvane-zh"}}) {
    SCOPED_TRACE(c.name);
    StartConverter({});
    StartProgram(c.program);
    EXPECT_EQ(StartupWmClass(c.entry), c.name);
    EXPECT_EQ(Desktop().WmClass(mainWindow), (std::vector<std::string>{c.name, c.name}));
    ASSERT_TRUE(Desktop().CloseByWindowManager(mainWindow));
    EXPECT_EQ(process.WaitForExit(std::chrono::seconds(30)), 0) << process.Output();
    sim.Stop();
  }
}

// The desktop's SIGTERM (a logout, a shutdown) while the program holds the
// port: it ends within moments, sending no further request, neither its
// lock file nor the terminal's exclusive flag stays behind to lock the next
// program out, and the terminal has the line settings it was found with.
TEST_F(ProgramTest, SigtermClosesThePortAndRemovesTheLock) {
  if (::access(kLockDirectory, W_OK) != 0) GTEST_SKIP() << kLockDirectory << " is not writable";
  struct Case {
    const char* what;
    std::vector<std::string> converter;
    bool boxOpen;  // SIGTERM comes while the Read's box is open, else during the Read
    std::chrono::milliseconds bound;
  };
  const std::vector<Case> cases = {
      {"with the read's box open", {}, true, 3000ms},
      // The read sends no further request, the program goes without
      // waiting for its box to be closed.
      {"during a read", {"--silent"}, false, 9000ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartConverter(c.converter);
    const std::optional<termios> found = LineSettingsOf(sim.PtyPath());
    ASSERT_TRUE(found);
    StartProgram(CORVANE_PATH);
    const std::string port = sim.PtyPath();
    ASSERT_TRUE(Desktop().Key("alt+c"));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(LockPathOf(port)); }, 5000ms))
        << process.Output();
    // Connected once the lock file is there and the port set up; the Read
    // request on the line says the latter without touching the port.
    ASSERT_TRUE(Desktop().Activate(mainWindow));
    ASSERT_TRUE(Desktop().Key("alt+r"));
    ASSERT_TRUE(
        WaitUntil([&] { return CountInTrace(sim.Stderr(), kReadRequestTrace) >= 1; }, 5000ms))
        << sim.Stderr();
    if (c.boxOpen) {
      ASSERT_TRUE(Desktop().WaitForWindow({process.Pid(), "^Configration$"})) << process.Output();
    }
    EXPECT_TRUE(ExclusiveFlag(port));

    // The next request of a silent converter's read would go out a second
    // after the first: signalled right after the first, none may follow.
    const int requests = Requests();
    const auto stopping = std::chrono::steady_clock::now();
    process.Signal(SIGTERM);
    EXPECT_EQ(process.WaitForExit(c.bound), 128 + SIGTERM) << process.Output();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, c.bound);
    EXPECT_EQ(Requests(), requests) << "a request after the stop\n" << sim.Stderr();
    EXPECT_FALSE(fs::exists(LockPathOf(port)));
    EXPECT_FALSE(ExclusiveFlag(port)) << "the next program would be locked out";
    const std::optional<termios> after = LineSettingsOf(port);
    ASSERT_TRUE(after);
    EXPECT_TRUE(SameLineSettings(*after, *found)) << "the terminal was not given back as found";
    sim.Stop();
  }
}

struct CloseCase {
  const char* name;
  const char* program;
  const char* command;       // keys of the command once connected; none: connecting is it
  bool byAltF4;              // else the window manager's close
  const char* requestFrame;  // four of these, unanswered
  const char* caption;
};

std::ostream& operator<<(std::ostream& os, const CloseCase& c) {
  return os << c.name;
}

class CloseDuringExchangeTest : public ProgramTest,
                                public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseDuringExchangeTest, HappensAfterTheExchangeAndItsBox) {
  const CloseCase& c = GetParam();
  StartConverter({"--silent"});
  StartProgram(c.program);
  ASSERT_TRUE(Desktop().Key("alt+c"));
  if (c.command) {
    // The accelerator clicks the button a moment later.
    ASSERT_TRUE(WaitUntil([&] { return HoldsPort(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(Desktop().Key(c.command));
  }
  // The exchange runs once the converter sees its first request.
  ASSERT_TRUE(WaitUntil([&] { return Requests() >= 1; }, std::chrono::seconds(30)))
      << sim.Stderr() << Windows() << process.Output();

  if (c.byAltF4) {
    ASSERT_TRUE(Desktop().Key("alt+F4"));
  } else {
    ASSERT_TRUE(Desktop().CloseByWindowManager(mainWindow));
  }

  // The exchange runs to its end and its box comes up, over the window.
  const auto box = Desktop().WaitForWindow({process.Pid(), std::string("^") + c.caption + "$"},
                                           std::chrono::seconds(60));
  ASSERT_TRUE(box) << process.Output();
  EXPECT_EQ(CountInTrace(sim.Stderr(), c.requestFrame), 4) << sim.Stderr();
  EXPECT_TRUE(Desktop().HasState(*box, "_NET_WM_STATE_MODAL"));
  EXPECT_FALSE(Desktop().FindWindows({process.Pid(), "^Linkwright v2.0$"}).empty());
  EXPECT_FALSE(process.WaitForExit(std::chrono::milliseconds(0)));

  ASSERT_TRUE(Desktop().Activate(*box));
  ASSERT_TRUE(Desktop().Key("Return"));
  EXPECT_EQ(process.WaitForExit(std::chrono::seconds(30)), 0)
      << "the close was lost: the window is still open\n"
      << process.Output();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloseDuringExchangeTest,
    testing::Values(CloseCase{"ReadClosedByTheWindowManager", CORVANE_PATH, "alt+r", false,
                              "rx F7 F8 03 01 AA A7", "Configration"},
                    CloseCase{"ReadClosedByAltF4", CORVANE_PATH, "alt+r", true,
                              "rx F7 F8 03 01 AA A7", "Configration"},
                    CloseCase{"WriteClosedByTheWindowManager", CORVANE_PATH, "alt+w", false,
                              "rx F7 F8 01 1C", "Configration"},
                    CloseCase{"ChineseProbeClosedByTheWindowManager", CORVANE_ZH_PATH, nullptr,
                              false, "rx F7 F8", "配置"},
                    CloseCase{"ChineseProbeClosedByAltF4", CORVANE_ZH_PATH, nullptr, true,
                              "rx F7 F8", "配置"}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::test
