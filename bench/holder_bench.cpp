// What opening serial ports costs against the number of processes on the
// machine. Every open looks through each descriptor of every process in
// /proc for another holder of its device; the ports of a batch can share
// that look (HolderSurvey) instead of each looking on its own. With N
// extra processes asleep, each holding descriptors, this times one port,
// a batch of 8 ports opened at once with each looking on its own (as every
// open did before the survey), and the same batch sharing one survey, and
// prints each beside the one port without extra processes, and the shared
// batch beside the batch looking on its own. The ports are pseudo-
// terminals; each open takes the port's lock file, looks for holders and
// sets the line up, and the close gives it back. Figures are printed,
// never asserted.
//
//   holder_bench [REPEATS [DESCRIPTORS_PER_PROCESS]]     default 15 and 8
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "holdersurvey.h"
#include "pseudoterminal.h"
#include "serialcomm.h"
#include "tempdir.h"

namespace {

using namespace corvane;
using Clock = std::chrono::steady_clock;

constexpr int kExtraProcesses[] = {0, 100, 400};
constexpr std::size_t kBatch = 8;

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processes that sleep holding descriptors, as a desktop's do; killed when
// this goes.
class Sleepers {
 public:
  ~Sleepers() { Stop(); }

  // Adds processes until there are `count`, each holding `descriptors`
  // descriptors on /dev/null. False when one could not be started.
  bool Grow(std::size_t count, int descriptors) {
    while (m_pids.size() < count) {
      int ready[2];
      if (::pipe2(ready, O_CLOEXEC) != 0) return false;
      const pid_t pid = ::fork();
      if (pid < 0) return false;
      if (pid == 0) {
        for (int i = 0; i < descriptors; ++i) ::open("/dev/null", O_RDONLY);
        const char ok = '1';
        (void)::write(ready[1], &ok, 1);
        for (;;) ::pause();
      }
      ::close(ready[1]);
      char ok = '0';
      const bool started = ::read(ready[0], &ok, 1) == 1;
      ::close(ready[0]);
      m_pids.push_back(pid);
      if (!started) return false;
    }
    return true;
  }

  void Stop() {
    for (const pid_t pid : m_pids) ::kill(pid, SIGKILL);
    for (const pid_t pid : m_pids) ::waitpid(pid, nullptr, 0);
    m_pids.clear();
  }

 private:
  std::vector<pid_t> m_pids;
};

struct Ports {
  std::vector<std::unique_ptr<test::PseudoTerminal>> terminals;
  test::TempDir locks;

  bool Make() {
    for (std::size_t i = 0; i < kBatch; ++i) {
      terminals.push_back(std::make_unique<test::PseudoTerminal>());
      if (!terminals.back()->Ok()) return false;
    }
    return true;
  }
};

// Opens and closes `port`; false when the open failed.
bool OpenAndClose(const test::PseudoTerminal& terminal, const std::string& locks,
                  HolderSurvey* survey) {
  CSerialComm port;
  port.SetLockDirectory(locks);
  port.SetHolderSurvey(survey);
  SerialError error;
  if (!port.Open(terminal.SlavePath(), 57600, 8, 0, 0, &error)) {
    std::fprintf(stderr, "open failed: %s\n", error.what());
    return false;
  }
  port.Close();
  return true;
}

// The wall time in ms of opening and closing the first `count` ports at
// once, one thread each, from the moment all are ready to go; negative
// when an open failed.
double TimeBatch(Ports& ports, std::size_t count, HolderSurvey* survey) {
  std::atomic<std::size_t> ready{0};
  std::atomic<bool> go{false};
  std::atomic<bool> failed{false};
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < count; ++i) {
    threads.emplace_back([&, i] {
      ++ready;
      while (!go) std::this_thread::yield();
      if (!OpenAndClose(*ports.terminals[i], ports.locks.Path(), survey)) failed = true;
    });
  }
  while (ready < count) std::this_thread::yield();
  const Clock::time_point start = Clock::now();
  go = true;
  for (std::thread& thread : threads) thread.join();
  const double ms = MsSince(start);
  return failed ? -1.0 : ms;
}

struct Row {
  int extra = 0;
  double onePort = 0;
  double eachLooking = 0;
  double sharing = 0;
  double looksPerBatch = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const int descriptors = argc > 2 ? std::max(0, std::atoi(argv[2])) : 8;
  Ports ports;
  if (!ports.Make()) {
    std::fprintf(stderr, "no pseudo-terminals\n");
    return 1;
  }
  const auto processes = [] {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc"))
      count += std::isdigit(static_cast<unsigned char>(entry.path().filename().string()[0])) != 0;
    return count;
  };
  std::printf(
      "holder_bench: %zu processes on the machine before any are added; %d descriptors "
      "each for the added ones; median of %d rounds\n\n",
      processes(), descriptors, repeats);

  Sleepers sleepers;
  std::vector<Row> rows;
  for (const int extra : kExtraProcesses) {
    if (!sleepers.Grow(static_cast<std::size_t>(extra), descriptors)) {
      std::fprintf(stderr, "could not start %d sleeping processes\n", extra);
      return 1;
    }
    Row row;
    row.extra = extra;
    std::vector<double> one, each, shared;
    std::size_t looks = 0;
    for (int r = 0; r < repeats; ++r) {
      one.push_back(TimeBatch(ports, 1, nullptr));
      each.push_back(TimeBatch(ports, kBatch, nullptr));
      HolderSurvey survey;  // one per batch, as a command makes it
      shared.push_back(TimeBatch(ports, kBatch, &survey));
      looks += survey.Looks();
    }
    for (const std::vector<double>* samples : {&one, &each, &shared}) {
      if (std::any_of(samples->begin(), samples->end(), [](double ms) { return ms < 0; })) return 1;
    }
    row.onePort = Median(one);
    row.eachLooking = Median(each);
    row.sharing = Median(shared);
    row.looksPerBatch = static_cast<double>(looks) / repeats;
    rows.push_back(row);
  }

  const double base = rows.front().onePort;
  std::printf("%-16s %10s %16s %16s %14s %14s\n", "extra processes", "1 port", "8, each looks",
              "8, one survey", "looks/batch", "survey/each");
  for (const Row& row : rows) {
    std::printf("%-16d %9.2fx %15.2fx %15.2fx %14.1f %13.2fx\n", row.extra, row.onePort / base,
                row.eachLooking / base, row.sharing / base, row.looksPerBatch,
                row.sharing / row.eachLooking);
  }
  std::printf(
      "\n(each time beside one port opened and closed with no extra processes: %.2f ms "
      "here)\n",
      base);
  return 0;
}
