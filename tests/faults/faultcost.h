// The cost of one command in wall-clock and CPU time, and what the
// simulator's trace says it received.
#pragma once

#include <time.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "simprocess.h"  // CountInTrace

namespace corvane::test {

using Clock = std::chrono::steady_clock;

// CPU time of the whole test process, all threads: the window's thread and
// the worker that runs the exchange.
inline double ProcessCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Cost {
  double wallMs = 0;
  double cpuMs = 0;
};

inline Cost Measure(const std::function<void()>& action) {
  const double cpuBefore = ProcessCpuMs();
  const auto start = Clock::now();
  action();
  return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
          ProcessCpuMs() - cpuBefore};
}

inline std::ostream& operator<<(std::ostream& os, const Cost& c) {
  return os << c.wallMs << " ms wall, " << c.cpuMs << " ms CPU";
}

}  // namespace corvane::test
