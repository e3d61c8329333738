// The Windows windows' test bed: a private X11 desktop (Xvfb and openbox)
// and a Wine prefix of its own, made on that desktop for the run, so that
// Wine draws its windows there. The prefix's fonts stand in for a Windows
// desktop's: the dialog font and the Chinese fonts Qt asks for are
// font substitutes for the sans and CJK fonts this machine has, as Windows
// itself maps "MS Shell Dlg" to a font it has. Made once per test program
// (wine_window_main.cpp) and ended with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "backgroundprocess.h"
#include "childprocess.h"
#include "x11session.h"

namespace corvane::test {

struct RegValue {
  std::string type;  // "REG_DWORD", "REG_SZ", ...
  std::string data;  // as `reg query` prints it: "0x1c", "00 14"
};

class WineDesktop {
 public:
  WineDesktop() = default;
  ~WineDesktop();  // stops the prefix's wineserver, then the desktop
  WineDesktop(const WineDesktop&) = delete;
  WineDesktop& operator=(const WineDesktop&) = delete;

  // Starts the desktop and makes the prefix. False, with Error(), when
  // either fails.
  bool Start(const std::string& prefix);
  bool Ready() const { return m_ready; }
  const std::string& Error() const { return m_error; }
  X11Session& X() { return m_x; }
  std::filesystem::path DriveC() const { return std::filesystem::path(m_prefix) / "drive_c"; }

  // Runs a Windows program (a path on this machine, or one of Wine's own
  // such as "reg") in the prefix and waits for it.
  ChildRun Run(const std::vector<std::string>& argv,
               std::chrono::milliseconds limit = std::chrono::seconds(60)) const;
  // Starts a Windows program in the prefix beside the test, with Wine's
  // reports of missing DLLs in its output.
  bool StartProgram(BackgroundProcess& process, const std::string& exe) const;
  // Saves the whole screen, pop-ups included, as a PNG file.
  bool Screenshot(const std::filesystem::path& file) const;

  // COMn of the prefix stands for `device` (a simulator's pseudo-terminal).
  bool LinkCom(int n, const std::string& device) const;
  // Whether a process other than `except` holds `device` open (Wine's
  // server holds a port the program has open).
  static bool PortHeld(const std::string& device, pid_t except);

  // The profile at the program's registry key, as `reg` sees it.
  void ClearProfile() const;
  void SetProfileInt(const std::string& name, std::int32_t value) const;
  void SetProfileText(const std::string& name, const std::string& value) const;
  std::map<std::string, RegValue> ProfileValues() const;

 private:
  std::vector<std::string> Environment() const;

  X11Session m_x;
  std::string m_prefix;
  std::string m_error;
  bool m_ready = false;
};

// The test program's desktop.
WineDesktop& Desktop();

}  // namespace corvane::test
