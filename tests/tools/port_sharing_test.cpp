// corvane-cli as a program sharing the machine's ports with others: its lock
// file in the real lock folder while it works, the way out when it is
// stopped by a signal, a second copy of it on the same port, a machine
// without a lock folder, and another user after it. Every test works on a
// simulator's pseudo-terminal of its own, whose lock file no other test
// touches.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backgroundprocess.h"
#include "clitesting.h"
#include "holderprocess.h"
#include "lockreaders.h"
#include "portlock.h"
#include "portstate.h"
#include "simprocess.h"
#include "waituntil.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::BackgroundProcess;
using test::Contains;
using test::ExclusiveFlag;
using test::FileText;
using test::LockPathOf;
using test::SimProcess;
using test::WaitUntil;

using test::kReadRequestTrace;

class PortSharingTest : public testing::Test {
 protected:
  void SetUp() override {
    if (::access(kLockDirectory, W_OK) != 0) GTEST_SKIP() << kLockDirectory << " is not writable";
  }

  // A simulator with its trace kept; returns its terminal.
  std::string StartSim(std::vector<std::string> args) {
    args.push_back("--trace");
    EXPECT_TRUE(m_sim.Start(args, /*captureStderr=*/true)) << m_sim.Error();
    return m_sim.PtyPath();
  }

  std::unique_ptr<BackgroundProcess> StartCli(const std::vector<std::string>& args) {
    std::vector<std::string> argv{CORVANE_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return Start(argv);
  }

  std::unique_ptr<BackgroundProcess> Start(const std::vector<std::string>& argv) {
    auto process = std::make_unique<BackgroundProcess>();
    EXPECT_TRUE(process->Start(argv, Env())) << process->Error();
    return process;
  }

  // Runs the program to its end; its exit status and all it printed.
  std::pair<int, std::string> RunCli(const std::vector<std::string>& args) {
    const auto cli = StartCli(args);
    const std::optional<int> status = cli->WaitForExit(20s);
    return {status.value_or(-1), cli->Output()};
  }

  // corvane-cli as the user nobody, on a port opened to everybody as a
  // dialout port is to its group; nullopt when this is no root.
  std::unique_ptr<BackgroundProcess> StartCliAsNobody(const std::vector<std::string>& args) {
    EXPECT_EQ(::chmod(m_config.Path().c_str(), 0777), 0);
    std::vector<std::string> argv{"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                                  "--clear-groups", CORVANE_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return Start(argv);
  }

  std::pair<int, std::string> RunCliAsNobody(const std::vector<std::string>& args) {
    const auto cli = StartCliAsNobody(args);
    const std::optional<int> status = cli->WaitForExit(20s);
    return {status.value_or(-1), cli->Output()};
  }

  // An empty settings folder: the user's port map is not ours to read.
  std::vector<std::string> Env() const { return {"XDG_CONFIG_HOME=" + m_config.Path()}; }

  SimProcess m_sim;
  test::TempDir m_config;
};

TEST_F(PortSharingTest, TheLockFileLastsAsLongAsTheExchange) {
  const std::string port = StartSim({"--delay", "800"});
  const std::string lock = LockPathOf(port);
  ASSERT_FALSE(fs::exists(lock));
  const auto cli = StartCli({"read", "--port", port});
  ASSERT_TRUE(cli->IsRunning()) << cli->Error();
  // Once the request is out, the port is set up: looking at it now does not
  // make this test a holder that the program would turn away from.
  ASSERT_TRUE(WaitUntil([&] { return Contains(m_sim.Stderr(), kReadRequestTrace); }, 5000ms))
      << cli->Output();
  EXPECT_EQ(FileText(lock), test::HeldLockText(cli->Pid(), "corvane-cli"));
  EXPECT_TRUE(ExclusiveFlag(port));

  EXPECT_EQ(cli->WaitForExit(10s), kExitOk) << cli->Output();
  EXPECT_FALSE(fs::exists(lock));
  EXPECT_FALSE(ExclusiveFlag(port));
}

TEST_F(PortSharingTest, AStopSignalEndsTheRunAndFreesThePort) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const std::string port = StartSim({"--silent"});
    const std::string lock = LockPathOf(port);
    const auto cli = StartCli({"read", "--port", port});
    // Waiting on the converter's reply.
    ASSERT_TRUE(WaitUntil([&] { return Contains(m_sim.Stderr(), kReadRequestTrace); }, 5000ms))
        << cli->Output();
    ASSERT_TRUE(fs::exists(lock));

    const auto stopping = Clock::now();
    cli->Signal(signal);
    EXPECT_EQ(cli->WaitForExit(5s), 128 + signal) << cli->Output();
    EXPECT_LT(Clock::now() - stopping, 1500ms) << "the exchange was not cut short";
    EXPECT_EQ(cli->Output(), "") << "nothing said about an exchange the user stopped";
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_FALSE(ExclusiveFlag(port)) << "the next program would be locked out";
    m_sim.Stop();
  }
}

