// A private X11 desktop for window tests: an Xvfb display with the openbox
// window manager on it, and the command-line tools that act on it as a
// user or a window manager would (xdotool for keys, the mouse and the
// window manager's close; wmctrl; xprop to read window properties).
//
// Tests that need real focus, real window-manager closes and real modal
// boxes run under it, because the offscreen platform and captured boxes
// hide exactly those faults.
//
//   X11Session x;
//   ASSERT_TRUE(x.Start()) << x.Error();     // sets DISPLAY for this process
//   ... start a program, or a QApplication on platform "xcb" ...
//   auto window = x.WaitForWindow({.pid = program.Pid(), .name = "^Linkwright"});
//   x.Key("alt+r");
//   x.CloseByWindowManager(*window);
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backgroundprocess.h"
#include "waituntil.h"

namespace corvane::test {

using namespace std::chrono_literals;

class X11Session {
 public:
  using WindowId = std::uint32_t;

  X11Session() = default;
  ~X11Session();  // stops the window manager and the display
  X11Session(const X11Session&) = delete;
  X11Session& operator=(const X11Session&) = delete;

  // Starts Xvfb on a free display (Xvfb -displayfd) and openbox on it, waits
  // until the window manager runs, and sets DISPLAY for this process (and so
  // for every child it starts), with no D-Bus session bus. Openbox keeps its
  // files in a temporary folder. False, with Error(), when a tool is missing
  // or does not come up.
  bool Start(std::chrono::milliseconds timeout = 30s);

  const std::string& Display() const { return m_display; }  // ":N"
  const std::string& Error() const { return m_error; }

  struct ToolRun {
    int status = -1;
    std::string out;
  };
  // Runs a tool (xdotool, wmctrl, xprop, ...) on the display and waits for
  // it. With CORVANE_X11_TRACE set, each run is logged on standard error.
  ToolRun Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = 20s) const;

  struct WindowQuery {
    int pid = 0;       // _NET_WM_PID, 0 for any
    std::string name;  // regular expression on the title, empty for any
    bool onlyVisible = true;
  };
  // The windows that match now, oldest first.
  std::vector<WindowId> FindWindows(const WindowQuery& query) const;
  // Waits until a window matches, then returns the newest such window.
  std::optional<WindowId> WaitForWindow(const WindowQuery& query,
                                        std::chrono::milliseconds timeout = 30s) const;
  // Waits until no window matches.
  bool WaitForNoWindow(const WindowQuery& query, std::chrono::milliseconds timeout = 30s) const;

  // The window that has the input focus, as X sees it.
  std::optional<WindowId> ActiveWindow() const;
  // Asks the window manager to activate `window` and waits until it has.
  bool Activate(WindowId window) const;

  // Key presses as a user types them, to whatever has the focus; names as
  // xdotool takes them, separated by blanks ("Return", "alt+r Escape",
  // "ctrl+shift+Tab", "ctrl+Next").
  bool Key(const std::string& keys) const;
  // Moves the pointer to (x, y) on the screen and clicks `button` (1 left,
  // 4 and 5 the wheel).
  bool Click(int x, int y, int button = 1) const;

  // Asks the window manager to close `window` (_NET_CLOSE_WINDOW, as its
  // close box or a task bar does); the window manager sends the window
  // WM_DELETE_WINDOW.
  bool CloseByWindowManager(WindowId window) const;

  // The two strings of WM_CLASS: instance and class.
  std::vector<std::string> WmClass(WindowId window) const;
  // Whether the window manager has `state` (for example
  // "_NET_WM_STATE_MODAL") in the window's _NET_WM_STATE.
  bool HasState(WindowId window, const std::string& state) const;

 private:
  std::string m_display;
  std::string m_error;
  std::string m_home;
  BackgroundProcess m_server;
  BackgroundProcess m_windowManager;
};

}  // namespace corvane::test
