// The line after "Invalid serial port!" for each cause of a failed open,
// as the serial layer classifies it (its own tests check that): the words
// and the advice are corvane-cli's. Tests run as root, whom no device
// refuses, so the refusals are described from made-up device facts rather
// than provoked.
#include "portdiagnostics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "devicefacts.h"

namespace corvane {
namespace {

using test::Busy;
using test::CharDevice;
using test::Com;
using test::DialoutDevice;
using test::Facts;
using test::kDialout;
using test::kPath;
using test::MissingDevice;
using test::PresentDevice;
using test::RegularFile;

// A failure of `cause` as the classification gives it.
OpenFailure Failure(OpenFailureCause cause, int osError, std::string device,
                    DeviceFacts facts = Facts(PresentDevice()), ResolvedPort resolved = kPath) {
  // Builds the OpenFailure that the classification would hand over. By default the facts describe
  // a device that is present and the port was given as a plain path (kPath), so each case only
  // spells out what differs.
  OpenFailure f;
  f.cause = cause;
  f.osError = osError;
  f.device = std::move(device);
  f.facts = std::move(facts);
  f.resolved = std::move(resolved);
  return f;
}

// A permission refusal: the PermissionCase picks the advice, the device status becomes the facts,
// and errno defaults to EACCES. The row "root's group gives nobody access" passes EPERM and still
// expects the owner-only wording, so errno does not change that line.
OpenFailure Refused(PermissionCase permission, std::string device, DeviceStatus status,
                    int osError = EACCES) {
  OpenFailure f =
      Failure(OpenFailureCause::Permission, osError, std::move(device), Facts(std::move(status)));
  f.permission = permission;
  return f;
}

// A busy failure on /dev/ttyUSB0 with EBUSY that carries only the busy detail under test. An empty
// detail yields the bare "another program has it open".
OpenFailure BusyWith(BusyDetail busy) {
  OpenFailure f = Failure(OpenFailureCause::Busy, EBUSY, "/dev/ttyUSB0");
  f.busy = std::move(busy);
  return f;
}

// One row of the table: a label that is printed when the line differs, the failure, and the exact
// line expected after "Invalid serial port!".
struct Case {
  const char* what;
  OpenFailure failure;
  std::string line;
};

// Each cause, and for Permission each PermissionCase, gets its own wording. The advice follows the
// device's group name (uucp in the second row, not dialout), and the mode is spelled as ls spells
// it (crw-rw----). For Missing and NoUart, the way a COM name was resolved (port map, default,
// environment) adds a note on how to change it.
TEST(PortDiagnostics, EachCauseGetsItsOwnAdvice) {
  using Cause = OpenFailureCause;
  using enum PermissionCase;
  // Holder lists are cut to three. With five holders, the line names a, b and c and ends with "2
  // more" (5 − 3).
  const std::vector<Case> cases = {
      {"not in the group", Refused(JoinGroup, "/dev/ttyUSB0", DialoutDevice(false, false)),
       "/dev/ttyUSB0: permission denied \u2014 add your user to the 'dialout' group (sudo "
       "usermod -aG dialout $USER) and log in again"},
      {"the group is named by the device",
       Refused(JoinGroup, "/dev/ttyACM0", CharDevice(0660, "root", 986, "uucp")),
       "/dev/ttyACM0: permission denied \u2014 add your user to the 'uucp' group (sudo usermod "
       "-aG uucp $USER) and log in again"},
      {"added but not logged in again",
       Refused(LogInAgain, "/dev/ttyUSB0", DialoutDevice(false, true)),
       "/dev/ttyUSB0: permission denied \u2014 your account is in the 'dialout' group, but this "
       "login session began before that: log in again (or run 'newgrp dialout' in this shell)"},
      {"in the group and still refused",
       Refused(RefusedInGroup, "/dev/ttyUSB0", DialoutDevice(true, true)),
       "/dev/ttyUSB0: permission denied although you are in its group 'dialout' (crw-rw---- "
       "root:dialout)"},
      {"owner only",
       Refused(OwnerOnly, "/dev/ttyS0", CharDevice(0600, "root", kDialout, "dialout")),
       "/dev/ttyS0: permission denied \u2014 only root may open it (crw------- root:dialout); a "
       "udev rule can open it to a group such as 'dialout'"},
      {"root's group gives nobody access",
       Refused(OwnerOnly, "/dev/ttyS0", CharDevice(0660, "root", 0, "root"), EPERM),
       "/dev/ttyS0: permission denied \u2014 only root may open it (crw-rw---- root:root); a "
       "udev rule can open it to a group such as 'dialout'"},
      {"a folder on the way refuses", Refused(PathRefused, "/dev/ttyUSB0", MissingDevice()),
       "/dev/ttyUSB0: permission denied"},
      {"busy, holder known", BusyWith(Busy({}, 0, {{4242, "minicom"}})),
       "/dev/ttyUSB0 is busy: another program has it open (minicom, PID 4242)"},
      {"busy, many holders",
       BusyWith(Busy({}, 0, {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}})),
       "/dev/ttyUSB0 is busy: another program has it open (a, PID 1; b, PID 2; c, PID 3; 2 "
       "more)"},
      {"busy, holder unseen", BusyWith({}), "/dev/ttyUSB0 is busy: another program has it open"},
      {"missing path", Failure(Cause::Missing, ENOENT, "/dev/ttyUSB3", Facts(MissingDevice())),
       "/dev/ttyUSB3: No such file or directory \u2014 no such device (is the adapter plugged "
       "in?); 'corvane-cli ports' lists the serial devices present"},
      {"missing, from the port map",
       Failure(Cause::Missing, ENOENT, "/dev/serial/by-id/usb-X", Facts(MissingDevice()),
               Com(2, PortSource::PortMap, "/dev/serial/by-id/usb-X")),
       "/dev/serial/by-id/usb-X: No such file or directory \u2014 no such device (is the adapter "
       "plugged in?); 'corvane-cli ports' lists the serial devices present; COM2 is mapped to "
       "it in the port map, 'corvane-cli map COM2 DEVICE' changes that"},
      {"missing, by default",
       Failure(Cause::Missing, ENOENT, "/dev/ttyS4", Facts(MissingDevice()),
               Com(5, PortSource::Default, "/dev/ttyS4")),
       "/dev/ttyS4: No such file or directory \u2014 no such device (is the adapter plugged "
       "in?); 'corvane-cli ports' lists the serial devices present; COM5 is /dev/ttyS4 by "
       "default, 'corvane-cli map COM5 DEVICE' points it elsewhere"},
      {"missing, from the environment",
       Failure(Cause::Missing, ENOENT, "/dev/pts/9", Facts(MissingDevice()),
               Com(1, PortSource::Environment, "/dev/pts/9")),
       "/dev/pts/9: No such file or directory \u2014 no such device (is the adapter plugged "
       "in?); 'corvane-cli ports' lists the serial devices present; COM1 is set by the "
       "environment variable CORVANE_COM1"},
      {"no UART",
       Failure(Cause::NoUart, EIO, "/dev/ttyS3", Facts(PresentDevice(), true),
               Com(4, PortSource::Default, "/dev/ttyS3")),
       "/dev/ttyS3: Input/output error \u2014 no UART behind this port (the kernel makes ttyS0 "
       "to ttyS31 whether or not there is one); 'corvane-cli ports' lists the serial devices "
       "present; COM4 is /dev/ttyS3 by default, 'corvane-cli map COM4 DEVICE' points it "
       "elsewhere"},
      {"gone while open", Failure(Cause::NotAnswering, EIO, "/dev/ttyUSB0"),
       "/dev/ttyUSB0: Input/output error \u2014 the device does not answer (unplugged?); "
       "'corvane-cli ports' lists the serial devices present"},
      {"a regular file", Failure(Cause::NotADevice, ENOTTY, "/dev/ttyUSB0", Facts(RegularFile())),
       "/dev/ttyUSB0: not a serial device but a regular file \u2014 perhaps something wrote to "
       "it while no adapter was plugged in; remove it and plug the adapter in again"},
      {"a device that is no terminal", Failure(Cause::NotSerial, ENOTTY, "/dev/null"),
       "/dev/null: not a serial port (Inappropriate ioctl for device)"},
      {"the terminal of whoever opens it", Failure(Cause::CurrentTerminal, EINVAL, "/dev/tty"),
       "/dev/tty: not a serial port but the terminal of whichever program opens it \u2014 name "
       "the converter's serial device; 'corvane-cli ports' lists the serial devices present"},
      {"the terminal it runs in, by a COM name",
       Failure(Cause::OwnTerminal, EINVAL, "/dev/pts/3", Facts(PresentDevice()),
               Com(1, PortSource::PortMap, "/dev/pts/3")),
       "/dev/pts/3: the terminal corvane-cli runs in, not a converter's serial port \u2014 name "
       "the converter's serial device; 'corvane-cli ports' lists the serial devices present; "
       "COM1 is mapped to it in the port map, 'corvane-cli map COM1 DEVICE' changes that"},
      {"the pseudo-terminal multiplexer", Failure(Cause::PtyMultiplexer, EINVAL, "/dev/ptmx"),
       "/dev/ptmx: not a serial port but the pseudo-terminal multiplexer, which makes a new "
       "pseudo-terminal on every open \u2014 a simulator's port is the /dev/pts/N it prints; "
       "'corvane-cli ports' lists the serial devices present"},
      {"no port at all",
       Failure(Cause::NoPort, ENOENT, "COM0", Facts(MissingDevice()),
               Com(0, PortSource::NoPort, "")),
       "COM0: names no port \u2014 the ports are COM1 to COM8"},
      {"anything else", Failure(Cause::Other, EINVAL, "/dev/ttyUSB0"),
       "/dev/ttyUSB0: Invalid argument"},
  };
  // The label after << names the row that failed. The call after the loop starts from the
  // channel's SerialError and the facts instead, as the map command words its note, and must give
  // the same line as the first row.
  for (const Case& c : cases) EXPECT_EQ(DescribeOpenFailure(c.failure), c.line) << c.what;

