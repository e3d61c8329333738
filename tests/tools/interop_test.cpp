// corvane-cli beside the serial programs a technician also runs, as they
// come from Debian: each one holding a simulator's port while corvane-cli
// asks for it, and corvane-cli holding it while the program asks. Terminal
// programs get a terminal of their own from script(1). Each case works on
// a simulator's pseudo-terminal of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "backgroundprocess.h"
#include "clitesting.h"
#include "deviceholders.h"
#include "lockreaders.h"
#include "portlock.h"
#include "portstate.h"
#include "simprocess.h"
#include "tempdir.h"
#include "waituntil.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::BackgroundProcess;
using test::Contains;
using test::FileText;
using test::LockPathOf;
using test::WaitUntil;

// Debian's own interpreter, which has python3-serial.
constexpr char kPython[] = "/usr/bin/python3";

// Holds the port with pyserial until stopped; argv[1] the port, argv[2]
// "exclusive" for pyserial's flock().
constexpr char kPySerialHolder[] = R"(import signal, sys
import serial
port = serial.Serial(sys.argv[1], 57600, exclusive=(sys.argv[2] == "exclusive"))
print("open", flush=True)
signal.pause()
)";

enum class Lock { None, LockFile, Flock };

struct Program {
  const char* name;     // as /proc/PID/comm shows it
  const char* package;  // the Debian package it comes from
  bool terminal;        // needs a terminal: run under script -qfec
  Lock lock;            // how it keeps others out
  // What it prints when the port is refused to it while corvane-cli holds
  // it, as root; empty when root opens it anyway.
  const char* refusalAsRoot;
  // Whether a user's corvane-cli is kept out while another user's copy of
  // the program holds the port (its lock file or flock; nothing else shows
  // another user's program).
  bool keepsOtherUsersOut;
  std::function<std::vector<std::string>(const std::string& port)> command;
};

void PrintTo(const Program& p, std::ostream* out) {
  *out << p.name;
}

