// The UUCP lock file, in a lock folder of the test's own: its name, its
// contents, and what the lock files of others mean.
#include "portlock.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "holderprocess.h"
#include "lockreaders.h"
#include "portstate.h"
#include "tempdir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using namespace std::chrono_literals;

TEST(LockFileName, IsThePathBelowDevWithSlashesReplaced) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"/dev/ttyUSB0", "LCK..ttyUSB0"},  {"/dev/ttyS0", "LCK..ttyS0"},
      {"/dev/pts/3", "LCK..pts_3"},      {"/dev/usb/tts/0", "LCK..usb_tts_0"},
      {"/dev/", std::nullopt},           {"/tmp/ttyUSB0", std::nullopt},
      {"/device/ttyUSB0", std::nullopt},
  };
  for (const auto& [device, name] : cases) EXPECT_EQ(LockFileName(device), name) << device;
}

TEST(ParseLockPid, ReadsEveryFormALiveLockTakes) {
  const auto binary = [](std::int32_t pid) {
    return std::string(reinterpret_cast<const char*>(&pid), sizeof pid);
  };
  const std::vector<std::pair<std::string, std::optional<pid_t>>> cases = {
      {"      4242\n", 4242},                                 // HDB, padded
      {"4242\n", 4242},                                       // by hand
      {"4242", 4242},                                         // no newline
      {"\t4242\n", 4242},                                     // a tab first
      {"      4242 minicom root\n", 4242},                    // HDB's long form
      {"4242\nminiterm\nhost\n", 4242},                       // Qt
      {"4242\nminiterm\nhost\nmachine-id\nboot-id\n", 4242},  // newer Qt
      {"      4242\ncorvane-cli\nhost\n", 4242},              // what this program writes
      {binary(4242), 4242},                                   // the old binary form
      {binary(1), 1},
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"hello\n", std::nullopt},
      {"4242abc\n", std::nullopt},
      {"         0\n", std::nullopt},
      {"-4242\n", std::nullopt},
      {"99999999999\n", std::nullopt},  // no int, no PID
      {"    5000000\n", std::nullopt},  // above every kernel's largest PID
      {binary(0), std::nullopt},
      {binary(-5), std::nullopt},
      {"\x01\x02\x03\x04", std::nullopt},  // a binary number no PID reaches
      {"\x01\x02\x03", std::nullopt},
  };
  for (const auto& [contents, pid] : cases)
    EXPECT_EQ(ParseLockPid(contents), pid) << testing::PrintToString(contents);
}

class PortLockTest : public testing::Test {
 protected:
  std::string LockPath() const { return m_dir / "LCK..ttyUSB0"; }
  bool Acquire(BusyDetail& busy) { return m_lock.Acquire("/dev/ttyUSB0", m_dir.Path(), busy); }
  std::string Ours() const { return LockContents(::getpid(), OwnProgramName(), OwnHostName()); }

  TempDir m_dir;
  PortLock m_lock;
};

TEST_F(PortLockTest, HoldsPidProgramAndHostUntilReleased) {
  BusyDetail busy;
  ASSERT_TRUE(Acquire(busy));
  EXPECT_EQ(m_lock.Path(), LockPath());
  char host[256] = {};
  ASSERT_EQ(::gethostname(host, sizeof host), 0);
  EXPECT_EQ(test::FileText(LockPath()),
            test::LockText(::getpid()) + "serial_tests\n" + std::string(host) + "\n");
  struct stat info {};
  ASSERT_EQ(::stat(LockPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u) << "other users' programs must be able to read it";
  // Nothing else is left in the folder (no temporary file).
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Path()), fs::directory_iterator()), 1);

  m_lock.Release();
  EXPECT_FALSE(fs::exists(LockPath()));
  EXPECT_EQ(m_lock.Path(), "");
}

