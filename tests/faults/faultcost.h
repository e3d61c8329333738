// The cost of one command in wall-clock and CPU time, and what the
// simulator's trace says it received.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "processcpu.h"
#include "simprocess.h"  // CountInTrace

namespace corvane::test {

using Clock = std::chrono::steady_clock;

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
