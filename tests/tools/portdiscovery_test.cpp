// Serial device discovery on a made-up machine: a device folder whose
// nodes are links to real pseudo-terminals, a sysfs with UART types, a
// by-id folder and a /proc with a process holding a port.
#include "portdiscovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "clitesting.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using test::PseudoTerminal;
using test::TempDir;

// Builds a made-up machine under one temporary folder. The device nodes are symlinks to real
// pseudo-terminals, so stat sees character devices. DeviceRoots points discovery at this fake dev,
// sys, by-id and proc instead of the real ones.
class PortDiscoveryTest : public testing::Test {
 protected:
  void SetUp() override {
    // Every terminal must be open before anything links to it; otherwise later assertions would
    // meet broken links.
    for (const PseudoTerminal* pty : {&m_uart0, &m_uart1, &m_uart10, &m_usb0, &m_acm0, &m_noUart})
      ASSERT_TRUE(pty->Ok());
    // The roots are given as dev, sys, by-id, proc, in that order.
    m_roots = {m_dir / "dev", m_dir / "sys", m_dir / "dev/serial/by-id", m_dir / "proc"};
    m_dir.Link("dev/ttyS0", m_uart0.SlavePath());
    // The test expects type 4 to be reported as 16550A, and type 13 (ttyS2) as RSA.
    m_dir.Write("sys/ttyS0/type", "4\n");
    m_dir.Link("dev/ttyS1", m_noUart.SlavePath());
    // Type 0 leaves ttyS1 out of the list and makes UartPresent false for it.
    m_dir.Write("sys/ttyS1/type", "0\n");
    // no type attribute: the device link alone tells there is hardware
    m_dir.Link("dev/ttyS10", m_uart10.SlavePath());
    // With only a device folder and no type file, ttyS10 is still listed, with an empty uartType.
    fs::create_directories(m_dir / "sys/ttyS10/device");
    m_dir.Link("dev/ttyS2", m_uart1.SlavePath());
    m_dir.Write("sys/ttyS2/type", "13\n");
    m_dir.Link("dev/ttyUSB0", m_usb0.SlavePath());
    m_dir.Link("dev/ttyACM0", m_acm0.SlavePath());
    // A dangling link, as an unplugged adapter leaves: it is not listed, and SameDevice on it is
    // false even against itself.
    m_dir.Link("dev/ttyUSB1", m_dir / "dev/unplugged");  // vanished
    // tty0 and ttySX are regular files with names that discovery does not take as serial; both
    // stay out of the list.
    m_dir.Write("dev/tty0", "");                         // not a serial name
    m_dir.Write("dev/ttySX", "");
    // Relative by-id links, resolved from the by-id folder. The second one points at a device that
    // does not exist, so ListByIdLinks gives it the target "".
    m_dir.Link("dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0", "../../ttyUSB0");
    m_dir.Link("dev/serial/by-id/usb-Gone_Adapter-if00", "../../ttyUSB9");
  }

  std::string Dev(const std::string& name) const { return m_dir / ("dev/" + name); }

  TempDir m_dir;
  PseudoTerminal m_uart0, m_uart1, m_uart10, m_usb0, m_acm0, m_noUart;
  DeviceRoots m_roots;
};

// Sorted by kind (UART, USB serial, USB modem) and then by number, so ttyS10 follows ttyS2 rather
// than coming before it as plain text order would put it.
TEST_F(PortDiscoveryTest, FindsPortsWithHardwareInKindAndNumberOrder) {
  const std::vector<SerialDevice> devices = FindSerialDevices(m_roots);
  std::vector<std::string> paths;
  for (const SerialDevice& d : devices) paths.push_back(d.path);
  EXPECT_EQ(paths, (std::vector<std::string>{Dev("ttyS0"), Dev("ttyS2"), Dev("ttyS10"),
                                             Dev("ttyUSB0"), Dev("ttyACM0")}));
  ASSERT_EQ(devices.size(), 5u);
  EXPECT_EQ(devices[0].kind, DeviceKind::Uart);
  EXPECT_EQ(devices[0].uartType, "16550A");
  EXPECT_EQ(devices[1].uartType, "RSA");
  EXPECT_EQ(devices[2].uartType, "");
  EXPECT_EQ(devices[3].kind, DeviceKind::UsbSerial);
  EXPECT_EQ(devices[4].kind, DeviceKind::UsbModem);
  EXPECT_EQ(devices[3].byIdLinks,
            std::vector<std::string>{m_dir / "dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0"});
  EXPECT_TRUE(devices[0].byIdLinks.empty());
  for (const SerialDevice& d : devices) {
    EXPECT_TRUE(d.status.exists) << d.path;
    EXPECT_TRUE(d.status.isCharDevice) << d.path;
  }
}

TEST_F(PortDiscoveryTest, NoDeviceFolderMeansNoDevices) {
  // All four roots point at a folder that does not exist, and each function answers empty instead
  // of failing.
  const DeviceRoots nowhere{m_dir / "none", m_dir / "none", m_dir / "none", m_dir / "none"};
  EXPECT_TRUE(FindSerialDevices(nowhere).empty());
  EXPECT_TRUE(ListByIdLinks(nowhere).empty());
  EXPECT_EQ(FindStableName(Dev("ttyUSB0"), nowhere), std::nullopt);
}

