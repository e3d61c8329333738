#include "stopsignals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "fdwait.h"

namespace corvane {

StopSignals::StopSignals() {
  sigemptyset(&m_held);
  for (int signal : {SIGHUP, SIGINT, SIGTERM}) {
    struct sigaction current {};
    // A program started in the background, or under nohup, was told to
    // ignore some of these; it keeps doing so.
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaddset(&m_held, signal);
  }
  if (::pthread_sigmask(SIG_BLOCK, &m_held, &m_previousMask) != 0) {
    sigemptyset(&m_held);
    return;
  }
  // Not read from: the signal stays pending until the destructor lets it
  // through, and the descriptor stays readable until then.
  m_fd = ::signalfd(-1, &m_held, SFD_CLOEXEC | SFD_NONBLOCK);
}

StopSignals::~StopSignals() {
  if (m_fd >= 0) ::close(m_fd);
  ::pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

bool StopSignals::Caught() const {
  return FdReadable(m_fd);
}

int StopSignals::Take() {
  int first = 0;
  signalfd_siginfo info{};
  while (m_fd >= 0 && ::read(m_fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    if (first == 0) first = static_cast<int>(info.ssi_signo);
  }
  return first;
}

}  // namespace corvane
