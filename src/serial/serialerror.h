// Errors of the serial channel, and what a refused open learnt of who holds
// the port.
#pragma once

#include <sys/types.h>

#include <string>
#include <system_error>
#include <vector>

namespace corvane {

// A process that holds a device open or names it in a lock file.
struct DeviceHolder {
  pid_t pid = 0;
  std::string command;  // the process name, as /proc/PID/comm gives it

  bool operator==(const DeviceHolder&) const = default;
};

// What made an open refuse a port as busy, as far as the open could tell.
struct BusyDetail {
  std::string lockFile;               // the UUCP lock file that makes it busy; empty when none does
  int lockReadError = 0;              // errno when that file could not be read
  std::vector<DeviceHolder> holders;  // the process the lock file names, or those seen
                                      // holding the device; empty when unknown
  // The lock file is left over (its process has ended, or it names none
  // and is not being written) but this user may not remove it: another
  // user's file in the sticky lock folder. Using the port beside it would
  // leave the port without a lock of its own that others honour.
  bool staleLock = false;
  std::string lockOwner;  // the lock file's owner, for staleLock and lockReadError
  // The lock file names no process yet and is younger than the grace for
  // writing one: another program may be taking the port this moment, or
  // left an empty file behind just now.
  bool lockNamesNobodyYet = false;
  // The kernel refused the open itself: the terminal is marked for
  // exclusive use (TIOCEXCL), and only root opens past that mark.
  bool exclusiveMark = false;
};

// A terminal that is never a converter's port, refused before it is opened.
enum class RefusedTerminal {
  None,
  CurrentTerminal,  // /dev/tty: the terminal of whichever program opens it
  OwnTerminal,      // the terminal this program runs in
  PtyMultiplexer,   // /dev/ptmx: makes a new pseudo-terminal on every open
};

// An OS failure on a serial device: the OS error code and the device path.
// Filled in by a failed open; thrown by a failed close (the device path is
// empty then). what() reads "<device>: <what>: <OS message>" without the
// parts that are empty, e.g. "/dev/ttyUSB0: Permission denied".
class SerialError : public std::system_error {
 public:
  SerialError() : std::system_error(std::error_code{}) {}
  // An errno value.
  SerialError(int osError, std::string devicePath, const std::string& what = {});
  // An error of another category: on Windows, the system's error code in
  // std::system_category(), whose message is the system's own text.
  SerialError(std::error_code code, std::string devicePath);
  // A busy port (EBUSY) and what the open learnt of who holds it.
  SerialError(std::string devicePath, BusyDetail busy);
  // A terminal refused as no port (EINVAL), for the reason given.
  SerialError(std::string devicePath, RefusedTerminal refused);

  int OsError() const { return code().value(); }
  const std::string& DevicePath() const { return m_devicePath; }
  // Filled only for EBUSY from an open.
  const BusyDetail& Busy() const { return m_busy; }
  // Why the open turned the terminal away unopened; None for every other
  // failure.
  RefusedTerminal Refused() const { return m_refused; }

 private:
  std::string m_devicePath;
  BusyDetail m_busy;
  RefusedTerminal m_refused = RefusedTerminal::None;
};

}  // namespace corvane
