// A display of the test's own with a real window manager on it: Xvfb with
// openbox, for the window tests that need focus, modality and closing to
// work as on a desktop, which the offscreen platform does not show.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace corvane::test {

class XSession {
 public:
  // Starts Xvfb on a free display and openbox on it, and waits until the
  // window manager has taken the screen. Ok() tells whether all of that
  // worked; Error() says why not.
  XSession();
  ~XSession();  // stops both
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool Ok() const { return m_error.empty(); }
  const std::string& Error() const { return m_error; }
  // ":N", for DISPLAY.
  const std::string& Display() const { return m_display; }

 private:
  pid_t m_server = -1;
  pid_t m_windowManager = -1;
  std::string m_display;
  std::string m_error;
};

// Runs xdotool with `args` on `display`; returns what it printed, and the
// exit status through `status` when given.
std::string XdoTool(const std::string& display, const std::vector<std::string>& args,
                    int* status = nullptr);

}  // namespace corvane::test
