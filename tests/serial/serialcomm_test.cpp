// Opening and closing the channel over real pseudo-terminals.
#include "serialcomm.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "backgroundprocess.h"
#include "descriptorof.h"
#include "deviceholders.h"
#include "holderprocess.h"
#include "portname.h"
#include "portstate.h"
#include "pseudoterminal.h"
#include "scopedenv.h"
#include "tempdir.h"
#include "waituntil.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using test::DescriptorOf;
using test::FileText;
using test::LockText;
using test::PtyPair;
using test::ScopedEnv;

// The terminal's exclusive-use flag as the kernel holds it.
bool ExclusiveFlag(int fd) {
  int exclusive = -1;
  if (::ioctl(fd, TIOCGEXCL, &exclusive) != 0) return false;
  return exclusive != 0;
}

// Settings a previous program might have left on the terminal: cooked,
// echoing, with every kind of flow control and hang-up on close.
void Spoil(int fd) {
  termios attributes{};
  ASSERT_EQ(::tcgetattr(fd, &attributes), 0);
  attributes.c_iflag |= IXON | IXOFF | IXANY | ICRNL | INPCK | ISTRIP;
  attributes.c_oflag |= OPOST | ONLCR;
  attributes.c_lflag |= ICANON | ECHO | ISIG | IEXTEN;
  attributes.c_cflag |= CRTSCTS | HUPCL | CSTOPB;
  attributes.c_cflag &= ~(CREAD | CLOCAL);
  cfsetspeed(&attributes, B300);
  ASSERT_EQ(::tcsetattr(fd, TCSANOW, &attributes), 0);
}

class OpenTest : public testing::Test {
 protected:
  PtyPair m_pty;
  CSerialComm m_port;
};

struct SpeedCase {
  std::uint32_t baudRate;  // 0: the first form of Open
  speed_t speed;
};

void PrintTo(const SpeedCase& c, std::ostream* out) {
  if (c.baudRate == 0) {
    *out << "first form";
  } else {
    *out << c.baudRate;
  }
}

class OpenLineTest : public OpenTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(OpenLineTest, LeavesTheTerminalRawAtTheSpeed) {
  ASSERT_NO_FATAL_FAILURE(Spoil(m_pty.Slave()));
  const SpeedCase& c = GetParam();
  const bool opened = c.baudRate == 0 ? m_port.Open(m_pty.SlavePath())
                                      : m_port.Open(m_pty.SlavePath(), c.baudRate, 8, 0, 0);
  ASSERT_TRUE(opened);

  termios attributes{};
  ASSERT_EQ(::tcgetattr(m_pty.Slave(), &attributes), 0);
  EXPECT_EQ(cfgetospeed(&attributes), c.speed);
  EXPECT_EQ(cfgetispeed(&attributes), c.speed);
  EXPECT_EQ(attributes.c_cflag & (CSIZE | PARENB | CSTOPB), tcflag_t{CS8});
  EXPECT_EQ(attributes.c_cflag & (CREAD | CLOCAL), CREAD | CLOCAL);
  EXPECT_EQ(attributes.c_cflag & (CRTSCTS | HUPCL), 0u);
  EXPECT_EQ(attributes.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INPCK | ISTRIP), 0u);
  EXPECT_EQ(attributes.c_oflag & OPOST, 0u);
  EXPECT_EQ(attributes.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
}

INSTANTIATE_TEST_SUITE_P(Speeds, OpenLineTest,
                         testing::Values(SpeedCase{0, B115200}, SpeedCase{57600, B57600},
                                         SpeedCase{19200, B19200}));

TEST_F(OpenTest, HoldsTheDeviceUntilClosed) {
  ASSERT_TRUE(m_port.Open(m_pty.SlavePath()));
  EXPECT_TRUE(m_port.IsOpen());
  EXPECT_EQ(m_port.DevicePath(), m_pty.SlavePath());
  EXPECT_TRUE(ExclusiveFlag(m_pty.Slave()));

  m_port.Close();
  EXPECT_FALSE(m_port.IsOpen());
  EXPECT_EQ(m_port.DevicePath(), "");
  EXPECT_FALSE(ExclusiveFlag(m_pty.Slave())) << "the next program would be locked out";
}

