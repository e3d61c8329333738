// Times `corvane-cli read` on a batch of 1, 4 and 8 converters, all
// answering or all silent, and prints each beside the time of one
// converter as a ratio: what working the ports at once buys over one after
// the other (where 8 converters would take 8 times as long). The
// converters are torvik-sim children on pseudo-terminals; the answering
// ones pace their replies like the link (--wire). Figures are printed,
// never asserted.
//
//   batch_bench [ANSWERING_REPEATS [SILENT_REPEATS]]     default 10 and 3
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "childprocess.h"
#include "simprocess.h"
#include "tempdir.h"

namespace {

using namespace corvane;

constexpr int kBatchSizes[] = {1, 4, 8};
constexpr int kLargestBatch = 8;

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// Eight simulators of one kind, started once for every batch.
struct Converters {
  std::vector<std::unique_ptr<test::SimProcess>> sims;

  bool Start(const std::vector<std::string>& args) {
    for (int i = 0; i < kLargestBatch; ++i) {
      sims.push_back(std::make_unique<test::SimProcess>());
      if (!sims.back()->Start(args)) {
        std::fprintf(stderr, "torvik-sim did not start: %s\n", sims.back()->Error().c_str());
        return false;
      }
    }
    return true;
  }
};

// The median wall time in ms of `read` on the first `size` converters;
// nullopt (said on standard error) when a run did not end as expected.
std::optional<double> TimeBatch(const Converters& converters, int size, int repeats,
                                int expectedStatus, const std::string& configHome) {
  std::vector<std::string> argv{CORVANE_CLI_PATH, "read"};
  for (int i = 0; i < size; ++i) {
    argv.push_back("--port");
    argv.push_back(converters.sims[static_cast<std::size_t>(i)]->PtyPath());
  }
  std::vector<double> samples;
  for (int r = 0; r < repeats; ++r) {
    const test::ChildRun run =
        test::RunChild(argv, {"XDG_CONFIG_HOME=" + configHome}, std::chrono::minutes(2));
    if (run.status != expectedStatus) {
      std::fprintf(stderr, "a batch of %d ended with status %d, not %d\n", size, run.status,
                   expectedStatus);
      return std::nullopt;
    }
    samples.push_back(run.wallMs);
  }
  return Median(samples);
}

}  // namespace

int main(int argc, char** argv) {
  const int answeringRepeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int silentRepeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  test::TempDir configHome;  // no user's port map
  Converters answering, silent;
  if (!answering.Start({"--model", "A", "--wire"}) || !silent.Start({"--model", "A", "--silent"}))
    return 1;

  struct Row {
    int size;
    double answeringMs;
    double silentMs;
  };
  std::vector<Row> rows;
  for (const int size : kBatchSizes) {
    const auto a = TimeBatch(answering, size, answeringRepeats, 0, configHome.Path());
    const auto s = TimeBatch(silent, size, silentRepeats, 1, configHome.Path());
    if (!a || !s) return 1;
    rows.push_back({size, *a, *s});
  }

  std::printf(
      "corvane-cli read on a batch of converters, all ports at once; median wall ms of %d runs "
      "(answering, --wire) and %d runs (silent)\n\n",
      answeringRepeats, silentRepeats);
  std::printf("| converters | answering ms | ratio to one | silent ms | ratio to one |\n");
  std::printf("|---|---|---|---|---|\n");
  for (const Row& r : rows)
    std::printf("| %d | %.1f | %.2f | %.0f | %.3f |\n", r.size, r.answeringMs,
                r.answeringMs / rows.front().answeringMs, r.silentMs,
                r.silentMs / rows.front().silentMs);
  std::printf("\nOne after the other, a batch of N would take about N times one.\n");
  return 0;
}
