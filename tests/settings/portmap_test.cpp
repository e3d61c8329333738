/*
 * Exercises PortMap, which keeps a device path for each of COM1 to COM8 in the [Ports] section of
 * the file that also holds the profile. The SettingsFileTest fixture supplies m_path, m_dir and
 * helpers that plant, read and list the file. Map() builds a new PortMap over m_path on each call,
 * so a value one instance writes has to be read back from the file. The tests cover the number
 * range, paths with odd characters, hand-written entries, waiting on another writer's lock, and
 * writes that leave the profile section byte for byte as it was.
 */
#include "portmap.h"

#include <gtest/gtest.h>

#include <QLockFile>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "profilestore.h"
#include "settingsfiletest.h"

namespace corvane {
namespace {

using Entries = std::map<int, std::string>;

class PortMapTest : public SettingsFileTest {
 protected:
  PortMap Map() const { return PortMap(m_path); }
};

TEST_F(PortMapTest, NoFileMapsNothingAndCreatesNothing) {
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(Map().Lookup(n), std::nullopt) << n;
  EXPECT_TRUE(Map().Entries().empty());
  // Clearing on a missing file succeeds and writes nothing; the check below finds not even the
  // folder.
  EXPECT_TRUE(Map().Clear(2));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(m_path).absolutePath()));
}

TEST_F(PortMapTest, SetReplacesAndClearRemoves) {
  const PortMap map = Map();
  ASSERT_TRUE(map.Set(1, "/dev/ttyUSB0"));
  ASSERT_TRUE(map.Set(8, "/dev/ttyACM1"));
  ASSERT_TRUE(map.Set(3, "/dev/ttyS4"));
  // Entries come back ordered by COM number, not in the order they were set.
  EXPECT_EQ(map.Entries(), (Entries{{1, "/dev/ttyUSB0"}, {3, "/dev/ttyS4"}, {8, "/dev/ttyACM1"}}));

  ASSERT_TRUE(map.Set(1, "/dev/ttyUSB1"));
  EXPECT_EQ(map.Lookup(1), "/dev/ttyUSB1");
  // Replacing an entry rewrites its one line instead of adding a second COM1.
  EXPECT_EQ(ReadFile().count("COM1="), 1);

  ASSERT_TRUE(map.Clear(3));
  // Clearing a valid number that has no entry still reports success.
  ASSERT_TRUE(map.Clear(5));
  EXPECT_EQ(map.Lookup(3), std::nullopt);
  EXPECT_EQ(map.Entries(), (Entries{{1, "/dev/ttyUSB1"}, {8, "/dev/ttyACM1"}}));
  // The whole file is compared, so a removed entry can leave no blank or stale line behind.
  EXPECT_EQ(ReadFile(), QByteArray("[Ports]\nCOM1=/dev/ttyUSB1\nCOM8=/dev/ttyACM1\n"));
}

TEST_F(PortMapTest, OnlyCom1ToCom8) {
  ASSERT_TRUE(Map().Set(1, "/dev/ttyUSB0"));
  const QByteArray before = ReadFile();
  // 0 and 9 lie just outside COM1 to COM8; each call fails and the file stays byte for byte the
  // same.
  for (int n : {0, 9, -1, 10, 100}) {
    EXPECT_FALSE(Map().Set(n, "/dev/ttyUSB9")) << n;
    EXPECT_FALSE(Map().Clear(n)) << n;
    EXPECT_EQ(Map().Lookup(n), std::nullopt) << n;
  }
  EXPECT_EQ(ReadFile(), before);
}

TEST_F(PortMapTest, DevicePathsComeBackAsSet) {
  // Commas, semicolons, blanks at the ends, non-ASCII text and a leading @ all mean something to
  // the INI reader, so Set has to encode them for Lookup to return them unchanged.
  const std::string paths[] = {
      "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1,B2-if00-port0",
      "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2:1.0-port0",
      " /dev/with blanks ",
      "/dev/tty;x",
      "/dev/串口",
      "@/dev/ttyS0",
  };
  for (const std::string& path : paths) {
    ASSERT_TRUE(Map().Set(2, path)) << path;
    EXPECT_EQ(Map().Lookup(2), path);
  }
}

TEST_F(PortMapTest, ReadsHandWrittenEntries) {
  PlantFile(
      "[Ports]\n"
      "COM2 = /dev/ttyACM0 \n"
      "COM3=\n"
      "COM4=\"/dev/ttyS3\"\n"
      "COM9=/dev/ttyS8\n"
      "com5=/dev/lower\n"
      "\n"
      "[Other]\n"
      "COM6=/dev/elsewhere\n");
  // Blanks and quotes around a value are read away; an empty value, COM9, a lowercase key and an
  // entry in another section give no entry.
  EXPECT_EQ(Map().Entries(), (Entries{{2, "/dev/ttyACM0"}, {4, "/dev/ttyS3"}}));
  EXPECT_EQ(Map().Lookup(3), std::nullopt);  // empty counts as unmapped
}

TEST_F(PortMapTest, AByteOrderMarkHidesNothing) {
  PlantFile("\xEF\xBB\xBF[Ports]\nCOM2=/dev/ttyACM0\n");
  EXPECT_EQ(Map().Entries(), (Entries{{2, "/dev/ttyACM0"}}));
  ASSERT_TRUE(Map().Set(3, "/dev/ttyUSB1"));
  // The mark stays in front of the header, and the new COM3 line goes after the existing entry.
  EXPECT_EQ(ReadFile(), QByteArray("\xEF\xBB\xBF[Ports]\nCOM2=/dev/ttyACM0\nCOM3=/dev/ttyUSB1\n"));
}

