// Waiting on a file descriptor against a deadline.
#pragma once

#include <chrono>

namespace corvane {

enum class FdWait {
  Ready,     // one of the requested events is reported
  TimedOut,  // the deadline passed first
  Gone,      // hang-up or error and none of the requested events: waiting on is pointless
};

// Waits, without using the processor, until `fd` reports one of `events`
// (poll() events) or the deadline passes. Signals that interrupt the wait do
// not shorten or lengthen it. A deadline already past checks once and
// returns.
FdWait WaitForFd(int fd, short events, std::chrono::steady_clock::time_point deadline);

}  // namespace corvane