TEST_F(OpenTest, SecondOpenOfTheDeviceFails) {
  ASSERT_TRUE(m_port.Open(m_pty.SlavePath()));
  CSerialComm second;
  SerialError error;
  EXPECT_FALSE(second.Open(m_pty.SlavePath(), 57600, 8, 0, 0, &error));
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(second.DevicePath(), "");
  EXPECT_EQ(error.OsError(), EBUSY);
  EXPECT_EQ(error.DevicePath(), m_pty.SlavePath());

  // the failed attempt took nothing away from the holder
  EXPECT_TRUE(ExclusiveFlag(m_pty.Slave()));
  m_pty.Send({0x42});
  std::uint8_t byte = 0;
  EXPECT_EQ(m_port.Read({&byte, 1}, 500ms), 1u);
  EXPECT_EQ(byte, 0x42);

  m_port.Close();
  EXPECT_TRUE(second.Open(m_pty.SlavePath()));
}

TEST_F(OpenTest, PurgesWhatArrivedBeforeTheOpen) {
  m_pty.Send({1, 2, 3, 4});
  ASSERT_TRUE(m_port.Open(m_pty.SlavePath()));
  std::uint8_t buffer[16];
  EXPECT_EQ(m_port.Read(buffer, 200ms), 0u);
}

TEST_F(OpenTest, ReopensWhenAlreadyOpen) {
  ASSERT_TRUE(m_port.Open(m_pty.SlavePath()));
  EXPECT_TRUE(m_port.Open(m_pty.SlavePath()));
  EXPECT_TRUE(m_port.IsOpen());
}

TEST_F(OpenTest, KeepsTheLineSettingsForLaterOpens) {
  ASSERT_TRUE(m_port.Open(m_pty.SlavePath(), 19200, 8, 0, 0));
  m_port.Close();
  ASSERT_TRUE(m_port.Open(m_pty.SlavePath()));
  termios attributes{};
  ASSERT_EQ(::tcgetattr(m_pty.Slave(), &attributes), 0);
  EXPECT_EQ(cfgetospeed(&attributes), B19200);
}

TEST_F(OpenTest, UnsupportedSpeedFailsAndStaysStored) {
  SerialError error;
  EXPECT_FALSE(m_port.Open(m_pty.SlavePath(), 14400, 8, 0, 0, &error));
  EXPECT_FALSE(m_port.IsOpen());
  EXPECT_EQ(error.OsError(), EINVAL);
  EXPECT_EQ(error.DevicePath(), m_pty.SlavePath());
  EXPECT_FALSE(ExclusiveFlag(m_pty.Slave())) << "a failed set-up must release the terminal";

  EXPECT_FALSE(m_port.Open(m_pty.SlavePath()));
  EXPECT_TRUE(m_port.Open(m_pty.SlavePath(), 57600, 8, 0, 0));
}

struct NameCase {
  const char* variable;  // CORVANE_COMn to point at the pseudo-terminal, or null
  int mappedCom;         // COMn the port map points at it, or 0
  const char* name;      // null: the pseudo-terminal's path
};

void PrintTo(const NameCase& c, std::ostream* out) {
  *out << (c.name != nullptr ? c.name : "path") << " env " << (c.variable ? c.variable : "unset")
       << " map COM" << c.mappedCom;
}

class OpenByNameTest : public OpenTest, public testing::WithParamInterface<NameCase> {};