std::string Join(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

const std::vector<Program>& Programs() {
  static const std::vector<Program> programs = {
      {"minicom", "minicom", true, Lock::LockFile, "is locked", true,
       [](const std::string& port) {
         return std::vector<std::string>{"minicom", "-D", port, "-b", "57600"};
       }},
      {"picocom", "picocom", true, Lock::Flock, "cannot lock", true,
       [](const std::string& port) {
         return std::vector<std::string>{"picocom", "-b", "57600", port};
       }},
      {"tio", "tio", true, Lock::Flock, "locked by another process", true,
       [](const std::string& port) {
         return std::vector<std::string>{"tio", "-n", "-b", "57600", port};
       }},
      {"socat", "socat", false, Lock::LockFile, "could not obtain lock", true,
       [](const std::string& port) {
         return std::vector<std::string>{
             "socat", "-u", "-L", LockPathOf(port), port + ",raw,echo=0", "/dev/null"};
       }},
      {"python3", "python3-serial", false, Lock::Flock, "Could not exclusively lock port", true,
       [](const std::string& port) {
         return std::vector<std::string>{kPython, "-c", kPySerialHolder, port, "exclusive"};
       }},
      // Plain pyserial takes no lock at all: root opens past the exclusive
      // mark, a user does not.
      {"python3", "python3-serial", false, Lock::None, "", false,
       [](const std::string& port) {
         return std::vector<std::string>{kPython, "-c", kPySerialHolder, port, "plain"};
       }},
  };
  return programs;
}

class InteropTest : public testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    if (::access(kLockDirectory, W_OK) != 0) GTEST_SKIP() << kLockDirectory << " is not writable";
    ASSERT_TRUE(m_sim.Start({"--trace"}, /*captureStderr=*/true)) << m_sim.Error();
    m_port = m_sim.PtyPath();
  }

  void TearDown() override {
    // The program itself first: under script(1) it would end only on the
    // hang-up that follows script's end, in its own time.
    if (m_programPid > 0 && m_programPid != m_program.Pid() && ::kill(m_programPid, SIGTERM) == 0 &&
        !WaitUntil([&] { return ::kill(m_programPid, 0) != 0; }, 5s)) {
      ::kill(m_programPid, SIGKILL);
    }
    m_program.Stop();
    // A program ended by a signal may leave its lock file; nobody else
    // would remove it until the terminal's number comes round again.
    if (m_port.empty()) return;
    const std::string lock = std::string(kLockDirectory) + "/" + LockFileName(m_port).value_or("");
    const std::optional<pid_t> pid = ParseLockPid(FileText(lock));
    if (fs::exists(lock) && (!pid || ::kill(*pid, 0) != 0)) fs::remove(lock);
  }

  // Starts the program on the port, in a terminal when it needs one.
  void StartProgram(const std::vector<std::string>& prefix = {}) {
    const Program& p = GetParam();
    std::vector<std::string> argv = prefix;
    const std::vector<std::string> command = p.command(m_port);
    if (p.terminal) {
      for (const std::string& word :
           std::vector<std::string>{"script", "-qfec", Join(command), "/dev/null"})
        argv.push_back(word);
    } else {
      argv.insert(argv.end(), command.begin(), command.end());
    }
    ASSERT_TRUE(m_program.Start(argv, {"TERM=xterm", "HOME=" + m_home.Path()}))
        << m_program.Error();
  }

  // The program's process once it holds the port: found by the device in
  // /proc (under script it is a grandchild of the process started).
  std::optional<DeviceHolder> WaitForHolder() {
    std::optional<DeviceHolder> found;
    WaitUntil(
        [&] {
          for (const DeviceHolder& h : FindDeviceHolders(m_port))
            if (h.command == GetParam().name) found = h;
          if (!found) return false;
          m_programPid = found->pid;
          // minicom makes its lock file before it opens the port.
          return GetParam().lock != Lock::LockFile || fs::exists(LockPathOf(m_port));
        },
        10s);
    return found;
  }

  std::pair<int, std::string> RunCli(const std::vector<std::string>& args) {
    return RunCli({}, args);
  }

  // corvane-cli run through `prefix` (setpriv as another user).
  std::pair<int, std::string> RunCli(const std::vector<std::string>& prefix,
                                     const std::vector<std::string>& args) {
    BackgroundProcess cli;
    std::vector<std::string> argv = prefix;
    argv.push_back(CORVANE_CLI_PATH);
    argv.insert(argv.end(), args.begin(), args.end());
    EXPECT_TRUE(cli.Start(argv, {"XDG_CONFIG_HOME=" + m_home.Path()})) << cli.Error();
    const std::optional<int> status = cli.WaitForExit(20s);
    return {status.value_or(-1), cli.Output()};
  }

  test::SimProcess m_sim;
  test::TempDir m_home;
  std::string m_port;
  BackgroundProcess m_program;
  pid_t m_programPid = -1;  // the program's own process, once seen holding the port
};

// The program holds the port: corvane-cli names it and leaves it, and its
// lock file, alone.
TEST_P(InteropTest, TheProgramHoldsThePort) {
  StartProgram();
  const std::optional<DeviceHolder> holder = WaitForHolder();
  ASSERT_TRUE(holder) << m_program.Output();
  const std::string lock = LockPathOf(m_port);
  const std::string lockBefore = FileText(lock);

  const auto [status, output] = RunCli({"read", "--port", m_port});
  EXPECT_EQ(status, kExitUsage) << output;
  EXPECT_TRUE(Contains(output, m_port + " is busy: another program has it open (" +
                                   holder->command + ", PID " + std::to_string(holder->pid)))
      << output;
  EXPECT_FALSE(Contains(m_sim.Stderr(), "rx F7 F8")) << "nothing reached the converter";
  EXPECT_TRUE(m_program.IsRunning() && !m_program.WaitForExit(0ms)) << m_program.Output();
  EXPECT_EQ(FileText(lock), lockBefore) << "the program's lock file is left as it was";
  if (GetParam().lock == Lock::LockFile) {
    EXPECT_EQ(ParseLockPid(lockBefore), holder->pid) << testing::PrintToString(lockBefore);
  }
}

