// The line after "Invalid serial port!" for each way an open fails. Tests
// run as root, whom no device refuses, so the refusals are described from
// made-up device facts rather than provoked.
#include "portdiagnostics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "clitesting.h"

namespace corvane {
namespace {

constexpr gid_t kDialout = 20;

DeviceStatus CharDevice(mode_t permissions, std::string owner, gid_t gid, std::string group) {
  DeviceStatus s;
  s.exists = true;
  s.isCharDevice = true;
  s.accessible = false;
  s.accessError = EACCES;
  s.mode = S_IFCHR | permissions;
  s.ownerName = std::move(owner);
  s.group = gid;
  s.groupName = std::move(group);
  return s;
}

DeviceStatus DialoutDevice(bool inGroupNow, bool inGroupAccount) {
  DeviceStatus s = CharDevice(0660, "root", kDialout, "dialout");
  s.inGroupNow = inGroupNow;
  s.inGroupAccount = inGroupAccount;
  return s;
}

ResolvedPort Com(int n, PortSource source, std::string device) {
  return {std::move(device), source, n};
}

DeviceFacts Facts(DeviceStatus status, bool uartMissing = false,
                  std::vector<DeviceHolder> holders = {}) {
  return {std::move(status), uartMissing, std::move(holders)};
}

BusyDetail Busy(std::string lockFile, int readError, std::vector<DeviceHolder> holders = {},
                std::string owner = {}, bool stale = false, bool exclusiveMark = false) {
  BusyDetail busy;
  busy.lockFile = std::move(lockFile);
  busy.lockReadError = readError;
  busy.holders = std::move(holders);
  busy.lockOwner = std::move(owner);
  busy.staleLock = stale;
  busy.exclusiveMark = exclusiveMark;
  return busy;
}

const ResolvedPort kPath{"/dev/ttyUSB0", PortSource::Path, 0};

struct Case {
  const char* what;
  int osError;
  std::string device;
  DeviceFacts facts;
  ResolvedPort resolved;
  std::string line;
};

TEST(PortDiagnostics, EachCauseGetsItsOwnAdvice) {
  DeviceStatus missing;
  missing.accessError = ENOENT;
  DeviceStatus regularFile = CharDevice(0644, "root", 0, "root");
  regularFile.isCharDevice = false;
  regularFile.mode = S_IFREG | 0644;
  DeviceStatus present = CharDevice(0660, "root", kDialout, "dialout");
  present.accessible = true;

  const std::vector<Case> cases = {
      {"not in the group", EACCES, "/dev/ttyUSB0", Facts(DialoutDevice(false, false)), kPath,
       "/dev/ttyUSB0: permission denied \u2014 add your user to the 'dialout' group (sudo "
       "usermod -aG dialout $USER) and log in again"},
      {"the group is named by the device", EACCES, "/dev/ttyACM0",
       Facts(CharDevice(0660, "root", 986, "uucp")), kPath,
       "/dev/ttyACM0: permission denied \u2014 add your user to the 'uucp' group (sudo usermod "
       "-aG uucp $USER) and log in again"},
      {"added but not logged in again", EACCES, "/dev/ttyUSB0", Facts(DialoutDevice(false, true)),
       kPath,
       "/dev/ttyUSB0: permission denied \u2014 your account is in the 'dialout' group, but this "
       "login session began before that: log in again (or run 'newgrp dialout' in this shell)"},
      {"in the group and still refused", EACCES, "/dev/ttyUSB0", Facts(DialoutDevice(true, true)),
       kPath,
       "/dev/ttyUSB0: permission denied although you are in its group 'dialout' (crw-rw---- "
       "root:dialout)"},
      {"owner only", EACCES, "/dev/ttyS0", Facts(CharDevice(0600, "root", kDialout, "dialout")),
       kPath,
       "/dev/ttyS0: permission denied \u2014 only root may open it (crw------- root:dialout); a "
       "udev rule can open it to a group such as 'dialout'"},
      {"root's group gives nobody access", EPERM, "/dev/ttyS0",
       Facts(CharDevice(0660, "root", 0, "root")), kPath,
       "/dev/ttyS0: permission denied \u2014 only root may open it (crw-rw---- root:root); a "
       "udev rule can open it to a group such as 'dialout'"},
      {"busy, holder known", EBUSY, "/dev/ttyUSB0", Facts(present, false, {{4242, "minicom"}}),
       kPath, "/dev/ttyUSB0 is busy: another program has it open (minicom, PID 4242)"},
      {"busy, many holders", EBUSY, "/dev/ttyUSB0",
       Facts(present, false, {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}}), kPath,
       "/dev/ttyUSB0 is busy: another program has it open (a, PID 1; b, PID 2; c, PID 3; 2 "
       "more)"},
      {"busy, holder unseen", EBUSY, "/dev/ttyUSB0", Facts(present), kPath,
       "/dev/ttyUSB0 is busy: another program has it open"},
      {"missing path", ENOENT, "/dev/ttyUSB3", Facts(missing), kPath,
       "/dev/ttyUSB3: No such file or directory \u2014 no such device (is the adapter plugged "
       "in?); 'corvane-cli ports' lists the serial devices present"},
      {"missing, from the port map", ENOENT, "/dev/serial/by-id/usb-X", Facts(missing),
       Com(2, PortSource::PortMap, "/dev/serial/by-id/usb-X"),
       "/dev/serial/by-id/usb-X: No such file or directory \u2014 no such device (is the adapter "
       "plugged in?); 'corvane-cli ports' lists the serial devices present; COM2 is mapped to "
       "it in the port map, 'corvane-cli map COM2 DEVICE' changes that"},
      {"missing, by default", ENOENT, "/dev/ttyS4", Facts(missing),
       Com(5, PortSource::Default, "/dev/ttyS4"),
       "/dev/ttyS4: No such file or directory \u2014 no such device (is the adapter plugged "
       "in?); 'corvane-cli ports' lists the serial devices present; COM5 is /dev/ttyS4 by "
       "default, 'corvane-cli map COM5 DEVICE' points it elsewhere"},
      {"missing, from the environment", ENOENT, "/dev/pts/9", Facts(missing),
       Com(1, PortSource::Environment, "/dev/pts/9"),
       "/dev/pts/9: No such file or directory \u2014 no such device (is the adapter plugged "
       "in?); 'corvane-cli ports' lists the serial devices present; COM1 is set by the "
       "environment variable CORVANE_COM1"},
      {"no UART", EIO, "/dev/ttyS3", Facts(present, true),
       Com(4, PortSource::Default, "/dev/ttyS3"),
       "/dev/ttyS3: Input/output error \u2014 no UART behind this port (the kernel makes ttyS0 "
       "to ttyS31 whether or not there is one); 'corvane-cli ports' lists the serial devices "
       "present; COM4 is /dev/ttyS3 by default, 'corvane-cli map COM4 DEVICE' points it "
       "elsewhere"},
      {"gone while open", EIO, "/dev/ttyUSB0", Facts(present), kPath,
       "/dev/ttyUSB0: Input/output error \u2014 the device does not answer (unplugged?); "
       "'corvane-cli ports' lists the serial devices present"},
      {"a regular file", ENOTTY, "/dev/ttyUSB0", Facts(regularFile), kPath,
       "/dev/ttyUSB0: not a serial device but a regular file \u2014 perhaps something wrote to "
       "it while no adapter was plugged in; remove it and plug the adapter in again"},
      {"a device that is no terminal", ENOTTY, "/dev/null", Facts(present), kPath,
       "/dev/null: not a serial port (Inappropriate ioctl for device)"},
      {"no port at all", ENOENT, "COM0", Facts(missing), Com(0, PortSource::NoPort, ""),
       "COM0: names no port \u2014 the ports are COM1 to COM8"},
      {"anything else", EINVAL, "/dev/ttyUSB0", Facts(present), kPath,
       "/dev/ttyUSB0: Invalid argument"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DescribeOpenFailure(SerialError(c.osError, c.device), c.facts, c.resolved), c.line)
        << c.what;
  }
}

TEST(PortDiagnostics, BusyNamesTheLockFileAndModemManager) {
  DeviceStatus present = CharDevice(0660, "root", kDialout, "dialout");
  present.accessible = true;
  const std::string lock = "/var/lock/LCK..ttyUSB0";
  struct BusyCase {
    const char* what;
    BusyDetail busy;
    std::vector<DeviceHolder> seen;  // what /proc showed
    std::string line;
  };
  const std::vector<BusyCase> cases = {
      {"a live lock",
       Busy(lock, 0, {{4242, "minicom"}}),
       {},
       "/dev/ttyUSB0 is busy: another program has it open (minicom, PID 4242, lock file " + lock +
           ")"},
      {"the channel's own finding wins over a later look",
       Busy({}, 0, {{7, "picocom"}}),
       {{8, "bash"}},
       "/dev/ttyUSB0 is busy: another program has it open (picocom, PID 7)"},
      {"only the later look knows",
       {},
       {{8, "bash"}},
       "/dev/ttyUSB0 is busy: another program has it open (bash, PID 8)"},
      {"an unreadable lock",
       Busy(lock, EACCES),
       {},
       "/dev/ttyUSB0 is busy: its lock file " + lock +
           " cannot be read (Permission denied); if no program uses the port, remove it with "
           "'sudo rm " +
           lock + "'"},
      {"an unreadable lock whose owner is known",
       Busy(lock, EACCES, {}, "alice"),
       {},
       "/dev/ttyUSB0 is busy: its lock file " + lock +
           " (owner alice) cannot be read (Permission denied); if no program uses the port, "
           "remove it with 'sudo rm " +
           lock + "'"},
      {"a left-over lock of another user",
       Busy(lock, 0, {}, "alice", /*stale=*/true),
       {},
       "/dev/ttyUSB0 is busy: its lock file " + lock +
           " is left over (it names no running program), but only its owner alice may remove "
           "it; remove it with 'sudo rm " +
           lock + "' and try again"},
      {"an exclusive mark and nobody to be seen",
       Busy({}, 0, {}, {}, false, /*exclusiveMark=*/true),
       {},
       "/dev/ttyUSB0 is busy: it is marked for exclusive use (TIOCEXCL) and no program you can "
       "see has it open \u2014 another user's program may hold it, or a program killed while it "
       "held the port left the mark behind (a pseudo-terminal keeps it until the program that "
       "made the terminal ends: restart that program); 'sudo corvane-cli read --port "
       "/dev/ttyUSB0' names the holder, or takes a left-over mark back"},
      {"an exclusive mark and a holder to be seen",
       Busy({}, 0, {}, {}, false, /*exclusiveMark=*/true),
       {{4242, "minicom"}},
       "/dev/ttyUSB0 is busy: another program has it open (minicom, PID 4242)"},
  };
  for (const BusyCase& c : cases) {
    EXPECT_EQ(DescribeOpenFailure(SerialError("/dev/ttyUSB0", c.busy),
                                  Facts(present, false, c.seen), kPath),
              c.line)
        << c.what;
  }

  OpenFailure probed = ClassifyOpenFailure(SerialError("/dev/ttyUSB0", {}), Facts(present), kPath);
  probed.modemManager = ModemManagerProbe{812, "/dev/ttyUSB0", "ttyUSB0", "0403", "6001"};
  EXPECT_EQ(DescribeOpenFailure(probed),
            "/dev/ttyUSB0 is busy: another program has it open; ModemManager (PID 812) runs and "
            "may be probing this adapter: a udev rule with ENV{ID_MM_DEVICE_IGNORE}=\"1\" makes "
            "it leave it alone ('corvane-cli ports' shows the rule)");
}

TEST(PortDiagnostics, ModemManagerRuleNamesTheAdapter) {
  EXPECT_EQ(ModemManagerIgnoreRule({812, "/dev/ttyUSB0", "ttyUSB0", "0403", "6001"}),
            "ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", "
            "ENV{ID_MM_DEVICE_IGNORE}=\"1\"");
  EXPECT_EQ(ModemManagerIgnoreRule({812, "/dev/serial/by-id/x", "ttyACM1", "", ""}),
            "KERNEL==\"ttyACM1\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"");
}

TEST(PortDiagnostics, AccessSummaryForListings) {
  DeviceStatus missing;
  DeviceStatus open = CharDevice(0660, "root", kDialout, "dialout");
  open.accessible = true;
  DeviceStatus file = open;
  file.isCharDevice = false;
  struct AccessCase {
    DeviceFacts facts;
    std::string text;
  };
  const std::vector<AccessCase> cases = {
      {Facts(missing), "missing"},
      {Facts(open, true), "no UART behind it"},
      {Facts(file), "not a device"},
      {Facts(open), "you may open it"},
      {Facts(open, false, {{99, "minicom"}}), "you may open it, in use (minicom, PID 99)"},
      {Facts(DialoutDevice(false, false)), "no access: join group 'dialout'"},
      {Facts(DialoutDevice(false, true)), "no access until you log in again (group 'dialout')"},
      {Facts(DialoutDevice(true, true)), "no access although you are in group 'dialout'"},
      {Facts(CharDevice(0600, "root", 0, "root")), "no access: crw------- root:root"},
  };
  for (const AccessCase& c : cases) EXPECT_EQ(DescribeAccess(c.facts), c.text);
}

TEST(PortDiagnostics, FactsComeFromTheDeviceItself) {
  test::TempDir dir;
  test::PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  const DeviceRoots roots{dir / "dev", dir / "sys", dir / "by-id", dir / "proc"};
  dir.Write("sys/ttyS3/type", "0\n");
  const std::string noUart = dir.Link("dev/ttyS3", pty.SlavePath());
  const std::string usb = dir.Link("dev/ttyUSB0", pty.SlavePath());

  const DeviceFacts uart = GatherDeviceFacts(noUart, roots, false);
  EXPECT_TRUE(uart.status.isCharDevice);
  EXPECT_TRUE(uart.uartMissing);
  EXPECT_FALSE(GatherDeviceFacts(usb, roots, false).uartMissing);
  EXPECT_FALSE(GatherDeviceFacts(dir / "dev/ttyUSB7", roots, false).status.exists);

  // The holders are other programs: this one holding the port is left out.
  const int fd = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const DeviceFacts held = GatherDeviceFacts(usb, {}, true);
  ::close(fd);
  EXPECT_TRUE(held.holders.empty());
}

}  // namespace
}  // namespace corvane
