// What stat() and access() tell of a device path, and the mode as a
// listing spells it.
#include "deviceaccess.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "madeupmachine.h"

namespace corvane {
namespace {

using DeviceAccessTest = test::MadeUpMachineTest;

TEST_F(DeviceAccessTest, InspectTellsMissingFilesAndDevicesApart) {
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

TEST(FormatMode, SpellsTypeAndPermissions) {
  EXPECT_EQ(FormatMode(S_IFCHR | 0660), "crw-rw----");
  EXPECT_EQ(FormatMode(S_IFCHR | 0600), "crw-------");
  EXPECT_EQ(FormatMode(S_IFREG | 0755), "-rwxr-xr-x");
  EXPECT_EQ(FormatMode(S_IFDIR | 0777), "drwxrwxrwx");
}

TEST(UserName, NamesTheUserOrGivesTheNumber) {
  EXPECT_EQ(UserName(0), "root");
  // No account has the highest number short of (uid_t)-1.
  EXPECT_EQ(UserName(4294967294u), "4294967294");
}

}  // namespace
}  // namespace corvane