// The same as two users: the program run by one, corvane-cli by another,
// who cannot see the other's programs in /proc. Its lock file or flock
// still keeps corvane-cli out; a program with neither is not seen, and
// corvane-cli opens the port beside it.
TEST_P(InteropTest, AnotherUsersProgramHoldsThePort) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play two users";
  ASSERT_EQ(::chmod(m_port.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(m_home.Path().c_str(), 0777), 0);
  StartProgram({"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
  const std::optional<DeviceHolder> holder = WaitForHolder();
  ASSERT_TRUE(holder) << m_program.Output();
  const std::string lock = LockPathOf(m_port);
  const std::string lockBefore = FileText(lock);

  const auto [status, output] =
      RunCli({"/usr/bin/setpriv", "--reuid=daemon", "--regid=daemon", "--clear-groups"},
             {"read", "--port", m_port});
  if (GetParam().keepsOtherUsersOut) {
    EXPECT_EQ(status, kExitUsage) << output;
    EXPECT_TRUE(Contains(output, m_port + " is busy")) << output;
    EXPECT_FALSE(Contains(m_sim.Stderr(), "rx F7 F8")) << "nothing reached the converter";
  } else {
    EXPECT_EQ(status, kExitOk) << output;
  }
  EXPECT_TRUE(m_program.IsRunning() && !m_program.WaitForExit(0ms)) << m_program.Output();
  EXPECT_EQ(FileText(lock), lockBefore) << "the program's lock file is left as it was";
}

// corvane-cli holds the port for a run of about three seconds (the first
// three requests go unanswered): the program is kept out and the run goes
// on undisturbed. Root opens past the exclusive mark, so only a program
// that honours the lock file or the flock is kept out; a user is kept out
// by the mark as well.
TEST_P(InteropTest, CorvaneHoldsThePort) {
  for (const bool asUser : {false, true}) {
    SCOPED_TRACE(asUser ? "as a user" : "as root");
    if (asUser && ::geteuid() != 0) continue;
    const Program& p = GetParam();
    const bool keptOut = asUser || *p.refusalAsRoot != '\0';
    test::SimProcess sim;
    ASSERT_TRUE(sim.Start({"--ignore", "3", "--trace"}, /*captureStderr=*/true)) << sim.Error();
    m_port = sim.PtyPath();
    ASSERT_EQ(::chmod(m_port.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(m_home.Path().c_str(), 0777), 0);
    const std::string lock = LockPathOf(m_port);

    BackgroundProcess cli;
    ASSERT_TRUE(cli.Start({CORVANE_CLI_PATH, "read", "--port", m_port},
                          {"XDG_CONFIG_HOME=" + m_home.Path()}));
    ASSERT_TRUE(WaitUntil([&] { return Contains(sim.Stderr(), "rx F7 F8 03 01 AA A7"); }, 5s))
        << cli.Output();
    const std::string ours = FileText(lock);
    ASSERT_EQ(ParseLockPid(ours), cli.Pid());

    StartProgram(asUser ? std::vector<std::string>{"/usr/bin/setpriv", "--reuid=nobody",
                                                   "--regid=nogroup", "--clear-groups"}
                        : std::vector<std::string>{});
    if (keptOut) {
      const std::optional<int> programStatus = m_program.WaitForExit(10s);
      EXPECT_TRUE(programStatus.has_value() && *programStatus != 0) << m_program.Output();
      if (!asUser) {
        EXPECT_TRUE(Contains(m_program.Output(), p.refusalAsRoot)) << m_program.Output();
      }
    } else {
      // It opens beside corvane-cli: nothing stops root.
      EXPECT_TRUE(WaitUntil([&] { return Contains(m_program.Output(), "open"); }, 10s))
          << m_program.Output();
    }
    EXPECT_EQ(FileText(lock), ours) << "our lock stays ours";
    EXPECT_EQ(cli.WaitForExit(15s), kExitOk) << cli.Output();
    EXPECT_TRUE(Contains(cli.Output(), "[CORVANE]")) << cli.Output();
    EXPECT_FALSE(fs::exists(lock));
    m_program.Stop();
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, InteropTest, testing::ValuesIn(Programs()),
                         [](const testing::TestParamInfo<Program>& info) {
                           std::string name = info.param.name;
                           if (info.param.package == std::string("python3-serial"))
                             name = info.param.lock == Lock::Flock ? "pyserial_exclusive"
                                                                   : "pyserial_plain";
                           return name;
                         });

}  // namespace
}  // namespace corvane
