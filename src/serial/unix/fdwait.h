// Waiting on a file descriptor against a deadline.
#pragma once

#include <chrono>

namespace corvane {

enum class FdWait {
  Ready,     // one of the requested events is reported
  TimedOut,  // the deadline passed first
  Gone,      // hang-up or error and none of the requested events: waiting on is pointless
  Stopped,   // the stop descriptor became readable: the program is ending
};

// Waits, without using the processor, until `fd` reports one of `events`
// (poll() events; 0 waits only for hang-up, error or the deadline) or the
// deadline passes. Signals that interrupt the wait do not shorten or
// lengthen it. A deadline already past checks once and returns. `stopFd`,
// when not -1, ends the wait as soon as it is readable, before anything
// else is looked at.
FdWait WaitForFd(int fd, short events, std::chrono::steady_clock::time_point deadline,
                 int stopFd = -1);

// True when `fd` (not -1) is readable now.
bool FdReadable(int fd);

}  // namespace corvane
