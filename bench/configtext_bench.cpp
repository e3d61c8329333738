// Prints what reading a large configuration file costs when every line is
// a key the record does not have, against a file of the same size made of
// comments: the ratio says how much more an unknown key costs than a line
// the reader skips. Past the first findings an unknown key is only counted,
// so the ratio stays near one however long the file is. Both files are
// read several times in this one run and the fastest read of each is kept;
// nothing is asserted.
//
//   configtext_bench [lines, default 10000]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "configfilerules.h"
#include "converterconfig.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kKeyLength = 30;
constexpr int kRounds = 5;

// [CORVANE], then `lines` lines of `key=1` with random 30-letter keys.
std::string UnknownKeys(int lines) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::string text = "[CORVANE]\n";
  for (int n = 0; n < lines; ++n) {
    for (int i = 0; i < kKeyLength; ++i) text += static_cast<char>(letter(random));
    text += "=1\n";
  }
  return text;
}

// [CORVANE], one key, then `lines` comment lines as long as the keys' lines.
std::string Comments(int lines) {
  std::string text = "[CORVANE]\nTranSpace=2\n";
  for (int n = 0; n < lines; ++n) text += "; " + std::string(kKeyLength, 'c') + "\n";
  return text;
}

double FastestReadMs(const std::string& text) {
  const corvane::ConverterConfig base = corvane::FactoryConfig(corvane::Build::English);
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = Clock::now();
    const corvane::ConfigText read = corvane::ParseConfigText(text, base);
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    if (read.errors.empty() && read.given.empty()) std::abort();  // keeps the read
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
  const std::string unknown = UnknownKeys(lines);
  const std::string comments = Comments(lines);
  const double unknownMs = FastestReadMs(unknown);
  const double commentsMs = FastestReadMs(comments);
  std::printf("configuration file of %d lines, %zu and %zu bytes, fastest of %d reads\n", lines,
              unknown.size(), comments.size(), kRounds);
  std::printf("  unknown %d-letter keys: %10.2f ms\n", kKeyLength, unknownMs);
  std::printf("  comments:               %10.2f ms\n", commentsMs);
  std::printf("  ratio unknown keys / comments: %.1f\n", unknownMs / commentsMs);
  return 0;
}