// Our lock as the others read it: an HDB reader (minicom, cu, socat) by
// the first number, Qt by PID, program name, host and age.
TEST_F(PortLockTest, OthersHonourOurLockAlsoAfterMoreThanThirtySeconds) {
  BusyDetail busy;
  ASSERT_TRUE(Acquire(busy));
  EXPECT_TRUE(test::HdbReaderHonours(LockPath()));
  EXPECT_TRUE(test::QtRuleHonours(LockPath()));

  // Held for a while without being touched: Qt gives up on it ...
  ASSERT_TRUE(test::Backdate(LockPath(), 31s));
  EXPECT_FALSE(test::QtRuleHonours(LockPath()));
  // ... unless it is kept fresh, as the channel does while it holds it.
  m_lock.KeepFresh();
  EXPECT_TRUE(test::QtRuleHonours(LockPath()));
  EXPECT_TRUE(test::HdbReaderHonours(LockPath()));
  EXPECT_EQ(test::FileText(LockPath()), Ours()) << "touched, not rewritten";
}

TEST_F(PortLockTest, KeepFreshTouchesOnlyWhenDueAndOnlyItsOwn) {
  const auto modified = [&] {
    struct stat info {};
    ::stat(LockPath().c_str(), &info);
    return info.st_mtime;
  };
  BusyDetail busy;
  ASSERT_TRUE(Acquire(busy));
  ASSERT_TRUE(test::Backdate(LockPath(), 10s));
  const auto tenSecondsAgo = modified();
  m_lock.KeepFresh();
  EXPECT_EQ(modified(), tenSecondsAgo) << "not due yet";
  ASSERT_TRUE(test::Backdate(LockPath(), -20s));  // the clock was set back
  m_lock.KeepFresh();
  EXPECT_LT(std::abs(std::time(nullptr) - modified()), 3);

  // Someone wrongly took it over: theirs ages as it will.
  test::HolderProcess other("/dev/null", O_RDONLY);
  ASSERT_TRUE(other.Holding());
  m_dir.Write("LCK..ttyUSB0", test::LockText(other.Pid()));
  ASSERT_TRUE(test::Backdate(LockPath(), 40s));
  const auto theirs = modified();
  m_lock.KeepFresh();
  EXPECT_EQ(modified(), theirs);
  EXPECT_EQ(test::FileText(LockPath()), test::LockText(other.Pid()));
}