TEST_F(PortDiscoveryTest, ByIdNamesResolveToTheirDevices) {
  const std::vector<ByIdLink> links = ListByIdLinks(m_roots);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].path, m_dir / "dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0");
  EXPECT_EQ(links[0].target, fs::canonical(m_usb0.SlavePath()).string());
  EXPECT_EQ(links[1].path, m_dir / "dev/serial/by-id/usb-Gone_Adapter-if00");
  EXPECT_EQ(links[1].target, "");
}

// The stable name is matched by the device behind a path, so both the fake dev link and the real
// pts path lead to the FTDI by-id link.
TEST_F(PortDiscoveryTest, StableNameIsFoundForAnyPathToTheSameDevice) {
  const std::string byId = m_dir / "dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0";
  EXPECT_EQ(FindStableName(Dev("ttyUSB0"), m_roots), byId);
  EXPECT_EQ(FindStableName(m_usb0.SlavePath(), m_roots), byId);
  EXPECT_EQ(FindStableName(Dev("ttyACM0"), m_roots), std::nullopt);
  EXPECT_EQ(FindStableName(Dev("ttyUSB9"), m_roots), std::nullopt);
  EXPECT_TRUE(SameDevice(byId, m_usb0.SlavePath()));
  EXPECT_FALSE(SameDevice(byId, m_acm0.SlavePath()));
  EXPECT_FALSE(SameDevice(Dev("ttyUSB1"), Dev("ttyUSB1")));  // nothing behind it
}

// A USB device counts as present without any sys entry; a ttyS name with none (ttyS7) does not.
TEST_F(PortDiscoveryTest, UartPresenceFollowsTheKernelsType) {
  EXPECT_TRUE(UartPresent(Dev("ttyS0"), m_roots));
  EXPECT_FALSE(UartPresent(Dev("ttyS1"), m_roots));
  EXPECT_TRUE(UartPresent(Dev("ttyS10"), m_roots));
  EXPECT_FALSE(UartPresent(Dev("ttyS7"), m_roots));  // the kernel knows nothing of it
  EXPECT_TRUE(UartPresent(Dev("ttyUSB0"), m_roots));
}

// chmod sets the mode exactly, whatever the umask, so FormatMode can be compared with -rw-r-----.
TEST_F(PortDiscoveryTest, InspectTellsMissingFilesAndDevicesApart) {
  const DeviceStatus missing = InspectDevice(Dev("ttyUSB1"));
  EXPECT_FALSE(missing.exists);
  EXPECT_EQ(missing.accessError, ENOENT);

  const std::string file = m_dir.Write("dev/ttyUSB5", "left over from an echo");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  const DeviceStatus regular = InspectDevice(file);
  EXPECT_TRUE(regular.exists);
  EXPECT_FALSE(regular.isCharDevice);
  EXPECT_EQ(FormatMode(regular.mode), "-rw-r-----");
  EXPECT_EQ(regular.owner, ::getuid());

  const DeviceStatus pty = InspectDevice(Dev("ttyUSB0"));
  EXPECT_TRUE(pty.isCharDevice);
  EXPECT_EQ(FormatMode(pty.mode)[0], 'c');
  EXPECT_FALSE(pty.groupName.empty());
}

// Holders are found by fd links that resolve to the same device. The fd of 4242 on /dev/null is
// ignored, 77 holds another device, and the self entry is skipped because its name is not a
// number, which leaves one holder.
TEST_F(PortDiscoveryTest, HoldersAreFoundThroughProc) {
  m_dir.Write("proc/4242/comm", "minicom\n");
  m_dir.Link("proc/4242/fd/0", "/dev/null");
  m_dir.Link("proc/4242/fd/3", fs::canonical(m_usb0.SlavePath()).string());
  m_dir.Write("proc/77/comm", "bash\n");
  m_dir.Link("proc/77/fd/0", fs::canonical(m_acm0.SlavePath()).string());
  m_dir.Write("proc/self/comm", "not a process number\n");
  m_dir.Link("proc/self/fd/3", fs::canonical(m_usb0.SlavePath()).string());

  const std::vector<DeviceHolder> holders = FindDeviceHolders(Dev("ttyUSB0"), m_roots);
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0].pid, 4242);
  EXPECT_EQ(holders[0].command, "minicom");
  EXPECT_TRUE(FindDeviceHolders(Dev("ttyS0"), m_roots).empty());
}

// Uses the real /proc through the default roots: this process must appear while it holds the
// terminal open, and no holder should remain once it closes it.
TEST_F(PortDiscoveryTest, TheRealProcShowsThisProcessHoldingAPort) {
  const int fd = ::open(m_usb0.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::vector<DeviceHolder> holders = FindDeviceHolders(Dev("ttyUSB0"));
  ::close(fd);
  EXPECT_TRUE(std::any_of(holders.begin(), holders.end(),
                          [](const DeviceHolder& h) { return h.pid == ::getpid(); }));
  EXPECT_TRUE(FindDeviceHolders(Dev("ttyUSB0")).empty());
}

// The type letter comes first, then the three rwx triplets, as ls prints them.
TEST(FormatMode, SpellsTypeAndPermissions) {
  EXPECT_EQ(FormatMode(S_IFCHR | 0660), "crw-rw----");
  EXPECT_EQ(FormatMode(S_IFCHR | 0600), "crw-------");
  EXPECT_EQ(FormatMode(S_IFREG | 0755), "-rwxr-xr-x");
  EXPECT_EQ(FormatMode(S_IFDIR | 0777), "drwxrwxrwx");
}

}  // namespace
}  // namespace corvane
