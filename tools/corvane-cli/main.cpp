#include <unistd.h>

#include <exception>
#include <iostream>

#include "cli.h"
#include "fdoutput.h"
#include "portmap.h"
#include "profilestore.h"

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const corvane::PortMap portMap(corvane::ProfileStore::DefaultPath());
    corvane::FdOutputBuffer standardOutput(STDOUT_FILENO);
    std::ostream out(&standardOutput);
    return corvane::RunCli(args, {out, std::cerr, std::cin}, {&portMap, {}});
  } catch (const std::exception& e) {
    // Nothing should get here; if something does, it ends as a failure
    // with its reason rather than as an abort.
    std::cerr << "corvane-cli: " << e.what() << "\n";
    return corvane::kExitCommunication;
  }
}
