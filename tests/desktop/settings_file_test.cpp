// Both window programs as they ship, on a settings file that is there but
// cannot be read (a FIFO in its place, which would hold a reader until some
// writer came): the window comes up, says so in a real modal box over it,
// and still ends on SIGTERM at once, or on the window manager's close once
// the box is answered; the FIFO stays as it was, never read or replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "backgroundprocess.h"
#include "desktoptesting.h"
#include "simprocess.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

struct FifoCase {
  const char* name;
  const char* program;
  const char* caption;
  bool bySigterm;  // else the box answered, then the window manager's close
};

std::ostream& operator<<(std::ostream& os, const FifoCase& c) {
  return os << c.name;
}

class SettingsFifoTest : public testing::TestWithParam<FifoCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("config/CORVANE"))));
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    ASSERT_TRUE(sim.Start({}));
  }
  void TearDown() override {
    done = true;
    if (rescuer.joinable()) rescuer.join();
  }

  // Should the program open the FIFO for reading after all, a writer comes
  // after a while and ends its wait, so that the test fails rather than
  // hangs.
  void WatchForAReader() {
    rescuer = std::thread([this] {
      const auto start = std::chrono::steady_clock::now();
      while (!done) {
        std::this_thread::sleep_for(50ms);
        if (std::chrono::steady_clock::now() - start < 5s) continue;
        const int fd = ::open(settings.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          ::close(fd);
          ++rescues;
        }
      }
    });
  }

  QTemporaryDir home;
  const std::string settings =
      home.filePath(QStringLiteral("config/CORVANE/CORVANE.conf")).toStdString();
  SimProcess sim;
  BackgroundProcess process;
  std::thread rescuer;
  std::atomic<bool> done{false};
  std::atomic<int> rescues{0};
};

TEST_P(SettingsFifoTest, TheWindowSaysSoAndStillEndsAsAsked) {
  const FifoCase& c = GetParam();
  WatchForAReader();
  ASSERT_TRUE(process.Start(
      {c.program}, {"QT_QPA_PLATFORM=xcb", "CORVANE_COM1=" + sim.PtyPath(),
                    "XDG_CONFIG_HOME=" + home.filePath(QStringLiteral("config")).toStdString(),
                    "XDG_RUNTIME_DIR=" + home.path().toStdString()}))
      << process.Error();
  const auto window = Desktop().WaitForWindow({process.Pid(), "^Linkwright v2.0$"});
  ASSERT_TRUE(window) << process.Output();
  const auto box =
      Desktop().WaitForWindow({process.Pid(), std::string("^") + c.caption + "$"}, 60s);
  ASSERT_TRUE(box) << "no box about the settings file\n" << process.Output();
  EXPECT_TRUE(Desktop().HasState(*box, "_NET_WM_STATE_MODAL"));

  if (c.bySigterm) {
    process.Signal(SIGTERM);
    EXPECT_EQ(process.WaitForExit(10s), 128 + SIGTERM) << process.Output();
  } else {
    // Asked while the box is up, the close waits for its answer.
    ASSERT_TRUE(Desktop().CloseByWindowManager(*window));
    EXPECT_FALSE(process.WaitForExit(500ms)) << "closed under its box";
    ASSERT_TRUE(Desktop().Activate(*box));
    ASSERT_TRUE(Desktop().Key("Return"));
    EXPECT_EQ(process.WaitForExit(30s), 0) << process.Output();
  }
  EXPECT_EQ(rescues, 0) << "the program waited on the FIFO";
  struct stat info {};
  ASSERT_EQ(::lstat(settings.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFifoTest,
    testing::Values(FifoCase{"EnglishSigterm", CORVANE_PATH, "Configration", true},
                    FifoCase{"EnglishWindowManagerClose", CORVANE_PATH, "Configration", false},
                    FifoCase{"ChineseSigterm", CORVANE_ZH_PATH, "配置", true},
                    FifoCase{"ChineseWindowManagerClose", CORVANE_ZH_PATH, "配置", false}),
    [](const testing::TestParamInfo<FifoCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::test
