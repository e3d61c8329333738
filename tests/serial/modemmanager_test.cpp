// Whether the running ModemManager may probe a device, on a made-up
// machine: its process in /proc, the adapter's USB numbers in sysfs and
// udev's record of the device.
#include "modemmanager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

#include "madeupmachine.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class ModemManagerTest : public test::MadeUpMachineTest {
 protected:
  void SetUp() override {
    MadeUpMachineTest::SetUp();
    m_roots.udevDataDir = m_dir / "udev";
    // The adapter's USB device above its tty in sysfs, as the kernel shows it.
    const std::string usbDevice = m_dir / "devices/usb1/1-1";
    m_dir.Write("devices/usb1/1-1/idVendor", "0403\n");
    m_dir.Write("devices/usb1/1-1/idProduct", "6001\n");
    fs::create_directories(usbDevice + "/1-1:1.0/ttyUSB0");
    m_dir.Link("sys/ttyUSB0/device", usbDevice + "/1-1:1.0/ttyUSB0");
  }

  // Marks the device for ModemManager to leave alone, as udev records it.
  void IgnoredByUdev(const test::PseudoTerminal& pty) {
    struct stat info {};
    ASSERT_EQ(::stat(pty.SlavePath().c_str(), &info), 0);
    m_dir.Write(
        "udev/c" + std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev)),
        "S:serial/by-id/usb-Modem\nE:ID_MM_DEVICE_IGNORE=1\nE:ID_VENDOR=Modem\n");
  }
};

TEST_F(ModemManagerTest, FoundByItsProcessName) {
  m_dir.Write("proc/1/comm", "systemd\n");
  EXPECT_EQ(FindModemManager(m_roots), std::nullopt);
  EXPECT_EQ(FindModemManagerProbe(Dev("ttyUSB0"), m_roots), std::nullopt)
      << "nobody probes while it does not run";
  m_dir.Write("proc/812/comm", "ModemManager\n");
  EXPECT_EQ(FindModemManager(m_roots), 812);
  const auto probe = FindModemManagerProbe(Dev("ttyUSB0"), m_roots);
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->pid, 812);
}

TEST_F(ModemManagerTest, ProbesUsbAdaptersAndModemsThatUdevLeavesToIt) {
  const auto adapter = ModemManagerMayProbe(Dev("ttyUSB0"), 812, m_roots);
  ASSERT_TRUE(adapter);
  EXPECT_EQ(adapter->pid, 812);
  EXPECT_EQ(adapter->device, Dev("ttyUSB0"));
  EXPECT_EQ(adapter->ttyName, "ttyUSB0");
  EXPECT_EQ(adapter->usbVendor, "0403");
  EXPECT_EQ(adapter->usbProduct, "6001");

  const auto modem = ModemManagerMayProbe(Dev("ttyACM0"), 812, m_roots);
  ASSERT_TRUE(modem);
  EXPECT_EQ(modem->ttyName, "ttyACM0");
  EXPECT_EQ(modem->usbVendor, "") << "sysfs tells nothing of it";

  IgnoredByUdev(m_acm0);
  EXPECT_EQ(ModemManagerMayProbe(Dev("ttyACM0"), 812, m_roots), std::nullopt);
  EXPECT_EQ(ModemManagerMayProbe(Dev("ttyS0"), 812, m_roots), std::nullopt) << "no USB device";
  EXPECT_EQ(ModemManagerMayProbe(Dev("ttyUSB1"), 812, m_roots), std::nullopt) << "unplugged";
}

TEST(ModemManagerIgnoreRule, NamesTheAdapter) {
  EXPECT_EQ(ModemManagerIgnoreRule({812, "/dev/ttyUSB0", "ttyUSB0", "0403", "6001"}),
            "ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", "
            "ENV{ID_MM_DEVICE_IGNORE}=\"1\"");
  EXPECT_EQ(ModemManagerIgnoreRule({812, "/dev/serial/by-id/x", "ttyACM1", "", ""}),
            "KERNEL==\"ttyACM1\", ENV{ID_MM_DEVICE_IGNORE}=\"1\"");
}

}  // namespace
}  // namespace corvane
