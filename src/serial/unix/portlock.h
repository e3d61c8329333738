// The UUCP lock file that serial programs on Linux agree on (minicom, cu,
// socat's lock option, Qt's serial port class): /var/lock/LCK..ttyUSB0
// names the process using /dev/ttyUSB0.
//
// What others write there, and what is read as a live lock while the
// process it names runs:
//
//   "      4242\n"                 HDB: ten right-aligned digits (minicom, cu)
//   "4242", "4242\n", "\t4242"     socat, or written by hand
//   "      4242 minicom root\n"    HDB with the program and user after it
//   "4242\nminiterm\nhost\n..."    Qt: PID, program, host name (and, in newer
//                                  versions, machine and boot ids)
//   d2 04 00 00                    the old binary form: the PID as a 4-byte int
//
// What this program writes is read by all of them:
//
//   "      4242\ncorvane-cli\nhostname\n"
//
// the PID as HDB readers parse it, then the program's file name and the
// host as Qt compares them. Qt also takes any lock whose time stamp is more
// than 30 s old as left over, so a lock held longer is touched now and then
// (KeepFresh).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "serialerror.h"

namespace corvane {

inline constexpr char kLockDirectory[] = "/var/lock";

// A lock file that names no live process is left over only once it is this
// old: younger, another program may still be writing it.
inline constexpr std::chrono::seconds kLockWriteGrace{2};

// A held lock's time stamp is renewed once it is this old; readers that go
// by age (Qt) give up on a lock after 30 s.
inline constexpr std::chrono::seconds kLockRefreshAge{15};

// "LCK..ttyUSB0" for /dev/ttyUSB0, "LCK..pts_3" for /dev/pts/3: the path
// below /dev with '/' turned into '_'. `realDevice` is the device's path
// after links (/dev/serial/by-id/... resolved). nullopt for a path that is
// not below /dev, which no other program would agree on a name for.
std::optional<std::string> LockFileName(const std::string& realDevice);

// The PID a lock file's contents name, in any of the forms above; nullopt
// for contents that name none (empty, text, zero, negative, a number too
// large for a PID, digits run into letters).
std::optional<pid_t> ParseLockPid(std::string_view contents);

// The contents this program writes for process `pid`: the PID padded to
// ten characters, the program's name and the host name, a line each.
std::string LockContents(pid_t pid, const std::string& programName, const std::string& hostName);

// The name other programs compare a lock's second line with: the file name
// of /proc/self/exe ("corvane-cli"). "?" when it cannot be read.
std::string OwnProgramName();

// The host name as uname() gives it.
std::string OwnHostName();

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
  // writable, or the device is not below /dev. False when the port is
  // busy, with `busy` naming the file and what is known:
  //   - the file names a live process (this one included: another channel
  //     of it holds the port); `busy.holders` names it;
  //   - the file names no process and is younger than kLockWriteGrace
  //     (another program is writing it); `busy.lockNamesNobodyYet`;
  //   - the file cannot be read (a folder or a link in its place, or no
  //     read permission); `busy.lockReadError` and `busy.lockOwner`;
  //   - the file is left over but this user may not remove it (another
  //     user's, in the sticky lock folder); `busy.staleLock`.
  // A lock is left over, and replaced, when its process has ended, or when
  // it names none (or is an unreadable file) and is older than
  // kLockWriteGrace. A lock held before is released first.
  bool Acquire(const std::string& realDevice, const std::string& directory, BusyDetail& busy);

  // Renews the held lock file's time stamp when it is kLockRefreshAge old or
  // more (or that far in the future, after the clock was set back), so that
  // programs which go by age keep honouring it. Cheap when not due: one
  // lstat(). Leaves a file that no longer names this process alone. Never
  // fails.
  void KeepFresh() noexcept;

  // Removes the lock file, if this object holds one and it still names this
  // process. Never fails.
  void Release() noexcept;

  // The lock file held; empty when none.
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace corvane
