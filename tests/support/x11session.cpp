/*
 * Brings up a private X desktop for tests and drives it through command-line tools. Start checks
 * that each tool is on PATH, makes a temporary home, and starts Xvfb, which reports its display
 * number through a pipe. It then exports DISPLAY, starts openbox under that home, and waits until
 * wmctrl names it as the window manager. Every later query or input goes through Run, which finds
 * the tool on PATH and runs it with DISPLAY set, and the window helpers parse the tools' text
 * output. The destructor stops openbox, then Xvfb, then deletes the home.
 */
#include "x11session.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "childprocess.h"

namespace corvane::test {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The full path of `tool` on PATH, empty when it is not there.
std::string FindOnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  // With PATH unset the search falls back to /usr/bin and /bin, and an empty PATH entry means the
  // current folder.
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const fs::path candidate = fs::path(folder.empty() ? "." : folder) / tool;
    // The first entry the process may execute wins, so a later folder holding the same name is
    // never looked at.
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// Debian packages of the tools, for the message when one is missing.
struct Tool {
  const char* name;
  const char* package;
};
// Start checks these in this order and reports only the first one missing.
constexpr Tool kTools[] = {{"Xvfb", "xvfb"},
                           {"openbox", "openbox"},
                           {"xdotool", "xdotool"},
                           {"wmctrl", "wmctrl"},
                           {"xprop", "x11-utils"}};

// Reads a line from `fd` until `deadline`.
std::optional<std::string> ReadLine(int fd, Clock::time_point deadline) {
  std::string line;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    // A poll timeout loops back to the deadline check above, which then returns nullopt.
    if (ready <= 0) continue;
    char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    // End of file or a read error gives nullopt, even when part of a line has already been read.
    if (n <= 0) return std::nullopt;
    if (c == '\n') return line;
    line += c;
  }
}

std::vector<std::uint32_t> Numbers(const std::string& text) {
  std::vector<std::uint32_t> numbers;
  std::stringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Each non-empty line is taken as a decimal number; std::stoul throws on a line that does not
    // start with one.
    if (!line.empty()) numbers.push_back(static_cast<std::uint32_t>(std::stoul(line)));
  }
  return numbers;
}

// A window as wmctrl -i takes it: "0x1a00007".
std::string WindowIdArgument(std::uint32_t id) {
  char text[16];
  // Hexadecimal with a 0x prefix for wmctrl, while xdotool and xprop are given the decimal form.
  std::snprintf(text, sizeof text, "0x%x", id);
  return text;
}

}  // namespace

X11Session::~X11Session() {
  // The window manager is a client of the server, so it is stopped before the server goes away.
  m_windowManager.Stop();
  m_server.Stop();
  if (!m_home.empty()) {
    std::error_code ignored;
    fs::remove_all(m_home, ignored);
  }
}

bool X11Session::Start(std::chrono::milliseconds timeout) {
  for (const Tool& tool : kTools) {
    if (FindOnPath(tool.name).empty()) {
      m_error = std::string(tool.name) + " not found (Debian package " + tool.package + ")";
      return false;
    }
  }
  std::string home = (fs::temp_directory_path() / "corvane-x11-XXXXXX").string();
  if (!::mkdtemp(home.data())) {
    m_error = std::string("mkdtemp: ") + std::strerror(errno);
    return false;
  }
  m_home = home;

  // This desktop has no session bus. Said so, before its first program
  // starts, its clients neither try to start one onto the display (which
  // leaves libdbus's buffers behind) nor reach the bus of a desktop the
  // tests happen to run in.
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);

  // One deadline covers both the display number and the openbox takeover, so time spent on the
  // first is lost to the second.
  const auto deadline = Clock::now() + timeout;
  int displayPipe[2];
  if (::pipe2(displayPipe, O_CLOEXEC) != 0) {
    m_error = std::string("pipe2: ") + std::strerror(errno);
    return false;
  }
  // -displayfd has Xvfb choose a free display and write its number to descriptor 3. -noreset keeps
  // the server from resetting when its last client leaves.
  const bool started = m_server.Start(
      {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
      {}, displayPipe[1]);
  ::close(displayPipe[1]);
  // The parent's write end is closed first, so if Xvfb dies without writing, ReadLine sees end of
  // file instead of waiting out the deadline.
  const std::optional<std::string> number =
      started ? ReadLine(displayPipe[0], deadline) : std::nullopt;
  ::close(displayPipe[0]);
  if (!number || number->empty()) {
    m_error = "Xvfb did not tell its display: " + m_server.Error() + m_server.Output();
    return false;
  }
  // DISPLAY is set for the whole test process as well, so programs the test starts on its own
  // reach this server.
  m_display = ":" + *number;
  ::setenv("DISPLAY", m_display.c_str(), 1);

  // Openbox reads and writes its files under the temporary home only.
  if (!m_windowManager.Start(
          {"openbox", "--sm-disable"},
          {"HOME=" + m_home, "XDG_CONFIG_HOME=" + m_home + "/config",
           "XDG_CACHE_HOME=" + m_home + "/cache", "XDG_DATA_HOME=" + m_home + "/data"})) {
    m_error = "openbox: " + m_windowManager.Error();
    return false;
  }
  // wmctrl -m names a window manager only once one has registered, so seeing Openbox in its output
  // means openbox has taken the display. Each try may take up to 10 s.
  const bool managed = WaitUntil(
      [&] {
        const ToolRun wm = Run({"wmctrl", "-m"}, 10s);
        return wm.status == 0 && wm.out.find("Openbox") != std::string::npos;
      },
      std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()));
  if (!managed) {
    m_error = "openbox did not take over " + m_display + ": " + m_windowManager.Output();
    return false;
  }
  return true;
}

