// CPU time the test or benchmark process has used so far, for telling a
// wait that sleeps from one that spins.
#pragma once

#include <time.h>

namespace corvane::test {

// CPU time of the whole process, all threads (the window's thread and the
// worker that runs the exchange, say), in milliseconds.
inline double ProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

}  // namespace corvane::test
