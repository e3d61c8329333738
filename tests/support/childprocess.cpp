#include "childprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvane::test {
namespace {

using Clock = std::chrono::steady_clock;

// argv and envp for exec from the strings, which must outlive them.
struct ExecArgs {
  std::vector<std::string> argStrings, envStrings;
  std::vector<char*> args, envp;

  ExecArgs(const std::vector<std::string>& argv, const std::vector<std::string>& env)
      : argStrings(argv) {
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    for (std::string& s : argStrings) args.push_back(s.data());
    args.push_back(nullptr);
  }
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double CpuMs(const rusage& u) {
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

}  // namespace

ChildRun RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  std::chrono::milliseconds limit, const std::string& marker) {
  ChildRun run;
  ExecArgs exec(argv, env);

  int out[2];
  if (argv.empty() || pipe2(out, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const auto start = Clock::now();
  const int spawned =
      posix_spawn(&pid, exec.args[0], &actions, nullptr, exec.args.data(), exec.envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return run;
  }

  const std::string markerLine = marker + "\n";
  const auto deadline = start + limit;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    run.out.append(buffer, static_cast<std::size_t>(n));
    if (!marker.empty() && !run.markerMs && run.out.find(markerLine) != std::string::npos)
      run.markerMs = Ms(Clock::now() - start);
  }
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) == pid) {
    run.wallMs = Ms(Clock::now() - start);
    run.cpuMs = CpuMs(usage);
    run.maxRssKb = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return run;
}

BackgroundChild::BackgroundChild(const std::vector<std::string>& argv,
                                 const std::vector<std::string>& env) {
  ExecArgs exec(argv, env);
  // A file rather than a pipe: the child never blocks on a full pipe.
  m_output = memfd_create("background-child", MFD_CLOEXEC);
  if (argv.empty() || m_output < 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, m_output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, m_output, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, exec.args[0], &actions, nullptr, exec.args.data(), exec.envp.data()) == 0)
    m_pid = pid;
  posix_spawn_file_actions_destroy(&actions);
}

BackgroundChild::~BackgroundChild() {
  if (m_pid > 0) {
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
  }
  if (m_output >= 0) ::close(m_output);
}

void BackgroundChild::Signal(int signal) const {
  if (m_pid > 0) ::kill(m_pid, signal);
}

std::optional<int> BackgroundChild::WaitForExit(std::chrono::milliseconds timeout) {
  if (m_pid <= 0) return std::nullopt;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (Clock::now() >= deadline) return std::nullopt;
    ::poll(nullptr, 0, 10);
  }
}

std::string BackgroundChild::Output() const {
  return m_output < 0 ? std::string() : ReadWholeFile(m_output);
}

std::vector<char*> ExecStrings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::string ReadWholeFile(int fd) {
  std::string text;
  char buffer[4096];
  for (off_t offset = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
  return text;
}

}  // namespace corvane::test
