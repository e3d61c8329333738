// corvane-cli pointed at the terminal it runs in, the way a user's slip
// does it (--port /dev/tty, or the terminal's own /dev/pts name): it is
// refused with a message that says so, nothing is sent to the terminal, and
// the terminal keeps its settings. /dev/tty in a program without a
// terminal is refused the same way, not taken for an unplugged device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "childprocess.h"
#include "cli.h"
#include "portstate.h"
#include "pseudoterminal.h"
#include "tempdir.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;

struct SessionRun {
  int status = -1;
  std::string output;  // what it wrote on its terminal, or on standard error
};

// Runs corvane-cli with `args` in a session of its own. With `terminal`,
// that terminal is its controlling terminal and standard input, output and
// error, as in a shell on it; `master` is the terminal's other side, read
// for what the program writes. Without, it has no terminal at all.
SessionRun RunInSession(const std::vector<std::string>& args, const TempDir& home,
                        const std::string& terminal = {}, int master = -1) {
  std::vector<std::string> argText{CORVANE_CLI_PATH};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<std::string> envText = EnvironmentWith({"XDG_CONFIG_HOME=" + (home / "config")});
  std::vector<char*> argv = ExecStrings(argText);
  std::vector<char*> envp = ExecStrings(envText);
  int output[2] = {-1, -1};
  if (terminal.empty() && ::pipe2(output, O_CLOEXEC) != 0) return {};

  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    // A session leader that opens a terminal without O_NOCTTY gets it as
    // its controlling terminal.
    const int fd = terminal.empty() ? output[1] : ::open(terminal.c_str(), O_RDWR);
    const int input = terminal.empty() ? ::open("/dev/null", O_RDONLY) : fd;
    if (fd < 0 || input < 0 || ::dup2(input, 0) < 0 || ::dup2(fd, 1) < 0 || ::dup2(fd, 2) < 0)
      ::_exit(127);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (terminal.empty()) ::close(output[1]);
  const int from = terminal.empty() ? output[0] : master;
  SessionRun run;
  int waitStatus = 0;
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  bool exited = false;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd readable{from, POLLIN, 0};
    if (::poll(&readable, 1, 50) > 0 && (readable.revents & POLLIN) != 0) {
      char chunk[512];
      const ssize_t got = ::read(from, chunk, sizeof chunk);
      if (got > 0) run.output.append(chunk, static_cast<std::size_t>(got));
      continue;
    }
    if (exited) break;  // drained after the exit
    exited = ::waitpid(child, &waitStatus, WNOHANG) == child;
  }
  if (!exited) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &waitStatus, 0);
  }
  if (terminal.empty()) ::close(output[0]);
  run.status = ExitStatus(waitStatus);
  return run;
}

struct OwnTerminalCase {
  const char* name;
  bool portIsTheTerminalsName;  // else /dev/tty
  const char* message;
};

class OwnTerminalTest : public testing::TestWithParam<OwnTerminalCase> {};

TEST_P(OwnTerminalTest, IsRefusedAndKeepsItsSettings) {
  const OwnTerminalCase& c = GetParam();
  PseudoTerminal user;  // a shell's terminal: cooked, echoing, 38400 bit/s
  ASSERT_TRUE(user.Ok());
  ASSERT_EQ(::fcntl(user.Master(), F_SETFL, O_NONBLOCK), 0);
  const std::optional<termios> before = LineSettingsOf(user.SlavePath());
  ASSERT_TRUE(before);
  ASSERT_NE(before->c_lflag & ICANON, 0u);
  TempDir home;

  const std::string port = c.portIsTheTerminalsName ? user.SlavePath() : "/dev/tty";
  const SessionRun run =
      RunInSession({"read", "--port", port}, home, user.SlavePath(), user.Master());

  EXPECT_EQ(run.status, kExitUsage) << run.output;
  EXPECT_NE(run.output.find("Invalid serial port!"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(port + c.message), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("\xF7\xF8"), std::string::npos) << "a request went to the terminal";
  const std::optional<termios> after = LineSettingsOf(user.SlavePath());
  ASSERT_TRUE(after);
  EXPECT_TRUE(SameLineSettings(*after, *before)) << "the terminal's settings were changed";
}

INSTANTIATE_TEST_SUITE_P(
    Cli, OwnTerminalTest,
    testing::Values(
        OwnTerminalCase{"DevTty", false,
                        ": not a serial port but the terminal of whichever program opens it"},
        OwnTerminalCase{"TheTerminalsOwnName", true,
                        ": the terminal corvane-cli runs in, not a converter's serial port"}),
    [](const testing::TestParamInfo<OwnTerminalCase>& info) {
      return std::string(info.param.name);
    });

TEST(NoTerminalTest, DevTtyIsRefusedAsNoPortNotAsAnUnpluggedDevice) {
  TempDir home;
  const SessionRun run = RunInSession({"read", "--port", "/dev/tty"}, home);
  EXPECT_EQ(run.status, kExitUsage) << run.output;
  EXPECT_NE(run.output.find("/dev/tty: not a serial port but the terminal of whichever program "
                            "opens it"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("unplugged"), std::string::npos) << run.output;
}

// The other odd devices of a hostile day, each with a message that says
// what it is.
struct OddDeviceCase {
  const char* device;
  const char* message;
};

class OddDeviceTest : public testing::TestWithParam<OddDeviceCase> {};

TEST_P(OddDeviceTest, IsNamedForWhatItIs) {
  TempDir home;
  const SessionRun run = RunInSession({"read", "--port", GetParam().device}, home);
  EXPECT_EQ(run.status, kExitUsage) << run.output;
  EXPECT_NE(run.output.find(std::string(GetParam().device) + GetParam().message), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("busy"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Invalid argument"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cli, OddDeviceTest,
    testing::Values(OddDeviceCase{"/dev/ptmx",
                                  ": not a serial port but the pseudo-terminal multiplexer"},
                    OddDeviceCase{"/dev/urandom", ": not a serial port ("},
                    OddDeviceCase{"/dev/zero", ": not a serial port ("}),
    [](const testing::TestParamInfo<OddDeviceCase>& info) {
      std::string name = info.param.device;
      return name.substr(name.rfind('/') + 1);
    });

}  // namespace
}  // namespace corvane::test
