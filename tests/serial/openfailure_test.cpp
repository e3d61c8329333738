// What a failed open is put down to, from the channel's error and the
// facts of the device: the cause and its particulars that the window and
// corvane-cli each put into their own words.
#include "openfailure.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "devicefacts.h"
#include "pseudoterminal.h"
#include "tempdir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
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

// One row per case: the error number, the device's facts and how the port was named go in, the
// cause comes out.
struct CauseCase {
  const char* what;
  int osError;
  DeviceFacts facts;
  ResolvedPort resolved;
  OpenFailureCause cause;
  PermissionCase permission;  // looked at for Permission only
};

TEST(ClassifyOpenFailure, EachErrorAndDeviceGetsItsCause) {
  using Cause = OpenFailureCause;
  // kAny fills the permission field of rows whose cause is not Permission; the loop compares that
  // field only for Permission rows.
  constexpr PermissionCase kAny = PermissionCase::PathRefused;
  // The two flags given to DialoutDevice pick between JoinGroup, LogInAgain and RefusedInGroup; a
  // second Facts argument of true turns EIO or ENXIO into NoUart; ENOENT is NoPort only when the
  // port came from PortSource::NoPort; ENOTTY is NotADevice for a regular file and NotSerial for a
  // device.
  const std::vector<CauseCase> cases = {
      {"not in the group", EACCES, Facts(DialoutDevice(false, false)), kPath, Cause::Permission,
       PermissionCase::JoinGroup},
      {"the group is named by the device", EACCES, Facts(CharDevice(0660, "root", 986, "uucp")),
       kPath, Cause::Permission, PermissionCase::JoinGroup},
      {"added but not logged in again", EACCES, Facts(DialoutDevice(false, true)), kPath,
       Cause::Permission, PermissionCase::LogInAgain},
      {"in the group and still refused", EACCES, Facts(DialoutDevice(true, true)), kPath,
       Cause::Permission, PermissionCase::RefusedInGroup},
      {"owner only", EACCES, Facts(CharDevice(0600, "root", kDialout, "dialout")), kPath,
       Cause::Permission, PermissionCase::OwnerOnly},
      {"the group may only read", EACCES, Facts(CharDevice(0640, "root", kDialout, "dialout")),
       kPath, Cause::Permission, PermissionCase::OwnerOnly},
      {"root's group gives nobody access", EPERM, Facts(CharDevice(0660, "root", 0, "root")), kPath,
       Cause::Permission, PermissionCase::OwnerOnly},
      {"a folder on the way refuses", EACCES, Facts(MissingDevice()), kPath, Cause::Permission,
       PermissionCase::PathRefused},
      {"busy, holder known", EBUSY, Facts(PresentDevice(), false, {{4242, "minicom"}}), kPath,
       Cause::Busy, kAny},
      {"busy, many holders", EBUSY,
       Facts(PresentDevice(), false, {{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}, {5, "e"}}), kPath,
       Cause::Busy, kAny},
      {"busy, holder unseen", EBUSY, Facts(PresentDevice()), kPath, Cause::Busy, kAny},
      {"missing path", ENOENT, Facts(MissingDevice()), kPath, Cause::Missing, kAny},
      {"missing, from the port map", ENOENT, Facts(MissingDevice()),
       Com(2, PortSource::PortMap, "/dev/serial/by-id/usb-X"), Cause::Missing, kAny},
      {"missing, by default", ENOENT, Facts(MissingDevice()),
       Com(5, PortSource::Default, "/dev/ttyS4"), Cause::Missing, kAny},
      {"missing, from the environment", ENOENT, Facts(MissingDevice()),
       Com(1, PortSource::Environment, "/dev/pts/9"), Cause::Missing, kAny},
      {"no port at all", ENOENT, Facts(MissingDevice()), Com(0, PortSource::NoPort, ""),
       Cause::NoPort, kAny},
      {"no UART", EIO, Facts(PresentDevice(), true), Com(4, PortSource::Default, "/dev/ttyS3"),
       Cause::NoUart, kAny},
      {"no UART, told as no device", ENXIO, Facts(PresentDevice(), true), kPath, Cause::NoUart,
       kAny},
      {"gone while open", EIO, Facts(PresentDevice()), kPath, Cause::NotAnswering, kAny},
      {"gone, told as no device", ENODEV, Facts(PresentDevice()), kPath, Cause::NotAnswering, kAny},
      {"a regular file", ENOTTY, Facts(RegularFile()), kPath, Cause::NotADevice, kAny},
      {"a device that is no terminal", ENOTTY, Facts(PresentDevice()), kPath, Cause::NotSerial,
       kAny},
      {"anything else", EINVAL, Facts(PresentDevice()), kPath, Cause::Other, kAny},
  };
  for (const CauseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The error carries the resolved device path, the same path the rest of the failure is read
    // against.
    const OpenFailure failure =
        ClassifyOpenFailure(SerialError(c.osError, c.resolved.device), c.facts, c.resolved);
    EXPECT_EQ(failure.cause, c.cause);
    // Only a Permission cause has a meaningful permission case, so the other rows' field is never
    // checked.
    if (c.cause == Cause::Permission) {
      EXPECT_EQ(failure.permission, c.permission);
    }
  }
}