TEST_P(OpenByNameTest, FindsTheDevice) {
  const NameCase& c = GetParam();
  std::optional<ScopedEnv> variable;
  if (c.variable != nullptr) variable.emplace(c.variable, m_pty.SlavePath().c_str());
  if (c.mappedCom != 0) variable.emplace("CORVANE_COM" + std::to_string(c.mappedCom), nullptr);
  m_port.SetPortMap([&](int n) -> std::optional<std::string> {
    if (n == c.mappedCom) return m_pty.SlavePath();
    return std::nullopt;
  });
  const std::string name = c.name != nullptr ? c.name : m_pty.SlavePath();
  ASSERT_TRUE(m_port.Open(name, 57600, 8, 0, 0));
  EXPECT_EQ(m_port.DevicePath(), m_pty.SlavePath());
}

INSTANTIATE_TEST_SUITE_P(Names, OpenByNameTest,
                         testing::Values(NameCase{"CORVANE_COM7", 0, R"(\\.\COM7)"},
                                         NameCase{"CORVANE_COM2", 0, "com2"},
                                         NameCase{nullptr, 3, R"(\\.\COM3)"},
                                         NameCase{nullptr, 0, nullptr}));

struct FailCase {
  const char* name;
  int osError;
  const char* device;  // the device named in the error
  const char* message;
  RefusedTerminal refused = RefusedTerminal::None;
};

void PrintTo(const FailCase& c, std::ostream* out) {
  *out << c.name;
}

class OpenFailureTest : public testing::TestWithParam<FailCase> {};

TEST_P(OpenFailureTest, ReportsTheOsErrorAndTheDevice) {
  const FailCase& c = GetParam();
  CSerialComm port;
  SerialError error;
  EXPECT_FALSE(port.Open(c.name, &error));
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(error.OsError(), c.osError);
  EXPECT_EQ(error.DevicePath(), c.device);
  EXPECT_STREQ(error.what(), c.message);
  EXPECT_EQ(error.Refused(), c.refused);
  EXPECT_FALSE(port.Open(c.name)) << "without an error record";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenFailureTest,
    testing::Values(
        FailCase{"/dev/corvane-no-such-port", ENOENT, "/dev/corvane-no-such-port",
                 "/dev/corvane-no-such-port: No such file or directory"},
        FailCase{R"(\\.\COM0)", ENOENT, R"(\\.\COM0)", R"(\\.\COM0: No such file or directory)"},
        FailCase{"/dev/null", ENOTTY, "/dev/null", "/dev/null: Inappropriate ioctl for device"},
        // The random devices answer a terminal request with EINVAL.
        FailCase{"/dev/urandom", ENOTTY, "/dev/urandom",
                 "/dev/urandom: Inappropriate ioctl for device"},
        // Refused unopened, whether this process has a terminal or not.
        FailCase{"/dev/tty", EINVAL, "/dev/tty", "/dev/tty: not a serial port: Invalid argument",
                 RefusedTerminal::CurrentTerminal},
        FailCase{"/dev/ptmx", EINVAL, "/dev/ptmx", "/dev/ptmx: not a serial port: Invalid argument",
                 RefusedTerminal::PtyMultiplexer}));

// The terminal this program runs in is never taken for a converter's port:
// here the pseudo-terminal stands in as the program's standard input.
TEST_F(OpenTest, TheProgramsOwnTerminalIsRefusedUntouched) {
  ASSERT_NO_FATAL_FAILURE(Spoil(m_pty.Slave()));
  termios before{};
  ASSERT_EQ(::tcgetattr(m_pty.Slave(), &before), 0);
  const int savedInput = ::dup(STDIN_FILENO);
  ASSERT_GE(savedInput, 0);
  ASSERT_EQ(::dup2(m_pty.Slave(), STDIN_FILENO), STDIN_FILENO);
  SerialError error;
  const bool opened = m_port.Open(m_pty.SlavePath(), 57600, 8, 0, 0, &error);
  ::dup2(savedInput, STDIN_FILENO);
  ::close(savedInput);

  EXPECT_FALSE(opened);
  EXPECT_EQ(error.Refused(), RefusedTerminal::OwnTerminal);
  EXPECT_EQ(error.DevicePath(), m_pty.SlavePath());
  termios after{};
  ASSERT_EQ(::tcgetattr(m_pty.Slave(), &after), 0);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "the terminal was changed";
  EXPECT_FALSE(ExclusiveFlag(m_pty.Slave()));
  // Once it is no longer the program's own, it is a port like any other.
  EXPECT_TRUE(m_port.Open(m_pty.SlavePath(), 57600, 8, 0, 0));
}

