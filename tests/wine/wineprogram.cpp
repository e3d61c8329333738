/*
 * Runs Windows programs under wine64 for the tests and lends the tests' prefix COM ports that
 * point at devices of this machine. RunUnderWine first asks WinePrefixPath for a made prefix. It
 * builds the child's environment from this process's own, with Wine's and the tests' variables
 * replaced, and spawns wine64 with memory files as its standard streams. It polls the child
 * against a deadline, then reads those files back into a WineRun. WineComPort holds one dosdevices
 * link for its lifetime, and the two text helpers deal with the CRLF line endings of a run's
 * output.
 */
#include "wineprogram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "childprocess.h"

extern char** environ;

namespace corvane::test {
namespace {

using Clock = std::chrono::steady_clock;

// Variables that would change what Wine or the program does.
bool Withheld(const std::string& entry) {
  // The "=" is part of each prefix, so a variable such as DISPLAY_X is kept while DISPLAY itself
  // is dropped, which leaves Wine with no display.
  for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "WINEPREFIX=", "WINEDEBUG=",
                           "WINEDLLOVERRIDES=", "WINELOADER=", "WINESERVER="}) {
    if (entry.starts_with(name)) return true;
  }
  // One prefix catches every CORVANE_COMn; a test that wants one passes it in `extra`.
  return entry.starts_with("CORVANE_COM");
}

std::vector<std::string> WineEnvironment(const std::string& prefix,
                                         const std::vector<std::string>& extra) {
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) {
    if (!Withheld(*e)) entries.emplace_back(*e);
  }
  // These are appended after the filter has removed any inherited copies, so each name appears
  // once unless `extra` repeats it.
  entries.push_back("WINEPREFIX=" + prefix);
  entries.push_back("WINEDEBUG=-all");
  entries.push_back("WINEDLLOVERRIDES=mscoree,mshtml=");
  for (const std::string& e : extra) entries.push_back(e);
  return entries;
}

// A file in memory: the child's standard input, output or error. Files,
// not pipes: processes Wine starts beside the program may keep a pipe open
// long after the program has ended.
int MemoryFile(const char* name, const std::string& contents = {}) {
  // MFD_CLOEXEC keeps this descriptor out of other children; the dup2 actions give this child its
  // own copies on 0, 1 and 2, and those copies lack the flag.
  const int fd = ::memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) return -1;
  if (!contents.empty() &&
      ::write(fd, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size())) {
    ::close(fd);
    return -1;
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

}  // namespace

std::string WinePrefixPath(std::string* why) {
  const std::string prefix = CORVANE_WINE_PREFIX;
  // A drive_c/windows folder is taken as the sign that the prefix was made.
  if (std::filesystem::is_directory(prefix + "/drive_c/windows")) return prefix;
  if (why != nullptr) {
    *why = prefix +
           " has not been made: the ctest fixture wine_prefix_make makes it "
           "(ctest --test-dir BUILD -L wine)";
  }
  return {};
}

WineRun RunUnderWine(const std::vector<std::string>& argv, const std::string& input,
                     const std::string& cwd, const std::vector<std::string>& env,
                     std::chrono::milliseconds limit) {
  WineRun run;
  std::string why;
  const std::string prefix = WinePrefixPath(&why);
  // With no prefix the run keeps status -1 and carries only the reason on err.
  if (prefix.empty()) {
    run.err = why;
    return run;
  }
  std::vector<std::string> argText{CORVANE_WINE64};
  argText.insert(argText.end(), argv.begin(), argv.end());
  std::vector<std::string> envText = WineEnvironment(prefix, env);
  const std::vector<char*> args = ExecStrings(argText);
  const std::vector<char*> envp = ExecStrings(envText);

  const int in = MemoryFile("wine-stdin", input);
  const int out = MemoryFile("wine-stdout");
  const int err = MemoryFile("wine-stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = -1;
  const auto start = Clock::now();
  // If any memory file failed, the spawn is skipped: the run returns status -1 with no output and
  // wallMs 0, and the descriptors that did open are closed below.
  const bool spawned =
      in >= 0 && out >= 0 && err >= 0 &&
      ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (spawned) {
    int status = 0;
    const auto deadline = start + limit;
    for (;;) {
      // Polling with WNOHANG every 5 ms lets the loop check the deadline, which a blocking wait
      // could not.
      const pid_t ended = ::waitpid(pid, &status, WNOHANG);
      if (ended == pid) {
        run.status = ExitStatus(status);
        break;
      }
      // A failed wait leaves status at -1.
      if (ended < 0) break;
      if (Clock::now() >= deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        run.err = "killed after " + std::to_string(limit.count()) + " ms\n";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Timed from just before the spawn, so Wine's start-up counts.
    run.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // The files are read only after the child is gone; unlike pipes, they never needed draining
    // while it ran.
    run.out = ReadWholeFile(out);
    run.err += ReadWholeFile(err);
  }
  for (int fd : {in, out, err}) {
    if (fd >= 0) ::close(fd);
  }
  return run;
}

WineComPort::WineComPort(const std::string& device) {
  const std::string prefix = WinePrefixPath();
  if (prefix.empty()) return;
  // The loop tries COM10 to COM249 and stops before kUnlinkedCom. When all of them are taken,
  // m_number stays 0 and Ok() is false.
  for (int n = 10; n < kUnlinkedCom; ++n) {
    const std::string link = prefix + "/dosdevices/com" + std::to_string(n);
    // symlink() fails on a name that exists: whoever made it first has it.
    if (::symlink(device.c_str(), link.c_str()) == 0) {
      // Only a link this object made is recorded, so the destructor never unlinks another test's
      // port.
      m_link = link;
      m_number = n;
      return;
    }
  }
}

WineComPort::~WineComPort() {
  if (!m_link.empty()) ::unlink(m_link.c_str());
}

std::string WithoutCarriageReturns(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR is dropped only when an LF follows it: "a\r\nb\r" becomes "a\nb\r", and "\r\r\n" keeps
    // its first CR.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    plain += text[i];
  }
  return plain;
}

bool AllLinesEndInCrLf(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An LF at index 0 has no CR before it and fails; text with no LF, empty text included,
    // passes.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return true;
}

}  // namespace corvane::test
