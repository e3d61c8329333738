// Another program holding a device open: a child process that opens the
// path with the given flags (optionally making the terminal exclusive, as
// terminal programs do), says so, and waits until it is killed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace corvane::test {

class HolderProcess {
 public:
  HolderProcess(const std::string& path, int flags, bool exclusive = false) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      // Only async-signal-safe calls between fork and the end of the child.
      // What the test holds is not the child's to hold.
      ::close_range(3, static_cast<unsigned>(ready[1]) - 1, 0);
      ::close_range(static_cast<unsigned>(ready[1]) + 1, ~0U, 0);
      const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
      const char ok = fd >= 0 && (!exclusive || ::ioctl(fd, TIOCEXCL) == 0) ? '1' : '0';
      (void)::write(ready[1], &ok, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char ok = '0';
    m_holding = m_pid > 0 && ::read(ready[0], &ok, 1) == 1 && ok == '1';
    ::close(ready[0]);
  }
  ~HolderProcess() { Stop(); }
  HolderProcess(const HolderProcess&) = delete;
  HolderProcess& operator=(const HolderProcess&) = delete;

  // True once the child holds the device.
  bool Holding() const { return m_holding; }
  pid_t Pid() const { return m_pid; }

  // Kills the child; its descriptor is closed by the kernel.
  void Stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    m_holding = false;
  }

 private:
  pid_t m_pid = -1;
  bool m_holding = false;
};

// The PID of a process that has ended and been reaped: a PID nobody has.
inline pid_t EndedProcessId() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

}  // namespace corvane::test