TEST_F(PortSharingTest, ASecondCopyOnTheSamePortIsToldWhoHasIt) {
  const std::string port = StartSim({"--delay", "1500"});
  const auto first = StartCli({"read", "--port", port});
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(LockPathOf(port)); }, 5000ms)) << first->Output();

  const auto [status, output] = RunCli({"read", "--port", port});
  EXPECT_EQ(status, kExitUsage);
  EXPECT_EQ(output, "Invalid serial port!\n" + port + " is busy: another program has it open (" +
                        "corvane-cli, PID " + std::to_string(first->Pid()) + ", lock file " +
                        LockPathOf(port) + ")\n");
  EXPECT_EQ(first->WaitForExit(10s), kExitOk) << first->Output();
}

// A lock file that names nobody yet is what another program's lock looks
// like while it is being written: the port is busy, and the message says
// that rather than naming a program that has the port open.
TEST_F(PortSharingTest, ALockThatNamesNobodyYetIsToldAsSuch) {
  const std::string port = StartSim({});
  const std::string lock = LockPathOf(port);
  { std::ofstream created(lock); }
  // Kept young while the program looks, however slowly it starts.
  std::jthread keepYoung([&](std::stop_token stop) {
    while (!stop.stop_requested()) {
      ::utimensat(AT_FDCWD, lock.c_str(), nullptr, 0);
      std::this_thread::sleep_for(100ms);
    }
  });
  const auto [status, output] = RunCli({"read", "--port", port});
  keepYoung.request_stop();
  keepYoung.join();
  fs::remove(lock);

  EXPECT_EQ(status, kExitUsage);
  EXPECT_EQ(output, "Invalid serial port!\n" + port + " is busy: its lock file " + lock +
                        " names no program yet \u2014 another program may be taking the port "
                        "this moment; try again in a few seconds (a lock file that names no "
                        "program is taken as left over once it is 2 s old)\n");
  EXPECT_FALSE(Contains(m_sim.Stderr(), "rx F7 F8")) << "nothing reached the converter";
}

TEST_F(PortSharingTest, AnotherProgramHoldingThePortWithoutALockIsNamed) {
  const std::string port = StartSim({});
  const auto terminal = Start({"/bin/sh", "-c", "exec sleep 30 <>\"$0\"", port});
  ASSERT_TRUE(WaitUntil(
      [&] { return FileText("/proc/" + std::to_string(terminal->Pid()) + "/comm") == "sleep\n"; },
      5000ms));
  const auto [status, output] = RunCli({"read", "--port", port});
  EXPECT_EQ(status, kExitUsage);
  EXPECT_EQ(output, "Invalid serial port!\n" + port + " is busy: another program has it open " +
                        "(sleep, PID " + std::to_string(terminal->Pid()) + ")\n");
  EXPECT_FALSE(fs::exists(LockPathOf(port)));
}

// A machine without a lock folder, or with one the user may not write in:
// the run goes on without a lock file. Each variant is made in a mount
// namespace of its own, so the real folder stays as it is for everybody
// else.
TEST_F(PortSharingTest, NoWritableLockFolderIsNoReasonToRefuse) {
  const std::string port = StartSim({});
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"read-only", "mount -t tmpfs -o ro tmpfs /run/lock"},
      {"missing", "mount -t tmpfs tmpfs /run && ! test -e /var/lock/."},
  };
  for (const auto& [what, makeIt] : cases) {
    SCOPED_TRACE(what);
    const std::string script = makeIt + " && exec \"$0\" read --port \"$1\"";
    const auto run =
        Start({"/usr/bin/unshare", "-m", "/bin/sh", "-c", script, CORVANE_CLI_PATH, port});
    const std::optional<int> status = run->WaitForExit(20s);
    if (status == 1 && Contains(run->Output(), "unshare"))
      GTEST_SKIP() << "no mount namespace here: " << run->Output();
    EXPECT_EQ(status, kExitOk) << run->Output();
    EXPECT_TRUE(Contains(run->Output(), "[CORVANE]")) << run->Output();
  }
  EXPECT_FALSE(fs::exists(LockPathOf(port)));
}

