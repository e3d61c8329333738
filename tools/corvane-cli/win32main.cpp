// corvane-cli on Windows. COM names are Windows' own, so there is no port
// map to hand over. Standard input is read as bytes, so that a file's line
// ends and byte-order mark reach the reader as they are, as on Linux;
// standard output stays in text mode, so that printed lines end as
// Windows' do.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <exception>
#include <iostream>

#include "cli.h"
#include "fdoutput.h"

namespace {

// The texts are UTF-8 (an em dash, µs); a console shows them as such only
// in that code page. Put back as it was when the program ends.
class Utf8Console {
 public:
  Utf8Console() : m_previous(::GetConsoleOutputCP()) {
    if (m_previous != 0) ::SetConsoleOutputCP(CP_UTF8);
  }
  ~Utf8Console() {
    if (m_previous != 0) ::SetConsoleOutputCP(m_previous);
  }
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  UINT m_previous;
};

}  // namespace

int main(int argc, char** argv) {
  try {
    const Utf8Console console;
    ::_setmode(::_fileno(stdin), _O_BINARY);
    const std::vector<std::string> args(argv + 1, argv + argc);
    int status;
    {
      corvane::FdOutputBuffer standardOutput(::_fileno(stdout));
      std::ostream out(&standardOutput);
      status = corvane::RunCli(args, {out, std::cerr, std::cin}, {});
    }
    return status;
  } catch (const std::exception& e) {
    std::cerr << "corvane-cli: " << e.what() << "\n";
    return corvane::kExitCommunication;
  }
}