// Every form another program's lock takes, its process alive or ended, and
// locks that name nobody, fresh or old.
TEST_F(PortLockTest, OthersLockFilesDecide) {
  test::HolderProcess live("/dev/null", O_RDONLY);
  ASSERT_TRUE(live.Holding());
  const pid_t ended = test::EndedProcessId();
  const auto forms = [](pid_t pid) {
    const std::string n = std::to_string(pid);
    return std::vector<std::pair<std::string, std::string>>{
        {"HDB", test::LockText(pid)},
        {"by hand", n + "\n"},
        {"a tab first", "\t" + n + "\n"},
        {"HDB long form", test::LockText(pid).substr(0, 10) + " minicom root\n"},
        {"Qt", n + "\nminiterm\n" + OwnHostName() + "\n"},
        {"newer Qt", n + "\nminiterm\n" + OwnHostName() + "\n0123abcd\nboot\n"},
        {"binary", std::string(reinterpret_cast<const char*>(&pid), sizeof pid)},
    };
  };
  enum class Outcome { Busy, Replaced };
  struct Case {
    std::string what;
    std::string contents;
    std::chrono::seconds age;
    Outcome outcome;
    pid_t named;  // the process the refusal names, 0 for none
  };
  std::vector<Case> cases;
  for (const auto& [form, contents] : forms(live.Pid()))
    cases.push_back({"live, " + form, contents, 0s, Outcome::Busy, live.Pid()});
  for (const auto& [form, contents] : forms(ended))
    cases.push_back({"ended, " + form, contents, 0s, Outcome::Replaced, 0});
  cases.push_back({"this process: another channel of it", test::LockText(::getpid()), 0s,
                   Outcome::Busy, ::getpid()});
  for (const char* nobody : {"", "hello\n", "         0\n", "\x01\x02\x03\x04", "4242abc\n"}) {
    const std::string shown = testing::PrintToString(std::string(nobody));
    // Being written by another program, or left over from one.
    cases.push_back({"names nobody, fresh: " + shown, nobody, 0s, Outcome::Busy, 0});
    cases.push_back({"names nobody, 3 s old: " + shown, nobody, 3s, Outcome::Replaced, 0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_dir.Write("LCK..ttyUSB0", c.contents);
    ASSERT_TRUE(test::Backdate(LockPath(), c.age));
    BusyDetail busy;
    EXPECT_EQ(Acquire(busy), c.outcome == Outcome::Replaced);
    if (c.outcome == Outcome::Busy) {
      EXPECT_EQ(busy.lockFile, LockPath());
      EXPECT_EQ(busy.lockReadError, 0);
      EXPECT_FALSE(busy.staleLock);
      // Only a young lock that names nobody is one still being written.
      EXPECT_EQ(busy.lockNamesNobodyYet, c.named == 0);
      if (c.named != 0) {
        ASSERT_EQ(busy.holders.size(), 1u);
        EXPECT_EQ(busy.holders[0].pid, c.named);
        EXPECT_NE(busy.holders[0].command, "?");
      } else {
        EXPECT_TRUE(busy.holders.empty());
      }
      EXPECT_EQ(test::FileText(LockPath()), c.contents) << "another's lock is left alone";
      EXPECT_EQ(m_lock.Path(), "");
    } else {
      EXPECT_EQ(test::FileText(LockPath()), Ours()) << "a stale lock is replaced";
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

// What Acquire says when run as the user nobody, reported through a pipe:
// 'y' usable, 's' a stale lock it may not remove, 'r' an unreadable lock,
// 'b' busy otherwise; the owner named follows.
std::string AcquireAsNobody(const std::string& directory) {
  int report[2];
  if (::pipe(report) != 0) return "pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    std::string result = "?";
    if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) {
      PortLock lock;
      BusyDetail busy;
      const bool usable = lock.Acquire("/dev/ttyUSB0", directory, busy);
      result = usable                    ? "y"
               : busy.staleLock          ? "s " + busy.lockOwner
               : busy.lockReadError != 0 ? "r " + busy.lockOwner
                                         : "b";
    }
    (void)::write(report[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(report[1]);
  char text[64] = {};
  const ssize_t got = ::read(report[0], text, sizeof text);
  ::close(report[0]);
  ::waitpid(child, nullptr, 0);
  return got > 0 ? std::string(text, static_cast<std::size_t>(got)) : "nothing";
}

// In the sticky lock folder only a file's owner may remove it: another
// user's left-over lock stays, and so the port is refused, naming the file
// and its owner. Used beside it without a lock of its own, the port would
// be open to every program that takes that lock as left over.
TEST_F(PortLockTest, AStaleLockThatMayNotBeRemovedRefusesThePort) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
  ASSERT_EQ(::chmod(m_dir.Path().c_str(), 01777), 0);
  struct Case {
    const char* what;
    std::string contents;
    mode_t mode;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"an ended process", test::LockText(test::EndedProcessId()), 0644, "s root"},
      {"garbage, old", "hello\n", 0644, "s root"},
      {"unreadable, old", test::LockText(test::EndedProcessId()), 0600, "r root"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_dir.Write("LCK..ttyUSB0", c.contents);
    ASSERT_EQ(::chmod(LockPath().c_str(), c.mode), 0);
    ASSERT_TRUE(test::Backdate(LockPath(), 5s));
    EXPECT_EQ(AcquireAsNobody(m_dir.Path()), c.result);
    EXPECT_EQ(test::FileText(LockPath()), c.contents);
    fs::remove(LockPath());
  }
  // The same lock of nobody's own is replaced.
  m_dir.Write("LCK..ttyUSB0", test::LockText(test::EndedProcessId()));
  ASSERT_EQ(::chown(LockPath().c_str(), 65534, 65534), 0);
  EXPECT_EQ(AcquireAsNobody(m_dir.Path()), "y");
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