// The way out of Ctrl-C or SIGTERM, as another user meets it: the
// exclusive flag is not left on the terminal (a pseudo-terminal keeps it
// while the simulator lives) and the lock file is gone, so a user who is
// not root may open the port. Root opens past the flag, hence the second
// user.
TEST_F(PortSharingTest, PortIsUsableByAnotherUserAfterAStop) {
  if (::geteuid() != 0 || ::access("/usr/bin/setpriv", X_OK) != 0)
    GTEST_SKIP() << "needs root and setpriv to become another user";
  ASSERT_EQ(::chmod(m_config.Path().c_str(), 0777), 0);
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    // The first request goes unanswered: the run is waiting when stopped.
    const std::string port = StartSim({"--ignore", "1"});
    const auto cli = StartCli({"read", "--port", port});
    ASSERT_TRUE(WaitUntil([&] { return Contains(m_sim.Stderr(), kReadRequestTrace); }, 5000ms))
        << cli->Output();
    cli->Signal(signal);
    ASSERT_EQ(cli->WaitForExit(5s), 128 + signal) << cli->Output();

    // The simulator's terminal, opened to everybody like a dialout port to
    // its group.
    ASSERT_EQ(::chmod(port.c_str(), 0666), 0);
    const auto other = Start({"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                              "--clear-groups", CORVANE_CLI_PATH, "read", "--port", port});
    const std::optional<int> otherStatus = other->WaitForExit(20s);
    // setpriv's own status when it cannot start the program as that user.
    if (otherStatus == 126 || otherStatus == 127)
      GTEST_SKIP() << "nobody cannot run the program from here: " << other->Output();
    EXPECT_EQ(otherStatus, kExitOk) << other->Output();
    EXPECT_TRUE(Contains(other->Output(), "[CORVANE]")) << other->Output();
    EXPECT_FALSE(fs::exists(LockPathOf(port)));
    m_sim.Stop();
  }
}

// Another user's left-over lock in the sticky lock folder, met by a user
// who may not remove it: the port is refused, with the file, its owner and
// the command that removes it. Used beside the lock, the port would have
// no lock of its own, and programs that take that one as left over would
// open it during the exchange.
TEST_F(PortSharingTest, AnotherUsersLeftOverLockRefusesThePortToAUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
  const std::string port = StartSim({});
  ASSERT_EQ(::chmod(port.c_str(), 0666), 0);
  const std::string lock = LockPathOf(port);
  const std::string stale = test::LockText(test::EndedProcessId());
  { std::ofstream(lock) << stale; }
  const auto [status, output] = RunCliAsNobody({"read", "--port", port});
  EXPECT_EQ(status, kExitUsage) << output;
  EXPECT_EQ(output, "Invalid serial port!\n" + port + " is busy: its lock file " + lock +
                        " is left over (it names no running program), but only its owner root "
                        "may remove it; remove it with 'sudo rm " +
                        lock + "' and try again\n");
  EXPECT_EQ(FileText(lock), stale);
  EXPECT_FALSE(ExclusiveFlag(port)) << "the port was not touched";

  fs::remove(lock);
  const auto [after, read] = RunCliAsNobody({"read", "--port", port});
  EXPECT_EQ(after, kExitOk) << read;
  EXPECT_FALSE(fs::exists(lock));
}

// A program killed while it held a pseudo-terminal leaves the terminal's
// exclusive mark, which the kernel keeps while the other end lives: a user
// is told what the mark means and what to do, not that a program has it
// open. Root takes the left-over mark back, as the advice says.
TEST_F(PortSharingTest, AnExclusiveMarkNobodyHoldsIsExplainedToAUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
  const std::string port = StartSim({});
  ASSERT_EQ(::chmod(port.c_str(), 0666), 0);
  {
    test::HolderProcess killed(port, O_RDWR | O_NOCTTY, /*exclusive=*/true);
    ASSERT_TRUE(killed.Holding());
  }
  ASSERT_TRUE(ExclusiveFlag(port));

  const auto [status, output] = RunCliAsNobody({"read", "--port", port});
  EXPECT_EQ(status, kExitUsage) << output;
  EXPECT_EQ(output, "Invalid serial port!\n" + port +
                        " is busy: it is marked for exclusive use (TIOCEXCL) and no program you "
                        "can see has it open \u2014 another user's program may hold it, or a "
                        "program killed while it held the port left the mark behind (a "
                        "pseudo-terminal keeps it until the program that made the terminal ends: "
                        "restart that program); 'sudo corvane-cli read --port " +
                        port + "' names the holder, or takes a left-over mark back\n");

  const auto [asRoot, rootOutput] = RunCli({"read", "--port", port});
  EXPECT_EQ(asRoot, kExitOk) << rootOutput;
  EXPECT_FALSE(ExclusiveFlag(port));
  const auto [after, read] = RunCliAsNobody({"read", "--port", port});
  EXPECT_EQ(after, kExitOk) << read;
}

// The lock of a run that lasts longer than age-going readers (Qt) wait:
// touched while the exchange goes on, so they keep honouring it.
TEST_F(PortSharingTest, ALongRunKeepsItsLockFresh) {
  // Every request but the fourth goes unanswered: the run takes about 3 s.
  const std::string port = StartSim({"--ignore", "3"});
  const std::string lock = LockPathOf(port);
  const auto cli = StartCli({"read", "--port", port});
  ASSERT_TRUE(WaitUntil([&] { return Contains(m_sim.Stderr(), kReadRequestTrace); }, 5000ms))
      << cli->Output();
  // As if the run had held it for 31 s untouched.
  ASSERT_TRUE(test::Backdate(lock, 31s));
  EXPECT_FALSE(test::QtRuleHonours(lock));
  EXPECT_TRUE(WaitUntil([&] { return test::QtRuleHonours(lock); }, 5000ms));
  EXPECT_TRUE(test::HdbReaderHonours(lock));
  EXPECT_EQ(cli->WaitForExit(10s), kExitOk) << cli->Output();
  EXPECT_FALSE(fs::exists(lock));
}

}  // namespace
}  // namespace corvane