TEST(ClassifyOpenFailure, ATerminalRefusedUnopenedIsPutDownToWhatItIs) {
  // Each refusal kind maps to a cause of the same name, whatever the device facts say.
  const std::pair<RefusedTerminal, OpenFailureCause> cases[] = {
      {RefusedTerminal::CurrentTerminal, OpenFailureCause::CurrentTerminal},
      {RefusedTerminal::OwnTerminal, OpenFailureCause::OwnTerminal},
      {RefusedTerminal::PtyMultiplexer, OpenFailureCause::PtyMultiplexer},
  };
  for (const auto& [refused, cause] : cases) {
    const OpenFailure failure =
        ClassifyOpenFailure(SerialError("/dev/tty", refused), Facts(PresentDevice()), kPath);
    EXPECT_EQ(failure.cause, cause);
    // The device named by the failure is the refused terminal's path from the error.
    EXPECT_EQ(failure.device, "/dev/tty");
  }
}

TEST(ClassifyOpenFailure, CarriesTheErrorTheDeviceAndHowTheNameCameToIt) {
  const ResolvedPort resolved = Com(5, PortSource::Default, "/dev/ttyS4");
  // The facts see holder 9 although the error is EACCES, so the busy detail must not pick it up.
  const DeviceFacts facts = Facts(DialoutDevice(false, true), false, {{9, "x"}});
  const OpenFailure failure =
      ClassifyOpenFailure(SerialError(EACCES, "/dev/ttyS4"), facts, resolved);
  EXPECT_EQ(failure.osError, EACCES);
  EXPECT_EQ(failure.device, "/dev/ttyS4");
  EXPECT_EQ(failure.resolved.comNumber, 5);
  EXPECT_EQ(failure.resolved.source, PortSource::Default);
  EXPECT_EQ(failure.facts.status.groupName, "dialout");
  EXPECT_EQ(failure.facts.holders, facts.holders);
  // Classifying alone leaves modemManager empty; the DiagnoseOpenFailure tests below show it
  // filled.
  EXPECT_FALSE(failure.modemManager);
  // Only a busy port has a busy detail, whoever the facts saw.
  EXPECT_TRUE(failure.busy.holders.empty());
}

// The holders a failure reports come from busy when the channel named any, otherwise from seen.
struct BusyCase {
  const char* what;
  BusyDetail busy;                 // what the channel's open learnt
  std::vector<DeviceHolder> seen;  // what /proc showed afterwards
  std::vector<DeviceHolder> holders;
};

