#include <iostream>

#include "cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return corvane::RunCli(args, {std::cout, std::cerr, std::cin});
}