  // From the channel's error and the facts, as `map` words its note.
  EXPECT_EQ(DescribeOpenFailure(SerialError(EACCES, "/dev/ttyUSB0"),
                                Facts(DialoutDevice(false, false)), kPath),
            cases.front().line);
}

// A readable lock adds its path to the holder. An unreadable one gives the errno text and an rm
// advice, with the owner when it is known. A stale lock of another user names who may remove it.
// An exclusive mark is explained only when no holder is seen, because a visible holder wins over
// the mark.
TEST(PortDiagnostics, BusyNamesTheLockFileAndModemManager) {
  // The lock path is only text here; no file is made.
  const std::string lock = "/var/lock/LCK..ttyUSB0";
  struct BusyCase {
    const char* what;
    BusyDetail busy;  // as the classification leaves it
    std::string line;
  };
  const std::vector<BusyCase> cases = {
      {"a live lock", Busy(lock, 0, {{4242, "minicom"}}),
       "/dev/ttyUSB0 is busy: another program has it open (minicom, PID 4242, lock file " + lock +
           ")"},
      {"the channel's own finding", Busy({}, 0, {{7, "picocom"}}),
       "/dev/ttyUSB0 is busy: another program has it open (picocom, PID 7)"},
      {"a later look's finding", Busy({}, 0, {{8, "bash"}}),
       "/dev/ttyUSB0 is busy: another program has it open (bash, PID 8)"},
      {"an unreadable lock", Busy(lock, EACCES),
       "/dev/ttyUSB0 is busy: its lock file " + lock +
           " cannot be read (Permission denied); if no program uses the port, remove it with "
           "'sudo rm " +
           lock + "'"},
      {"an unreadable lock whose owner is known", Busy(lock, EACCES, {}, "alice"),
       "/dev/ttyUSB0 is busy: its lock file " + lock +
           " (owner alice) cannot be read (Permission denied); if no program uses the port, "
           "remove it with 'sudo rm " +
           lock + "'"},
      {"a lock that names no program yet",
       [&] {
         // The flag for a lock that names nobody yet is set on the detail after Busy builds it.
         // The expected line quotes the 2 s age after which such a lock counts as left over.
         BusyDetail young = Busy(lock, 0);
         young.lockNamesNobodyYet = true;
         return young;
       }(),
       "/dev/ttyUSB0 is busy: its lock file " + lock +
           " names no program yet \u2014 another program may be taking the port this moment; "
           "try again in a few seconds (a lock file that names no program is taken as left over "
           "once it is 2 s old)"},
      {"a left-over lock of another user", Busy(lock, 0, {}, "alice", /*stale=*/true),
       "/dev/ttyUSB0 is busy: its lock file " + lock +
           " is left over (it names no running program), but only its owner alice may remove "
           "it; remove it with 'sudo rm " +
           lock + "' and try again"},
      {"an exclusive mark and nobody to be seen",
       Busy({}, 0, {}, {}, false, /*exclusiveMark=*/true),
       "/dev/ttyUSB0 is busy: it is marked for exclusive use (TIOCEXCL) and no program you can "
       "see has it open \u2014 another user's program may hold it, or a program killed while it "
       "held the port left the mark behind (a pseudo-terminal keeps it until the program that "
       "made the terminal ends: restart that program); 'sudo corvane-cli read --port "
       "/dev/ttyUSB0' names the holder, or takes a left-over mark back"},
      {"an exclusive mark and a holder to be seen",
       Busy({}, 0, {{4242, "minicom"}}, {}, false, /*exclusiveMark=*/true),
       "/dev/ttyUSB0 is busy: another program has it open (minicom, PID 4242)"},
  };
  // Every busy row goes through BusyWith, so all rows share the /dev/ttyUSB0 device and EBUSY.
  for (const BusyCase& c : cases)
    EXPECT_EQ(DescribeOpenFailure(BusyWith(c.busy)), c.line) << c.what;

  // With no holder seen and ModemManager found running, the line appends the probe's PID as a
  // possible cause, together with the udev rule that makes it leave the adapter alone. Of the
  // probe's fields, only the PID shows in the expected line.
  OpenFailure probed = BusyWith({});
  probed.modemManager = ModemManagerProbe{812, "/dev/ttyUSB0", "ttyUSB0", "0403", "6001"};
  EXPECT_EQ(DescribeOpenFailure(probed),
            "/dev/ttyUSB0 is busy: another program has it open; ModemManager (PID 812) runs and "
            "may be probing this adapter: a udev rule with ENV{ID_MM_DEVICE_IGNORE}=\"1\" makes "
            "it leave it alone ('corvane-cli ports' shows the rule)");
}

// The rows fix the order of the checks. A missing device comes first. A present device flagged as
// having no UART says so even though it is accessible. A file that is not a character device is
// "not a device". Only then is access judged, with holders appended as "in use".
TEST(PortDiagnostics, AccessSummaryForListings) {
  // A default-constructed DeviceStatus counts as missing.
  DeviceStatus missing;
  DeviceStatus open = CharDevice(0660, "root", kDialout, "dialout");
  open.accessible = true;
  // A copy of the accessible device with only the character-device flag cleared, so that flag
  // alone separates it from the "you may open it" row.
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
  // The second argument to Facts is the no-UART flag and the third is a holder list, as the rows
  // "no UART behind it" and "in use (minicom, PID 99)" show.
  for (const AccessCase& c : cases) EXPECT_EQ(DescribeAccess(c.facts), c.text);
}

}  // namespace
}  // namespace corvane