// Every lock field is copied from the channel's detail unchanged; only the holders may be taken
// from the later look.
TEST(ClassifyOpenFailure, BusyKeepsTheLockAndTheChannelsOwnHolders) {
  const std::string lock = "/var/lock/LCK..ttyUSB0";
  const std::vector<BusyCase> cases = {
      {"a live lock", Busy(lock, 0, {{4242, "minicom"}}), {}, {{4242, "minicom"}}},
      {"the channel's own finding wins over a later look",
       Busy({}, 0, {{7, "picocom"}}),
       {{8, "bash"}},
       {{7, "picocom"}}},
      {"only the later look knows", {}, {{8, "bash"}}, {{8, "bash"}}},
      {"an unreadable lock", Busy(lock, EACCES), {}, {}},
      {"an unreadable lock whose owner is known", Busy(lock, EACCES, {}, "alice"), {}, {}},
      {"a left-over lock of another user", Busy(lock, 0, {}, "alice", /*stale=*/true), {}, {}},
      {"an exclusive mark and nobody to be seen",
       Busy({}, 0, {}, {}, false, /*exclusiveMark=*/true),
       {},
       {}},
      {"a lock that names nobody yet",
       [&] {
         // Busy takes no argument for lockNamesNobodyYet, so the field is set on a copy inside an
         // immediately called lambda.
         BusyDetail young = Busy(lock, 0);
         young.lockNamesNobodyYet = true;
         return young;
       }(),
       {},
       {}},
      {"an exclusive mark and a holder to be seen",
       Busy({}, 0, {}, {}, false, /*exclusiveMark=*/true),
       {{4242, "minicom"}},
       {{4242, "minicom"}}},
  };
  for (const BusyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // An error built from a device and a BusyDetail reports EBUSY, as the check after the cause
    // confirms.
    const OpenFailure failure = ClassifyOpenFailure(SerialError("/dev/ttyUSB0", c.busy),
                                                    Facts(PresentDevice(), false, c.seen), kPath);
    EXPECT_EQ(failure.cause, OpenFailureCause::Busy);
    EXPECT_EQ(failure.osError, EBUSY);
    EXPECT_EQ(failure.busy.holders, c.holders);
    EXPECT_EQ(failure.busy.lockFile, c.busy.lockFile);
    EXPECT_EQ(failure.busy.lockReadError, c.busy.lockReadError);
    EXPECT_EQ(failure.busy.lockOwner, c.busy.lockOwner);
    EXPECT_EQ(failure.busy.staleLock, c.busy.staleLock);
    EXPECT_EQ(failure.busy.exclusiveMark, c.busy.exclusiveMark);
    EXPECT_EQ(failure.busy.lockNamesNobodyYet, c.busy.lockNamesNobodyYet);
  }
}

// Access through the group needs both its read and write bits and a group other than gid 0: 0660
// and 0666 pass, 0600, 0640 and 0620 fail, and gid 0 fails even at 0660.
TEST(GroupGivesAccess, OnlyAGroupThatMayReadAndWriteAndIsNotRoots) {
  EXPECT_TRUE(GroupGivesAccess(CharDevice(0660, "root", kDialout, "dialout")));
  EXPECT_TRUE(GroupGivesAccess(CharDevice(0666, "root", kDialout, "dialout")));
  EXPECT_FALSE(GroupGivesAccess(CharDevice(0600, "root", kDialout, "dialout")));
  EXPECT_FALSE(GroupGivesAccess(CharDevice(0640, "root", kDialout, "dialout")));
  EXPECT_FALSE(GroupGivesAccess(CharDevice(0620, "root", kDialout, "dialout")));
  EXPECT_FALSE(GroupGivesAccess(CharDevice(0660, "root", 0, "root")));
}

