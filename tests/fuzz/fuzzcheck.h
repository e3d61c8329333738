// Invariant checks of the fuzz targets. A broken invariant prints what was
// expected and aborts: libFuzzer keeps the input as a crash, the corpus
// replay fails its test.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace corvane::fuzz {

[[noreturn]] inline void FailCheck(const char* expression, const std::string& detail,
                                   const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, expression);
  if (!detail.empty()) std::fprintf(stderr, "  %s\n", detail.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace corvane::fuzz

// FUZZ_CHECK(condition, detail): `detail` is a std::string built only when the
// condition fails.
#define FUZZ_CHECK(condition, detail)                                                       \
  do {                                                                                      \
    if (!(condition)) ::corvane::fuzz::FailCheck(#condition, (detail), __FILE__, __LINE__); \
  } while (false)
