// The UUCP lock file, in a lock folder of the test's own: its name, its
// contents, and what the lock files of others mean.
#include "portlock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "holderprocess.h"
#include "portstate.h"
#include "tempdir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(LockFileName, IsThePathBelowDevWithSlashesReplaced) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"/dev/ttyUSB0", "LCK..ttyUSB0"},  {"/dev/ttyS0", "LCK..ttyS0"},
      {"/dev/pts/3", "LCK..pts_3"},      {"/dev/usb/tts/0", "LCK..usb_tts_0"},
      {"/dev/", std::nullopt},           {"/tmp/ttyUSB0", std::nullopt},
      {"/device/ttyUSB0", std::nullopt},
  };
  for (const auto& [device, name] : cases) EXPECT_EQ(LockFileName(device), name) << device;
}

class PortLockTest : public testing::Test {
 protected:
  std::string LockPath() const { return m_dir / "LCK..ttyUSB0"; }
  bool Acquire(BusyDetail& busy) { return m_lock.Acquire("/dev/ttyUSB0", m_dir.Path(), busy); }

  TempDir m_dir;
  PortLock m_lock;
};

TEST_F(PortLockTest, HoldsThePidAsTenDigitsUntilReleased) {
  BusyDetail busy;
  ASSERT_TRUE(Acquire(busy));
  EXPECT_EQ(m_lock.Path(), LockPath());
  EXPECT_EQ(test::FileText(LockPath()), test::LockText(::getpid()));
  EXPECT_EQ(test::FileText(LockPath()).size(), 11u);
  struct stat info {};
  ASSERT_EQ(::stat(LockPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u) << "other users' programs must be able to read it";
  // Nothing else is left in the folder (no temporary file).
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Path()), fs::directory_iterator()), 1);

  m_lock.Release();
  EXPECT_FALSE(fs::exists(LockPath()));
  EXPECT_EQ(m_lock.Path(), "");
}

