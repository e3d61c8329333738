// torvik-sim: a TORVIK converter's configuration port on a pseudo-terminal,
// for tests, benchmarks and demonstrations without hardware.
#include <iostream>
#include <string_view>
#include <vector>

#include "ptyloop.h"
#include "simoptions.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const corvane::sim::SimOptionsResult parsed = corvane::sim::ParseSimOptions(args);
  if (parsed.showHelp) {
    std::cout << corvane::sim::SimUsage();
    return 0;
  }
  if (!parsed.error.empty()) {
    std::cerr << "torvik-sim: " << parsed.error << "\nTry 'torvik-sim --help'.\n";
    return 2;
  }
  return corvane::sim::RunPtySimulator(parsed.options, std::cout, std::cerr);
}