// A terminal as the last program left it: the line settings the channel
// found are what it finds again after the close, whichever way the channel
// goes.
struct FoundLineCase {
  const char* name;
  std::function<void(termios&)> leave;
  bool byDestructor;  // else Close()
};

void PrintTo(const FoundLineCase& c, std::ostream* out) {
  *out << c.name;
}

class FoundLineTest : public OpenTest, public testing::WithParamInterface<FoundLineCase> {};

TEST_P(FoundLineTest, IsGivenBackAtTheClose) {
  termios found{};
  ASSERT_EQ(::tcgetattr(m_pty.Slave(), &found), 0);
  GetParam().leave(found);
  ASSERT_EQ(::tcsetattr(m_pty.Slave(), TCSANOW, &found), 0);
  ASSERT_EQ(::tcgetattr(m_pty.Slave(), &found), 0);  // as the kernel holds it

  {
    CSerialComm port;
    ASSERT_TRUE(port.Open(m_pty.SlavePath(), 57600, 8, 0, 0));
    termios during{};
    ASSERT_EQ(::tcgetattr(m_pty.Slave(), &during), 0);
    EXPECT_EQ(cfgetospeed(&during), B57600);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    const std::vector<std::uint8_t> request{0xF7, 0xF8, 0x03, 0x01, 0xAA, 0xA7};
    port.Write(request, 100ms);
    EXPECT_EQ(m_pty.Receive(request.size()), request) << "written before the close";
    if (!GetParam().byDestructor) port.Close();
  }

  termios after{};
  ASSERT_EQ(::tcgetattr(m_pty.Slave(), &after), 0);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&found));
  EXPECT_EQ(cfgetispeed(&after), cfgetispeed(&found));
  EXPECT_EQ(after.c_iflag, found.c_iflag);
  EXPECT_EQ(after.c_oflag, found.c_oflag);
  EXPECT_EQ(after.c_cflag, found.c_cflag);
  EXPECT_EQ(after.c_lflag, found.c_lflag);
  EXPECT_EQ(std::memcmp(after.c_cc, found.c_cc, sizeof found.c_cc), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FoundLineTest,
    testing::Values(FoundLineCase{"CookedAt38400", [](termios& t) { cfsetspeed(&t, B38400); },
                                  false},
                    FoundLineCase{"SpoiledByAnotherProgram",
                                  [](termios& t) {
                                    t.c_iflag |= IXON | IXOFF | ICRNL;
                                    t.c_lflag |= ICANON | ECHO | ISIG;
                                    t.c_cflag |= CRTSCTS | HUPCL | CSTOPB;
                                    t.c_cc[VMIN] = 4;
                                    t.c_cc[VTIME] = 7;
                                    cfsetspeed(&t, B300);
                                  },
                                  false},
                    FoundLineCase{"RawAt9600ClosedByTheDestructor",
                                  [](termios& t) {
                                    cfmakeraw(&t);
                                    cfsetspeed(&t, B9600);
                                  },
                                  true}),
    [](const testing::TestParamInfo<FoundLineCase>& info) { return std::string(info.param.name); });

TEST(CloseTest, DoesNothingWhenClosed) {
  CSerialComm port;
  EXPECT_NO_THROW(port.Close());
  EXPECT_NO_THROW(port.Close());
  EXPECT_FALSE(port.IsOpen());
}

