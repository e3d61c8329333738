/*
 * Runs a child process beside the test, with its standard output and standard error in an
 * anonymous memory file, and tracks it until it is reaped. Start first stops any earlier child,
 * then spawns the new one into a process group of its own. WaitForExit polls for the exit, caches
 * the status and clears the pid, so that Signal, Stop and the destructor do nothing afterwards.
 * Stop signals the whole group, and Output rereads the memory file from its start, even while the
 * child still writes.
 */
#include "backgroundprocess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "childprocess.h"

namespace corvane::test {
namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

BackgroundProcess::~BackgroundProcess() {
  Stop();
  if (m_output >= 0) ::close(m_output);
}

bool BackgroundProcess::Start(const std::vector<std::string>& argv,
                              const std::vector<std::string>& env, int passFd) {
  // Reaps any earlier child first, so its exit status and its output are both gone once a new
  // start begins.
  Stop();
  if (m_output >= 0) ::close(m_output);
  m_status.reset();
  m_error.clear();
  if (argv.empty()) {
    m_error = "no program";
    return false;
  }
  // A file rather than a pipe: a chatty child never blocks on it.
  m_output = memfd_create("background-process-output", MFD_CLOEXEC);
  if (m_output < 0) {
    m_error = std::string("memfd_create: ") + std::strerror(errno);
    return false;
  }

  // The strings must outlive the spawn call, because envp and args point into their buffers.
  std::vector<std::string> envText = EnvironmentWith(env);
  std::vector<std::string> argText = argv;
  std::vector<char*> envp = ExecStrings(envText);
  std::vector<char*> args = ExecStrings(argText);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The copy made on descriptors 1 and 2 drops close-on-exec, so the child still writes into the
  // memory file while the original descriptor closes at exec.
  posix_spawn_file_actions_adddup2(&actions, m_output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, m_output, STDERR_FILENO);
  if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group, so that a test's Ctrl+C or ctest's kill does not
  // leave it behind unnoticed, and so that Stop() reaches its children.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the group id equal the child's pid, which is what kill(-m_pid) in Stop relies
  // on.
  posix_spawnattr_setpgroup(&attributes, 0);
  const int spawned =
      posix_spawnp(&m_pid, args[0], &actions, &attributes, args.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    m_pid = -1;
    // posix_spawnp returns its error number rather than setting errno.
    m_error = argv[0] + ": " + std::strerror(spawned);
    return false;
  }
  return true;
}

std::optional<int> BackgroundProcess::WaitForExit(std::chrono::milliseconds timeout) {
  if (m_status) return m_status;
  if (m_pid <= 0) return std::nullopt;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    // WNOHANG returns 0 while the child runs; with a 10 ms sleep, a 3000 ms timeout gives about
    // 300 polls.
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    if (done == m_pid) {
      m_pid = -1;
      m_status = ExitStatus(status);
      return m_status;
    }
    // Any error other than EINTR, such as the child already being reaped elsewhere, leaves nothing
    // to wait for, so the pid is dropped with no status.
    if (done < 0 && errno != EINTR) {
      m_pid = -1;
      return std::nullopt;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void BackgroundProcess::Signal(int signal) const {
  if (m_pid > 0) ::kill(m_pid, signal);
}

void BackgroundProcess::Stop(std::chrono::milliseconds grace) {
  if (m_pid <= 0) return;
  ::kill(-m_pid, SIGTERM);
  if (WaitForExit(grace)) return;
  ::kill(-m_pid, SIGKILL);
  // If the child is still not reaped after this, m_pid stays set.
  WaitForExit(std::chrono::seconds(10));
}

std::string BackgroundProcess::Output() const {
  return m_output < 0 ? std::string() : ReadWholeFile(m_output);
}

}  // namespace corvane::test
