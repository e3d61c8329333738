// The stop signals held back while a port is open, and let through once it
// is closed. Each case runs in a child process, since a signal let through
// ends the process it reaches.
#include "stopsignals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "fdwait.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

// What the child saw: '1' when the signal showed on the descriptor, then
// how the child ended.
struct ChildEnd {
  char seen = '?';
  int status = 0;
};

// `take`: the child takes the signal before `stop` goes, as a program does
// whose normal way to end is a stop signal.
ChildEnd RunChild(int signal, bool ignoredAtStart, bool take = false) {
  int report[2];
  if (::pipe(report) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    if (ignoredAtStart) ::signal(signal, SIG_IGN);
    {
      StopSignals stop;
      ::kill(::getpid(), signal);
      // The wait a channel makes ends at once on the descriptor.
      const auto deadline = std::chrono::steady_clock::now() + 2s;
      const bool stopped = WaitForFd(-1, 0, deadline, stop.Fd()) == FdWait::Stopped;
      char seen = stopped && stop.Caught() ? '1' : '0';
      if (take && seen == '1') seen = stop.Take() == signal && !stop.Caught() ? 'T' : 'x';
      (void)::write(report[1], &seen, 1);
    }
    // Only reached when the signal did not end the child as `stop` went.
    ::_exit(0);
  }
  ::close(report[1]);
  ChildEnd end;
  if (::read(report[0], &end.seen, 1) != 1) end.seen = '?';
  ::close(report[0]);
  ::waitpid(pid, &end.status, 0);
  return end;
}

TEST(StopSignals, HeldBackUntilTheOwnerGoesThenTakeTheirCourse) {
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    const ChildEnd end = RunChild(signal, false);
    EXPECT_EQ(end.seen, '1');
    ASSERT_TRUE(WIFSIGNALED(end.status)) << "status " << end.status;
    EXPECT_EQ(WTERMSIG(end.status), signal);
  }
}

TEST(StopSignals, ATakenSignalEndsNothing) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal));
    const ChildEnd end = RunChild(signal, false, true);
    EXPECT_EQ(end.seen, 'T');
    ASSERT_TRUE(WIFEXITED(end.status)) << "status " << end.status;
    EXPECT_EQ(WEXITSTATUS(end.status), 0);
  }
}

TEST(StopSignals, ASignalIgnoredAtStartStaysIgnored) {
  const ChildEnd end = RunChild(SIGINT, true);
  EXPECT_EQ(end.seen, '0');
  ASSERT_TRUE(WIFEXITED(end.status));
  EXPECT_EQ(WEXITSTATUS(end.status), 0);
}

TEST(StopSignals, NoSignalNoStop) {
  StopSignals stop;
  ASSERT_GE(stop.Fd(), 0);
  EXPECT_FALSE(stop.Caught());
  EXPECT_EQ(stop.Take(), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForFd(-1, 0, start + 100ms, stop.Fd()), FdWait::TimedOut);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
}

}  // namespace
}  // namespace corvane