TEST_F(OpenTest, CloseThrowsTheOsErrorAndStillCloses) {
  ASSERT_TRUE(m_port.Open(m_pty.SlavePath()));
  const int fd = DescriptorOf(m_pty.SlavePath(), {m_pty.Slave()});
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::close(fd), 0);  // pulled from under the channel, so its close fails

  try {
    m_port.Close();
    ADD_FAILURE() << "no SerialError";
  } catch (const SerialError& error) {
    EXPECT_EQ(error.OsError(), EBADF);
    EXPECT_EQ(error.DevicePath(), "");
    EXPECT_STREQ(error.what(), "Bad file descriptor");
  }
  EXPECT_FALSE(m_port.IsOpen());
  EXPECT_NO_THROW(m_port.Close());
}

TEST_F(OpenTest, DestructorReleasesTheDevice) {
  {
    CSerialComm scoped;
    ASSERT_TRUE(scoped.Open(m_pty.SlavePath()));
  }
  EXPECT_FALSE(ExclusiveFlag(m_pty.Slave()));
  EXPECT_TRUE(m_port.Open(m_pty.SlavePath()));
}

// ---- Whose port it is ------------------------------------------------------

// The channel's lock files go to a folder of the test's own.
class OwnershipTest : public OpenTest {
 protected:
  void SetUp() override { m_port.SetLockDirectory(m_locks.Path()); }

  // LCK..pts_N for the pseudo-terminal.
  std::string LockPath() const { return test::LockPathOf(m_pty.SlavePath(), m_locks.Path()); }

  test::TempDir m_locks;
};

TEST_F(OwnershipTest, HoldsTheLockFileWhileOpen) {
  // Named after the device itself, reached through a link as by-id names are.
  test::TempDir links;
  const std::string byId = links.Link("usb-TORVIK-if00-port0", m_pty.SlavePath());
  ASSERT_TRUE(m_port.Open(byId, 57600, 8, 0, 0));
  EXPECT_EQ(m_port.LockFile(), LockPath());
  EXPECT_EQ(FileText(LockPath()), test::HeldLockText(::getpid(), "serial_tests"));
  m_port.Close();
  EXPECT_FALSE(std::filesystem::exists(LockPath()));

  // A failed set-up leaves no lock behind either.
  EXPECT_FALSE(m_port.Open(m_pty.SlavePath(), 14400, 8, 0, 0));
  EXPECT_FALSE(std::filesystem::exists(LockPath()));
  {
    CSerialComm scoped;
    scoped.SetLockDirectory(m_locks.Path());
    ASSERT_TRUE(scoped.Open(m_pty.SlavePath()));
    EXPECT_TRUE(std::filesystem::exists(LockPath()));
  }
  EXPECT_FALSE(std::filesystem::exists(LockPath())) << "the destructor removes it";
}

TEST_F(OwnershipTest, ALiveLockRefusesAndAStaleOneIsReplaced) {
  test::HolderProcess minicom("/dev/null", O_RDONLY);
  ASSERT_TRUE(minicom.Holding());
  m_locks.Write(LockPath().substr(m_locks.Path().size() + 1), LockText(minicom.Pid()));
  SerialError error;
  EXPECT_FALSE(m_port.Open(m_pty.SlavePath(), 57600, 8, 0, 0, &error));
  EXPECT_FALSE(m_port.IsOpen());
  EXPECT_EQ(error.OsError(), EBUSY);
  EXPECT_EQ(error.DevicePath(), m_pty.SlavePath());
  EXPECT_EQ(error.Busy().lockFile, LockPath());
  ASSERT_EQ(error.Busy().holders.size(), 1u);
  EXPECT_EQ(error.Busy().holders[0].pid, minicom.Pid());
  EXPECT_FALSE(ExclusiveFlag(m_pty.Slave())) << "the port was not touched";

  minicom.Stop();  // gone without removing its lock
  ASSERT_TRUE(m_port.Open(m_pty.SlavePath(), 57600, 8, 0, 0, &error)) << error.what();
  EXPECT_EQ(FileText(LockPath()), test::HeldLockText(::getpid(), "serial_tests"));
}

