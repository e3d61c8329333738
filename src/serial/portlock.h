// The UUCP lock file that serial programs on Linux agree on (minicom,
// picocom, cu, Qt's serial port class): /var/lock/LCK..ttyUSB0 holds the
// PID of the process using /dev/ttyUSB0, as ten right-aligned ASCII digits
// and a newline.
#pragma once

#include <optional>
#include <string>

#include "serialerror.h"

namespace corvane {

inline constexpr char kLockDirectory[] = "/var/lock";

// "LCK..ttyUSB0" for /dev/ttyUSB0, "LCK..pts_3" for /dev/pts/3: the path
// below /dev with '/' turned into '_'. `realDevice` is the device's path
// after links (/dev/serial/by-id/... resolved). nullopt for a path that is
// not below /dev, which no other program would agree on a name for.
std::optional<std::string> LockFileName(const std::string& realDevice);

// The lock file a port is held under, for as long as this object lives.
class PortLock {
 public:
  PortLock() = default;
  ~PortLock() { Release(); }
  PortLock(PortLock&& other) noexcept;
  PortLock& operator=(PortLock&& other) noexcept;
  PortLock(const PortLock&) = delete;
  PortLock& operator=(const PortLock&) = delete;

  // Takes the lock for `realDevice` in `directory` (kLockDirectory outside
  // tests). True when the port may be used: the lock file is ours now, or
  // there is no lock to take because the directory is missing or not
  // writable, the device is not below /dev, or a stale lock cannot be
  // removed. False when the port is busy: the lock file names a live
  // process (this one included: another channel of it holds the port) or
  // cannot be read; `busy` then names the file and, where known, the
  // process. A lock file whose process has ended, or that holds no PID, is
  // stale and replaced. A lock held before is released first.
  bool Acquire(const std::string& realDevice, const std::string& directory, BusyDetail& busy);

  // Removes the lock file, if this object holds one and it still names this
  // process. Never fails.
  void Release() noexcept;

  // The lock file held; empty when none.
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace corvane
