/*
 * Runs a program to its end and measures it, and holds the helpers it shares with the background
 * process runner. RunChild builds the environment and argument arrays with EnvironmentWith and
 * ExecStrings, then spawns the child with standard output on a pipe. It reads until end of file or
 * the deadline, timing the first appearance of the marker line, and finally reaps the child with
 * wait4 to collect its resource use.
 */
#include "childprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvane::test {
namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double CpuMs(const rusage& u) {
  // For example, user time 1 s 250000 us plus system time 0 s 500000 us gives 1000 + 750 = 1750
  // ms.
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

}  // namespace

ChildRun RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  std::chrono::milliseconds limit, const std::string& marker) {
  ChildRun run;
  std::vector<std::string> argText = argv;
  std::vector<std::string> envText = EnvironmentWith(env);
  const std::vector<char*> args = ExecStrings(argText);
  const std::vector<char*> envp = ExecStrings(envText);

  int out[2];
  // Returning here leaves status at -1, meaning the program never ran.
  if (argv.empty() || pipe2(out, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const auto start = Clock::now();
  // posix_spawn does not search PATH, so argv[0] must be a path; start is taken before the spawn,
  // so wallMs and markerMs include spawn time.
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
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
    // Rounds up, so 0.3 ms left becomes a 1 ms poll rather than a zero timeout.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    // A timeout or an interrupted poll loops back, and the deadline check then kills the child.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    run.out.append(buffer, static_cast<std::size_t>(n));
    // Searches all the output so far, so a marker split across two reads is still found once its
    // newline arrives.
    if (!marker.empty() && !run.markerMs && run.out.find(markerLine) != std::string::npos)
      run.markerMs = Ms(Clock::now() - start);
  }
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  // Blocks until the child is gone; if this fails, the run keeps its default figures.
  if (wait4(pid, &status, 0, &usage) == pid) {
    run.wallMs = Ms(Clock::now() - start);
    run.cpuMs = CpuMs(usage);
    run.maxRssKb = usage.ru_maxrss;
    run.status = ExitStatus(status);
  }
  return run;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) entries.emplace_back(*e);
  for (const std::string& change : changes) {
    // The name keeps its '=', so "LANG=C" removes "LANG=en_US.UTF-8" but not "LANGUAGE=en".
    const std::string name = change.substr(0, change.find('=') + 1);  // "NAME="
    std::erase_if(entries, [&](const std::string& e) { return e.starts_with(name); });
    entries.push_back(change);
  }
  return entries;
}

int ExitStatus(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  // For example, SIGKILL (9) gives 137.
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}

std::vector<char*> ExecStrings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  // The pointers are valid only while no string is changed and the vector is not resized.
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::string ReadWholeFile(int fd) {
  std::string text;
  char buffer[4096];
  for (off_t offset = 0;;) {
    // pread leaves the shared file offset alone, so a child still writing through the same file is
    // undisturbed.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
  return text;
}

}  // namespace corvane::test
