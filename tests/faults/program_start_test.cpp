// Both window programs, run as they ship, start to their first shown window
// on the offscreen platform whatever the user's settings file holds, and
// end cleanly: CORVANE_EXIT_AFTER_SHOW has them say "shown" and quit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "childprocess.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

using corvane::test::ChildRun;
using corvane::test::RunChild;

// Each test gets a fresh temporary home, and Start points the child's XDG config and runtime
// folders into it, so the settings planted through WriteSettings are the ones the program finds.
class ProgramStartTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "corvane-start-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in the buffer itself, so pattern then names the created folder;
    // a null return means none was made, and the test stops.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_home = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(m_home, ec);
  }

  fs::path Settings() const { return m_home / "config/CORVANE/CORVANE.conf"; }

  void WriteSettings(const std::string& bytes) const {
    fs::create_directories(Settings().parent_path());
    // Binary mode keeps NUL and high bytes exactly as given.
    std::ofstream(Settings(), std::ios::binary) << bytes;
  }

  ChildRun Start(const char* program) const {
    return RunChild({program},
                      {"QT_QPA_PLATFORM=offscreen", "CORVANE_EXIT_AFTER_SHOW=1",
                       "XDG_CONFIG_HOME=" + (m_home / "config").string(),
                       "XDG_RUNTIME_DIR=" + m_home.string()},
                      std::chrono::seconds(15));
  }

  fs::path m_home;
};

// A linear congruential step with a fixed seed of 7, so every run plants the same bytes.
std::string Garbage(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 7;
  for (char& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<char>(state >> 16);
  }
  return bytes;
}

TEST_F(ProgramStartTest, BothBuildsShowTheirWindowWhateverTheSettingsHold) {
  struct Case {
    const char* name;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"no settings at all", [] {}},
      {"binary garbage", [&] { WriteSettings(Garbage(128 * 1024)); }},
      {"indices outside every list, a huge text",
       [&] {
         // Several of these indices lie outside their lists, and the [Ports] section adds a COM1
         // entry made of control and non-UTF-8 bytes.
         WriteSettings("[CORVANE]\nCanBaudrate=99\nTranMode=-5\nDeviceType=7\nConfigPort=-1\n"
                       "CanID=" + std::string(1024 * 1024, 'A') + "\n[Ports]\nCOM1=\x01\xff\n");
       }},
      {"a directory where the file belongs", [&] { fs::create_directories(Settings()); }},
      // Nobody will ever write into it: reading it would wait for good.
      {"a FIFO where the file belongs",
       [&] {
         fs::create_directories(Settings().parent_path());
         ASSERT_EQ(::mkfifo(Settings().c_str(), 0600), 0);
       }},
  };
  for (const Case& c : cases) {
    c.plant();
    // Both programs see the same planted settings, the second only after the first has ended.
    for (const char* program : {CORVANE_PATH, CORVANE_ZH_PATH}) {
      SCOPED_TRACE(std::string(c.name) + ", " + program);
      const ChildRun started = Start(program);
      EXPECT_EQ(started.out, "shown\n");
      EXPECT_EQ(started.status, 0);
    }
    std::error_code ec;
    // Only the config tree goes, so the next case plants into an empty home; ec keeps a failure
    // from throwing.
    fs::remove_all(m_home / "config", ec);
  }
}

}  // namespace
