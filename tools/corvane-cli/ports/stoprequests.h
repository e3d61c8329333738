// What asks the commands that talk to converters to stop. On Linux these
// are SIGHUP, SIGINT and SIGTERM (a closed terminal, Ctrl-C, a desktop
// logging out), held back while ports are open and turned into a
// descriptor that the channels' waits watch (stopsignals.h), so that every
// port is closed and its lock file removed before the signal ends the
// program. On Windows nothing is held back: Ctrl-C ends the program, and
// the system closes its ports; there are no lock files to remove.
#pragma once

#include <memory>

namespace corvane {

class StopRequests {
 public:
  // On Linux, holds the stop signals back from here on, in this thread and
  // in the threads it starts later.
  StopRequests();
  // Lets them through again: one that came meanwhile ends the program now.
  ~StopRequests();
  StopRequests(const StopRequests&) = delete;
  StopRequests& operator=(const StopRequests&) = delete;

  // Readable once a stop has been asked for; -1 when nothing can ask.
  int Fd() const;

 private:
  struct Held;
  std::unique_ptr<Held> m_held;
};

// True once `stopFd` (a StopRequests' Fd(), or -1) says that a stop has
// been asked for.
bool StopRequested(int stopFd);

}  // namespace corvane