TEST_F(PortLockTest, OthersLockFilesDecide) {
  test::HolderProcess live("/dev/null", O_RDONLY);
  ASSERT_TRUE(live.Holding());
  const pid_t ended = test::EndedProcessId();
  struct Case {
    const char* what;
    std::string contents;
    bool busy;
    pid_t named;  // the process the refusal names, 0 for none
  };
  const std::vector<Case> cases = {
      {"a live process", test::LockText(live.Pid()), true, live.Pid()},
      {"this process: another channel of it", test::LockText(::getpid()), true, ::getpid()},
      {"written by hand, no padding", std::to_string(live.Pid()) + "\n", true, live.Pid()},
      {"an ended process", test::LockText(ended), false, 0},
      {"not a PID", "hello\n", false, 0},
      {"empty", "", false, 0},
      {"a PID and more", test::LockText(live.Pid()) + "minicom\n", false, 0},
      {"binary", std::string("\x01\x02\x03\x04", 4), false, 0},
      {"zero", test::LockText(0), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_dir.Write("LCK..ttyUSB0", c.contents);
    BusyDetail busy;
    EXPECT_EQ(Acquire(busy), !c.busy);
    if (c.busy) {
      EXPECT_EQ(busy.lockFile, LockPath());
      EXPECT_EQ(busy.lockReadError, 0);
      ASSERT_EQ(busy.holders.size(), 1u);
      EXPECT_EQ(busy.holders[0].pid, c.named);
      EXPECT_NE(busy.holders[0].command, "?");
      EXPECT_EQ(test::FileText(LockPath()), c.contents) << "another's lock is left alone";
      EXPECT_EQ(m_lock.Path(), "");
    } else {
      EXPECT_EQ(test::FileText(LockPath()), test::LockText(::getpid()))
          << "a stale lock is replaced";
      m_lock.Release();
      EXPECT_FALSE(fs::exists(LockPath()));
    }
    fs::remove(LockPath());
  }
}

TEST_F(PortLockTest, UnreadableLockMakesThePortBusy) {
  // A folder in the lock's place reads as nothing at all; root reads any
  // file, so this is how a test run as root meets an unreadable lock.
  fs::create_directory(LockPath());
  BusyDetail busy;
  EXPECT_FALSE(Acquire(busy));
  EXPECT_EQ(busy.lockFile, LockPath());
  EXPECT_EQ(busy.lockReadError, EISDIR);
  EXPECT_TRUE(busy.holders.empty());
  EXPECT_TRUE(fs::is_directory(LockPath()));
}

TEST_F(PortLockTest, ALinkInTheLocksPlaceIsNotFollowed) {
  const std::string elsewhere = m_dir.Write("elsewhere", test::LockText(::getpid()));
  m_dir.Link("LCK..ttyUSB0", elsewhere);
  BusyDetail busy;
  EXPECT_FALSE(Acquire(busy));
  EXPECT_EQ(busy.lockReadError, ELOOP);
  EXPECT_EQ(test::FileText(elsewhere), test::LockText(::getpid()));
}

TEST_F(PortLockTest, NoLockFolderOrNoDeviceNameGoesOnWithoutALock) {
  BusyDetail busy;
  EXPECT_TRUE(m_lock.Acquire("/dev/ttyUSB0", m_dir / "missing", busy));
  EXPECT_EQ(m_lock.Path(), "");
  const std::string notAFolder = m_dir.Write("file", "");
  EXPECT_TRUE(m_lock.Acquire("/dev/ttyUSB0", notAFolder, busy));
  EXPECT_EQ(m_lock.Path(), "");
  EXPECT_TRUE(m_lock.Acquire("/tmp/ttyUSB0", m_dir.Path(), busy));
  EXPECT_EQ(m_lock.Path(), "");
  // Neither a lock nor a temporary file was left.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Path()), fs::directory_iterator()), 1);
}

// In the sticky lock folder only a file's owner may remove it: another
// user's program meets a stale lock it cannot replace, and goes on without
// one rather than refusing a port nobody uses.
TEST_F(PortLockTest, AStaleLockThatMayNotBeRemovedIsLeftAndThePortUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
  ASSERT_EQ(::chmod(m_dir.Path().c_str(), 01777), 0);
  const std::string stale = test::LockText(test::EndedProcessId());
  m_dir.Write("LCK..ttyUSB0", stale);
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    char result = '?';
    if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
      PortLock lock;
      BusyDetail busy;
      const bool usable = lock.Acquire("/dev/ttyUSB0", m_dir.Path(), busy);
      result = usable && lock.Path().empty() ? 'y' : 'n';
    }
    (void)::write(report[1], &result, 1);
    ::_exit(0);
  }
  ::close(report[1]);
  char result = '?';
  EXPECT_EQ(::read(report[0], &result, 1), 1);
  ::close(report[0]);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(result, 'y');
  EXPECT_EQ(test::FileText(LockPath()), stale);
}

TEST_F(PortLockTest, ReleaseLeavesALockThatIsNoLongerOurs) {
  BusyDetail busy;
  ASSERT_TRUE(Acquire(busy));
  // Someone wrongly took it over: their lock stays.
  m_dir.Write("LCK..ttyUSB0", test::LockText(1));
  m_lock.Release();
  EXPECT_EQ(test::FileText(LockPath()), test::LockText(1));
}

TEST_F(PortLockTest, MovesWithItsOwner) {
  BusyDetail busy;
  ASSERT_TRUE(Acquire(busy));
  PortLock moved(std::move(m_lock));
  EXPECT_EQ(m_lock.Path(), "");
  EXPECT_EQ(moved.Path(), LockPath());
  m_lock.Release();
  EXPECT_TRUE(fs::exists(LockPath())) << "the moved-from lock owns nothing";
  { PortLock scoped = std::move(moved); }
  EXPECT_FALSE(fs::exists(LockPath()));
}

}  // namespace
}  // namespace corvane