TEST(GatherDeviceFacts, FactsComeFromTheDeviceItself) {
  test::TempDir dir;
  test::PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  const DeviceRoots roots{dir / "dev", dir / "sys", dir / "by-id", dir / "proc"};
  dir.Write("sys/ttyS3/type", "0\n");
  // Both links lead to the same pty, so any difference between them comes from the name each link
  // has.
  const std::string noUart = dir.Link("dev/ttyS3", pty.SlavePath());
  const std::string usb = dir.Link("dev/ttyUSB0", pty.SlavePath());

  // sysfs gives ttyS3 type 0, which marks the UART missing, while sys has no entry for ttyUSB0, so
  // that name is not marked.
  const DeviceFacts uart = GatherDeviceFacts(noUart, roots, false);
  EXPECT_TRUE(uart.status.isCharDevice);
  EXPECT_TRUE(uart.uartMissing);
  EXPECT_FALSE(GatherDeviceFacts(usb, roots, false).uartMissing);
  // Nothing exists at dev/ttyUSB7, and the facts say so without failing.
  EXPECT_FALSE(GatherDeviceFacts(dir / "dev/ttyUSB7", roots, false).status.exists);

  // The holders are other programs: this one holding the port is left out.
  const int fd = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The third argument set to true has holders gathered, while the descriptor opened above is
  // still open.
  const DeviceFacts held = GatherDeviceFacts(usb, {}, true);
  ::close(fd);
  EXPECT_TRUE(held.holders.empty());
}

// The diagnosis on a made-up machine where ModemManager runs and minicom
// holds the adapter: what it looks up depends on the error.
class DiagnoseOpenFailureTest : public testing::Test {
 protected:
  // ModemManager runs as 812 and minicom (4242) holds the pty through fd 3, whose link target is
  // the slave's canonical name, as fdinfo-free /proc links show it.
  void SetUp() override {
    ASSERT_TRUE(m_pty.Ok());
    m_adapter = m_dir.Link("dev/ttyUSB0", m_pty.SlavePath());
    m_dir.Write("proc/812/comm", "ModemManager\n");
    m_dir.Write("proc/4242/comm", "minicom\n");
    m_dir.Link("proc/4242/fd/3", fs::canonical(m_pty.SlavePath()).string());
  }

  test::TempDir m_dir;
  test::PseudoTerminal m_pty;
  // The fifth root is the udev data folder; nothing is written there, so no record tells
  // ModemManager to leave the adapter alone.
  DeviceRoots m_roots{m_dir / "dev", m_dir / "sys", m_dir / "by-id", m_dir / "proc",
                      m_dir / "udev"};
  std::string m_adapter;
};

TEST_F(DiagnoseOpenFailureTest, BusyLooksForHoldersAndModemManager) {
  // BusyDetail{} names no holders, so the holders come from the made-up /proc look, which finds
  // minicom.
  const OpenFailure failure =
      DiagnoseOpenFailure(SerialError(m_adapter, BusyDetail{}), kPath, m_roots);
  EXPECT_EQ(failure.cause, OpenFailureCause::Busy);
  EXPECT_EQ(failure.busy.holders, (std::vector<DeviceHolder>{{4242, "minicom"}}));
  ASSERT_TRUE(failure.modemManager);
  EXPECT_EQ(failure.modemManager->pid, 812);
  EXPECT_EQ(failure.modemManager->device, m_adapter);
  EXPECT_EQ(failure.modemManager->ttyName, "ttyUSB0");
}

TEST_F(DiagnoseOpenFailureTest, HoldersTheChannelNamedAreNotLookedForAgain) {
  const OpenFailure failure =
      DiagnoseOpenFailure(SerialError(m_adapter, Busy({}, 0, {{7, "picocom"}})), kPath, m_roots);
  EXPECT_EQ(failure.busy.holders, (std::vector<DeviceHolder>{{7, "picocom"}}));
  EXPECT_TRUE(failure.facts.holders.empty());
  EXPECT_TRUE(failure.modemManager);
}

TEST_F(DiagnoseOpenFailureTest, OtherFailuresLookForNeither) {
  // EIO on a present device is NotAnswering; the device status is still gathered but neither
  // holders nor ModemManager are looked for.
  const OpenFailure failure = DiagnoseOpenFailure(SerialError(EIO, m_adapter), kPath, m_roots);
  EXPECT_EQ(failure.cause, OpenFailureCause::NotAnswering);
  EXPECT_TRUE(failure.facts.status.isCharDevice);
  EXPECT_TRUE(failure.facts.holders.empty());
  EXPECT_FALSE(failure.modemManager);
}

}  // namespace
}  // namespace corvane