TEST_F(OwnershipTest, NoLockFolderIsNoReasonToRefuse) {
  m_port.SetLockDirectory(m_locks / "missing");
  ASSERT_TRUE(m_port.Open(m_pty.SlavePath()));
  EXPECT_EQ(m_port.LockFile(), "");
}

TEST_F(OwnershipTest, AnotherProgramHoldingTheDeviceWithoutALockIsNamed) {
  struct Case {
    const char* what;
    int flags;
    bool exclusive;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"a plain holder", O_RDWR | O_NOCTTY, false, true},
      {"a holder that made it exclusive", O_RDWR | O_NOCTTY, true, true},
      {"a reader", O_RDONLY | O_NOCTTY, false, true},
      // A descriptor that names the file without opening it can do nothing
      // to the line.
      {"an O_PATH descriptor", O_PATH, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HolderProcess holder(m_pty.SlavePath(), c.flags, c.exclusive);
    ASSERT_TRUE(holder.Holding());
    SerialError error;
    EXPECT_EQ(m_port.Open(m_pty.SlavePath(), 57600, 8, 0, 0, &error), !c.refused) << error.what();
    if (c.refused) {
      EXPECT_EQ(error.OsError(), EBUSY);
      EXPECT_EQ(error.Busy().lockFile, "");
      EXPECT_EQ(error.Busy().holders,
                (std::vector<DeviceHolder>{{holder.Pid(), ProcessCommand(holder.Pid())}}));
      EXPECT_NE(error.Busy().holders[0].command, "?");
      EXPECT_FALSE(std::filesystem::exists(LockPath()));
      // Root opens past the holder's exclusive flag; the refusal must leave
      // it as it was.
      EXPECT_EQ(ExclusiveFlag(m_pty.Slave()), c.exclusive);
    }
    m_port.Close();
    holder.Stop();
    ::ioctl(m_pty.Slave(), TIOCNXCL);
  }
}

// A holder that opened the terminal under another name: through a bind
// mount in a mount namespace of its own (a container's /dev), whose path
// means nothing in this one. (A second device node would do for a real
// port; a pseudo-terminal opens only through its devpts file.) The device
// numbers of its descriptor are the terminal's all the same.
TEST_F(OwnershipTest, AHolderUnderAnotherNameIsFoundByTheDeviceNumbers) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounts need root";
  const std::string slave = m_pty.SlavePath();
  test::TempDir names;
  const std::string mountPoint = names.Write("ttyTORVIK", "");

  test::BackgroundProcess throughMount;
  ASSERT_TRUE(throughMount.Start({"/usr/bin/unshare", "-m", "--propagation", "private", "/bin/sh",
                                  "-c", "mount --bind \"$0\" \"$1\" && exec sleep 300 <>\"$1\"",
                                  slave, mountPoint}))
      << throughMount.Error();
  const std::string comm = "/proc/" + std::to_string(throughMount.Pid()) + "/comm";
  ASSERT_TRUE(test::WaitUntil([&] { return FileText(comm) == "sleep\n"; }, 5000ms))
      << throughMount.Output();
  struct stat here {};
  ASSERT_EQ(::stat(mountPoint.c_str(), &here), 0);
  ASSERT_TRUE(S_ISREG(here.st_mode)) << "in this namespace the holder's path is a plain file";

  const std::vector<DeviceHolder> expected{{throughMount.Pid(), "sleep"}};
  std::vector<DeviceHolder> found = FindDeviceHolders(slave);
  std::erase_if(found, [](const DeviceHolder& h) { return h.pid == ::getpid(); });
  EXPECT_EQ(found, expected);
  SerialError error;
  EXPECT_FALSE(m_port.Open(slave, 57600, 8, 0, 0, &error));
  EXPECT_EQ(error.OsError(), EBUSY);
  EXPECT_EQ(error.Busy().holders, expected);
  EXPECT_FALSE(std::filesystem::exists(LockPath())) << "the refusal left no lock behind";
}

