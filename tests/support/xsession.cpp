/*
 * Starts a private Xvfb display with openbox on it, and runs command-line tools against that
 * display. Children are spawned through posix_spawnp with this process's environment, DISPLAY
 * replaced. Run collects a tool's standard output through a pipe and its exit status. The
 * constructor learns the display number from Xvfb, starts openbox there, and polls wmctrl until it
 * answers. The destructor stops both children.
 */
#include "xsession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace corvane::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Environment of this process with DISPLAY replaced.
std::vector<std::string> EnvironmentWith(const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    // rfind at position 0 is a prefix test, so every inherited DISPLAY is dropped; with an empty
    // display the child gets none at all.
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
  }
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  return env;
}

pid_t Spawn(std::vector<std::string> argv, const std::string& display,
            posix_spawn_file_actions_t* actions) {
  std::vector<std::string> env = EnvironmentWith(display);
  std::vector<char*> args, envp;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawnp searches PATH; a failed spawn gives -1, which callers test as pid > 0.
  if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), envp.data()) != 0) return -1;
  return pid;
}

void Stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  // After SIGTERM the child gets up to 100 × 10 ms, about one second, before SIGKILL; either way
  // it is reaped and pid set to -1, so a second Stop does nothing.
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(10ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

// Runs a program to its end with its output collected.
std::string Run(const std::vector<std::string>& argv, const std::string& display, int* status) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const pid_t pid = Spawn(argv, display, &actions);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // The parent's write end is already closed, so read returns 0 once the child and its copies of
  // the pipe have exited.
  std::string text;
  char buffer[512];
  for (ssize_t n; pid > 0 && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int waited = -1;
  if (pid > 0) ::waitpid(pid, &waited, 0);
  // A failed spawn or a child ended by a signal both report -1.
  if (status != nullptr) *status = pid > 0 && WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
  return text;
}

}  // namespace

XSession::XSession() {
  // Xvfb picks a free display itself and writes its number on this pipe.
  int number[2];
  if (::pipe(number) != 0) {
    m_error = "pipe";
    return;
  }
  ::fcntl(number[0], F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  m_server = Spawn({"Xvfb", "-displayfd", std::to_string(number[1]), "-screen", "0", "1280x1024x24",
                    "-nolisten", "tcp"},
                   {}, &actions);
  ::close(number[1]);
  std::string digits;
  char c = 0;
  pollfd wait{number[0], POLLIN, 0};
  // Each byte may take up to 10 s to arrive; "1\n" gives the digits "1" and the display ":1".
  while (m_server > 0 && ::poll(&wait, 1, 10000) > 0 && ::read(number[0], &c, 1) == 1 && c != '\n')
    digits += c;
  ::close(number[0]);
  if (digits.empty()) {
    posix_spawn_file_actions_destroy(&actions);
    m_error = "Xvfb did not start";
    return;
  }
  m_display = ":" + digits;

  // The same actions send openbox's output to /dev/null too.
  m_windowManager = Spawn({"openbox", "--sm-disable"}, m_display, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // The window manager has the screen once it answers as one.
  const auto deadline = Clock::now() + 10s;
  for (;;) {
    int status = -1;
    // wmctrl -m exits 0 only once a window manager is running on the display.
    Run({"wmctrl", "-m"}, m_display, &status);
    if (status == 0) break;
    if (Clock::now() > deadline || m_windowManager <= 0) {
      m_error = "openbox did not take the screen";
      return;
    }
    std::this_thread::sleep_for(50ms);
  }
}

XSession::~XSession() {
  // The window manager goes first, while its display still exists.
  Stop(m_windowManager);
  Stop(m_server);
}

std::string XdoTool(const std::string& display, const std::vector<std::string>& args, int* status) {
  // For example {"key", "Return"} runs "xdotool key Return".
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv, display, status);
}

}  // namespace corvane::test