// Another program in the middle of its own rewrite holds the lock beside
// the file: this one waits for its turn, then reads what that one wrote.
TEST_F(PortMapTest, ARewriteWaitsForTheOneUnderWay) {
  ASSERT_TRUE(Map().Set(1, "/dev/ttyS0"));
  // The lock file is the settings path plus ".lock"; holding it here makes Set wait until the
  // thread releases it.
  QLockFile other(m_path + QStringLiteral(".lock"));
  ASSERT_TRUE(other.tryLock(0));
  std::thread rewriting([&] {
    // The thread writes COM2 before it unlocks, so a Set that read the file before taking the lock
    // would lose COM2.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    PlantFile("[Ports]\nCOM1=/dev/ttyS0\nCOM2=/dev/ttyUSB0\n");
    other.unlock();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(Map().Set(3, "/dev/ttyACM0"));
  // The bound is below the 400 ms sleep to allow for timer slack while still showing that Set
  // waited.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  rewriting.join();
  EXPECT_EQ(Map().Entries(),
            (Entries{{1, "/dev/ttyS0"}, {2, "/dev/ttyUSB0"}, {3, "/dev/ttyACM0"}}));
  EXPECT_EQ(DirectoryEntries(), QStringList{QStringLiteral("CORVANE.conf")}) << "no lock left";
}

// CSerialComm asks at every open; an entry changed in between counts.
TEST_F(PortMapTest, LookupFollowsTheFile) {
  const PortMapLookup lookup = MakePortMapLookup(Map());
  ASSERT_TRUE(lookup);
  EXPECT_EQ(lookup(4), std::nullopt);
  // Every device path has the same length, so each rewrite only changes the content; every lookup
  // must still see the latest value.
  for (int i = 0; i < 200; ++i) {
    const std::string device = "/dev/ttyUSB" + std::to_string(i % 10);
    ASSERT_TRUE(Map().Set(4, device));
    ASSERT_EQ(lookup(4), device) << "set " << i;
  }
  ASSERT_TRUE(Map().Clear(4));
  EXPECT_EQ(lookup(4), std::nullopt);
  // Out-of-range numbers give nothing through the lookup either.
  EXPECT_EQ(lookup(0), std::nullopt);
}

// The map and the profile share a file and never disturb each other.
TEST_F(PortMapTest, MapWritesLeaveTheProfileAsItWas) {
  ConverterConfig c;
  // A comma and an empty text are values the INI dialect treats specially; they must survive the
  // map's rewrites.
  c.CanBTR0 = "a,b";
  c.CanID = "";
  c.ConfigPort = 3;
  ASSERT_TRUE(ProfileStore(m_path).SaveProfile(c));
  const QByteArray profile = SectionBlock(ReadFile(), "CORVANE");
  ASSERT_FALSE(profile.isEmpty());

  ASSERT_TRUE(Map().Set(2, "/dev/ttyUSB0"));
  ASSERT_TRUE(Map().Set(1, "/dev/ttyUSB1"));
  ASSERT_TRUE(Map().Clear(2));
  ASSERT_TRUE(Map().Set(7, "/dev/ttyACM0"));
  const QByteArray after = ReadFile();
  // Byte for byte, plus the blank line that sets [Ports] apart.
  EXPECT_EQ(SectionBlock(after, "CORVANE"), profile + '\n') << after.data();

  ConverterConfig loaded;
  ProfileStore(m_path).LoadProfile(loaded);
  EXPECT_EQ(loaded, c);
}

TEST_F(PortMapTest, ProfileSavesLeaveTheMapAsItWas) {
  ASSERT_TRUE(Map().Set(1, "/dev/ttyUSB0"));
  ASSERT_TRUE(Map().Set(5, "/dev/with,comma"));
  const QByteArray ports = SectionBlock(ReadFile(), "Ports");

  ConverterConfig c;
  ASSERT_TRUE(ProfileStore(m_path).SaveProfile(c));
  c.CanBTR1 = "";
  c.TranMode = 2;
  ASSERT_TRUE(ProfileStore(m_path).SaveProfile(c));
  const QByteArray after = ReadFile();
  // [Ports] was written first, so it stays at the start of the file and the profile follows it.
  EXPECT_TRUE(after.startsWith(ports)) << after.data();
  EXPECT_EQ(Map().Entries(), (Entries{{1, "/dev/ttyUSB0"}, {5, "/dev/with,comma"}}));
}

TEST_F(PortMapTest, FailedSetLeavesTheFile) {
  // An ordinary file sits where the settings folder should be, so making the folder must fail.
  const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
  {
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const PortMap blocked(blocker + QStringLiteral("/CORVANE.conf"));
  std::string why;
  EXPECT_FALSE(blocked.Set(1, "/dev/ttyUSB0", &why));
  // The reason ends with the system's message for the failed folder creation.
  EXPECT_EQ(why, "cannot make the folder " + blocker.toStdString() + ": Not a directory");
  EXPECT_FALSE(blocked.Set(9, "/dev/ttyUSB0", &why));
  EXPECT_EQ(why, "the port map holds COM1 to COM8 only");
  EXPECT_EQ(blocked.Lookup(1), std::nullopt);
  // The blocking file is still empty: the failed calls wrote nothing.
  EXPECT_EQ(QFileInfo(blocker).size(), 0);
}

}  // namespace
}  // namespace corvane
