// Serial device discovery on a made-up machine: which ttyS, ttyUSB and
// ttyACM nodes count as ports, and the stable by-id names that lead to them.
#include "portdiscovery.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "madeupmachine.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using PortDiscoveryTest = test::MadeUpMachineTest;

// ttyS1 (type 0), ttyUSB1 (a link to nothing), tty0 and ttySX are left out; ttyS ports come first
// in numeric order, so ttyS10 follows ttyS2 rather than sorting before it as text.
TEST_F(PortDiscoveryTest, FindsPortsWithHardwareInKindAndNumberOrder) {
  const std::vector<SerialDevice> devices = FindSerialDevices(m_roots);
  std::vector<std::string> paths;
  for (const SerialDevice& d : devices) paths.push_back(d.path);
  EXPECT_EQ(paths, (std::vector<std::string>{Dev("ttyS0"), Dev("ttyS2"), Dev("ttyS10"),
                                             Dev("ttyUSB0"), Dev("ttyACM0")}));
  ASSERT_EQ(devices.size(), 5u);
  EXPECT_EQ(devices[0].kind, DeviceKind::Uart);
  // sysfs type 4 is spelled "16550A" and type 13 "RSA"; ttyS10 has no type file, so its type is
  // empty.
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
  // Every root points at a folder that does not exist.
  const DeviceRoots nowhere{m_dir / "none", m_dir / "none", m_dir / "none", m_dir / "none"};
  EXPECT_TRUE(FindSerialDevices(nowhere).empty());
  EXPECT_TRUE(ListByIdLinks(nowhere).empty());
  EXPECT_EQ(FindStableName(Dev("ttyUSB0"), nowhere), std::nullopt);
}

TEST_F(PortDiscoveryTest, ByIdNamesResolveToTheirDevices) {
  const std::vector<ByIdLink> links = ListByIdLinks(m_roots);
  // The by-id link to the missing ttyUSB9 is still listed, with an empty target.
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].path, m_dir / "dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0");
  EXPECT_EQ(links[0].target, RealPath(m_usb0));
  EXPECT_EQ(links[1].path, m_dir / "dev/serial/by-id/usb-Gone_Adapter-if00");
  EXPECT_EQ(links[1].target, "");
}

TEST_F(PortDiscoveryTest, StableNameIsFoundForAnyPathToTheSameDevice) {
  const std::string byId = m_dir / "dev/serial/by-id/usb-FTDI_FT232R_A1B2-if00-port0";
  EXPECT_EQ(FindStableName(Dev("ttyUSB0"), m_roots), byId);
  // The raw slave path finds the same by-id name, so the match goes by the device behind a path,
  // not by how the path is spelt.
  EXPECT_EQ(FindStableName(m_usb0.SlavePath(), m_roots), byId);
  EXPECT_EQ(FindStableName(Dev("ttyACM0"), m_roots), std::nullopt);
  // ttyUSB9 does not exist, so the by-id link naming it leads nowhere and gives no stable name.
  EXPECT_EQ(FindStableName(Dev("ttyUSB9"), m_roots), std::nullopt);
  EXPECT_TRUE(SameDevice(byId, m_usb0.SlavePath()));
  EXPECT_FALSE(SameDevice(byId, m_acm0.SlavePath()));
  // A link with no device behind it is not the same device even as itself.
  EXPECT_FALSE(SameDevice(Dev("ttyUSB1"), Dev("ttyUSB1")));  // nothing behind it
}

TEST_F(PortDiscoveryTest, UartPresenceFollowsTheKernelsType) {
  EXPECT_TRUE(UartPresent(Dev("ttyS0"), m_roots));
  EXPECT_FALSE(UartPresent(Dev("ttyS1"), m_roots));
  // ttyS10 has no type file, but its sysfs device folder counts as hardware.
  EXPECT_TRUE(UartPresent(Dev("ttyS10"), m_roots));
  // With no sysfs entry at all, a ttyS name has no UART.
  EXPECT_FALSE(UartPresent(Dev("ttyS7"), m_roots));  // the kernel knows nothing of it
  // Names other than ttyS are taken to be present without a sysfs type.
  EXPECT_TRUE(UartPresent(Dev("ttyUSB0"), m_roots));
}

}  // namespace
}  // namespace corvane
