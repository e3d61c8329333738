#include <iostream>

#include "cli.h"
#include "portmap.h"
#include "profilestore.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const corvane::PortMap portMap(corvane::ProfileStore::DefaultPath());
  return corvane::RunCli(args, {std::cout, std::cerr, std::cin}, {&portMap, {}});
}
