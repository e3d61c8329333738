// The signals that ask a program to stop (SIGHUP, SIGINT, SIGTERM: a closed
// terminal, Ctrl-C, a desktop logging out) turned into a descriptor, so that
// the program can end its exchange, close the port and remove its lock file
// before it goes.
#pragma once

#include <signal.h>

namespace corvane {

class StopSignals {
 public:
  // Holds the three signals back in this thread (and in threads it starts
  // from now on) and makes a descriptor that is readable while one of them
  // is pending. A signal that this process was started with ignored stays
  // ignored and is not held back.
  StopSignals();
  // Lets the held-back signals through again: one that came meanwhile then
  // takes its usual effect and ends the process by that signal, after
  // everything destroyed before this object has done its work.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Readable once a stop signal is pending; -1 when none could be made.
  int Fd() const { return m_fd; }

  // True when a stop signal has come.
  bool Caught() const;

  // Takes every stop signal that has come, so that it no longer ends the
  // program when this object goes: for a program whose normal way to end
  // is a stop signal. Returns the number of the first; 0 when none had
  // come. The descriptor is no longer readable afterwards.
  int Take();

 private:
  int m_fd = -1;
  sigset_t m_held{};
  sigset_t m_previousMask{};
};

}  // namespace corvane
