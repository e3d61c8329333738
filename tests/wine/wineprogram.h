// Windows programs under Wine, for the tests: the private Wine prefix that
// the ctest fixture wine_prefix_make sets up once per run (wineprefix.sh),
// a program run in it with its input, output and exit status, and COM
// ports of the prefix that stand for devices of this machine (a
// simulator's pseudo-terminal).
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace corvane::test {

struct WineRun {
  int status = -1;  // exit status; 128 + signal; -1 when it never ran or was killed
  std::string out;  // standard output
  std::string err;  // standard error
  double wallMs = 0;
};

// The prefix the tests run in (CORVANE_WINE_PREFIX); empty with the reason
// on `why` when it has not been made.
std::string WinePrefixPath(std::string* why = nullptr);

// Runs `argv` (argv[0] a Windows program's path on this machine) under
// wine64 in the tests' prefix, in the folder `cwd`, with `input` on
// standard input and `env` ("NAME=value") added. Wine runs without a
// display and without its debug output; the environment's CORVANE_COMn are
// not passed on unless `env` names them. Killed after `limit`.
WineRun RunUnderWine(const std::vector<std::string>& argv, const std::string& input,
                     const std::string& cwd, const std::vector<std::string>& env = {},
                     std::chrono::milliseconds limit = std::chrono::seconds(60));

// A COM port of the tests' prefix standing for `device`: the first free
// dosdevices/comN link from COM10 up is this object's until it goes. Tests
// that run at the same time each get their own.
class WineComPort {
 public:
  explicit WineComPort(const std::string& device);
  ~WineComPort();
  WineComPort(const WineComPort&) = delete;
  WineComPort& operator=(const WineComPort&) = delete;

  bool Ok() const { return m_number > 0; }
  int Number() const { return m_number; }
  std::string Name() const { return "COM" + std::to_string(m_number); }

 private:
  std::string m_link;
  int m_number = 0;
};

// COM ports from this number up are never linked by WineComPort: a test
// names one to reach a port that is not there.
inline constexpr int kUnlinkedCom = 250;

// `text` with every CRLF turned into LF.
std::string WithoutCarriageReturns(const std::string& text);

// True when every LF in `text` has a CR before it.
bool AllLinesEndInCrLf(const std::string& text);

}  // namespace corvane::test