X11Session::ToolRun X11Session::Run(const std::vector<std::string>& argv,
                                    std::chrono::milliseconds timeout) const {
  // Each command is logged with the last five digits of the steady clock's milliseconds, for
  // matching against other timed output.
  if (std::getenv("CORVANE_X11_TRACE")) {
    std::string line;
    for (const std::string& a : argv) line += a + " ";
    std::fprintf(stderr, "[%lld] %s\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            Clock::now().time_since_epoch())
                                            .count() %
                                        100000),
                 line.c_str());
  }
  std::vector<std::string> command = argv;
  // A bare tool name is looked up on PATH here, and command[0] becomes empty when the tool is not
  // found.
  if (!command.empty() && command[0].find('/') == std::string::npos)
    command[0] = FindOnPath(command[0]);
  const ChildRun run = RunChild(command, {"DISPLAY=" + m_display}, timeout);
  return {run.status, run.out};
}

std::vector<X11Session::WindowId> X11Session::FindWindows(const WindowQuery& query) const {
  // Every condition must hold (xdotool's default is any of them).
  std::vector<std::string> argv{"xdotool", "search", "--all"};
  if (query.onlyVisible) argv.push_back("--onlyvisible");
  if (query.pid != 0) {
    argv.push_back("--pid");
    argv.push_back(std::to_string(query.pid));
  }
  argv.push_back("--name");
  // With no name given, the regular expression "." matches any window whose name has at least one
  // character.
  argv.push_back(query.name.empty() ? "." : query.name);
  return Numbers(Run(argv).out);
}

std::optional<X11Session::WindowId> X11Session::WaitForWindow(
    const WindowQuery& query, std::chrono::milliseconds timeout) const {
  std::vector<WindowId> found;
  if (!WaitUntil([&] { return !(found = FindWindows(query)).empty(); }, timeout))
    return std::nullopt;
  // xdotool lists matches in its own order, and the last one is taken.
  return found.back();
}

bool X11Session::WaitForNoWindow(const WindowQuery& query,
                                 std::chrono::milliseconds timeout) const {
  return WaitUntil([&] { return FindWindows(query).empty(); }, timeout);
}

std::optional<X11Session::WindowId> X11Session::ActiveWindow() const {
  const std::vector<WindowId> active = Numbers(Run({"xdotool", "getactivewindow"}).out);
  if (active.empty()) return std::nullopt;
  return active.front();
}

bool X11Session::Activate(WindowId window) const {
  Run({"xdotool", "windowactivate", std::to_string(window)});
  // The result of windowactivate is not checked. Success means the active window becoming this one
  // within 20 seconds.
  return WaitUntil([&] { return ActiveWindow() == window; }, 20s);
}

bool X11Session::Key(const std::string& keys) const {
  std::vector<std::string> argv{"xdotool", "key"};
  std::stringstream names(keys);
  std::string name;
  while (names >> name) argv.push_back(name);
  return Run(argv).status == 0;
}

bool X11Session::Click(int x, int y, int button) const {
  // The server takes the move and the click in this order; nothing to wait for.
  return Run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click",
              std::to_string(button)})
             .status == 0;
}

bool X11Session::CloseByWindowManager(WindowId window) const {
  return Run({"wmctrl", "-i", "-c", WindowIdArgument(window)}).status == 0;
}

std::vector<std::string> X11Session::WmClass(WindowId window) const {
  // WM_CLASS(STRING) = "corvane", "corvane"
  const std::string out = Run({"xprop", "-id", std::to_string(window), "WM_CLASS"}).out;
  std::vector<std::string> strings;
  std::size_t at = 0;
  // Collects every quoted string in order, so the sample output above yields two strings. A quote
  // left unmatched at the end is ignored.
  while ((at = out.find('"', at)) != std::string::npos) {
    const std::size_t end = out.find('"', at + 1);
    if (end == std::string::npos) break;
    strings.push_back(out.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return strings;
}

bool X11Session::HasState(WindowId window, const std::string& state) const {
  const std::string out = Run({"xprop", "-id", std::to_string(window), "_NET_WM_STATE"}).out;
  // A substring test over xprop's whole output, which also holds the property's own name.
  return out.find(state) != std::string::npos;
}

}  // namespace corvane::test