TEST_F(OwnershipTest, AnExclusiveFlagItDidNotSetIsNeitherPassedNorCleared) {
  // This process's own descriptor stands for a holder that /proc does not
  // show: the flag alone says the terminal is taken.
  ASSERT_EQ(::ioctl(m_pty.Slave(), TIOCEXCL), 0);
  SerialError error;
  EXPECT_FALSE(m_port.Open(m_pty.SlavePath(), 57600, 8, 0, 0, &error));
  EXPECT_EQ(error.OsError(), EBUSY);
  EXPECT_TRUE(ExclusiveFlag(m_pty.Slave()));
  EXPECT_FALSE(std::filesystem::exists(LockPath()));

  ASSERT_EQ(::ioctl(m_pty.Slave(), TIOCNXCL), 0);
  ASSERT_TRUE(m_port.Open(m_pty.SlavePath()));
  EXPECT_TRUE(ExclusiveFlag(m_pty.Slave()));
  m_port.Close();
  EXPECT_FALSE(ExclusiveFlag(m_pty.Slave()));
}

// A program killed while it had the terminal: its exclusive flag stays on a
// pseudo-terminal whose other end lives on. With nobody holding the
// terminal any more, root takes the flag over and takes it back at the
// close, so that the next user's program is not locked out.
TEST(LeftoverExclusiveFlagTest, IsTakenOverAndBackWhenNobodyHoldsTheTerminal) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root opens past an exclusive flag";
  const test::PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  const std::string slave = pty.SlavePath();
  {
    test::HolderProcess killed(slave, O_RDWR | O_NOCTTY, /*exclusive=*/true);
    ASSERT_TRUE(killed.Holding());
  }
  ASSERT_TRUE(test::ExclusiveFlag(slave)) << "the flag outlives its holder";

  test::TempDir locks;
  CSerialComm port;
  port.SetLockDirectory(locks.Path());
  SerialError error;
  ASSERT_TRUE(port.Open(slave, 57600, 8, 0, 0, &error)) << error.what();
  port.Close();
  EXPECT_FALSE(test::ExclusiveFlag(slave));
}

TEST(SerialErrorTest, ReadsWellForTheUser) {
  EXPECT_STREQ(SerialError(EACCES, "/dev/ttyUSB0").what(), "/dev/ttyUSB0: Permission denied");
  EXPECT_STREQ(SerialError(EIO, "").what(), "Input/output error");
  EXPECT_STREQ(SerialError(EIO, "", "closing the port").what(),
               "closing the port: Input/output error");
  EXPECT_STREQ(SerialError(EBUSY, "/dev/ttyS0", "opening").what(),
               "/dev/ttyS0: opening: Device or resource busy");
  EXPECT_EQ(SerialError(EBUSY, "/dev/ttyS0").code(), std::errc::device_or_resource_busy);
  EXPECT_EQ(SerialError().OsError(), 0);
}

// Needs a real port: CORVANE_TEST_SERIAL_PORT names it (nothing need be
// attached). Pseudo-terminals have no modem lines to look at.
TEST(HardwarePortTest, HoldsDtrAndRtsLow) {
  const char* device = std::getenv("CORVANE_TEST_SERIAL_PORT");
  if (device == nullptr || *device == '\0') GTEST_SKIP() << "CORVANE_TEST_SERIAL_PORT not set";
  CSerialComm port;
  SerialError error;
  ASSERT_TRUE(port.Open(device, 57600, 8, 0, 0, &error)) << error.what();
  const int fd = DescriptorOf(device, {});
  ASSERT_GE(fd, 0);
  int lines = 0;
  ASSERT_EQ(::ioctl(fd, TIOCMGET, &lines), 0);
  EXPECT_EQ(lines & (TIOCM_DTR | TIOCM_RTS), 0);
}

}  // namespace
}  // namespace corvane
