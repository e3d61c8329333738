// The window's last file folder: its own section of the settings file,
// beside the profile and the port map, which it never touches.
#include "lastfolderstore.h"

#include <gtest/gtest.h>

#include "configfields.h"
#include "portmap.h"
#include "profilestore.h"
#include "settingsfiletest.h"

namespace corvane {
namespace {

class LastFolderStoreTest : public SettingsFileTest {
 protected:
  LastFolderStore Store() const { return LastFolderStore(m_path); }
};

TEST_F(LastFolderStoreTest, NothingStoredGivesNoFolderAndCreatesNothing) {
  EXPECT_EQ(Store().Load(), QString());
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(m_path).absolutePath()));
  PlantFile("[CORVANE]\nTranSpace=3\n");
  EXPECT_EQ(Store().Load(), QString());
}

TEST_F(LastFolderStoreTest, FoldersComeBackAsStored) {
  for (const QString& folder :
       {QStringLiteral("/home/tech/sites"), QStringLiteral("/home/tech/Line 3; hall, east"),
        QStringLiteral("/home/tech/现场配置"), QStringLiteral("/@start/with \"quotes\"\\x"),
        QStringLiteral(" /blanks at both ends ")}) {
    ASSERT_TRUE(Store().Save(folder)) << folder.toStdString();
    EXPECT_EQ(Store().Load(), folder);
  }
  EXPECT_EQ(SectionBlock(ReadFile(), "Files").count("LastFolder="), 1);
}

// The profile keeps its 27 keys in [CORVANE]; the port map and hand-made
// lines stay as they were.
TEST_F(LastFolderStoreTest, LeavesTheProfileAndThePortMapAlone) {
  ConverterConfig config = ProfileDefaults();
  config.TranSpace = 7;
  ASSERT_TRUE(ProfileStore(m_path).SaveProfile(config));
  ASSERT_TRUE(PortMap(m_path).Set(2, "/dev/ttyUSB0"));
  // (the blank line before a section that follows is not the section's)
  const QByteArray profile = SectionBlock(ReadFile(), "CORVANE").trimmed();
  const QByteArray ports = SectionBlock(ReadFile(), "Ports").trimmed();

  ASSERT_TRUE(Store().Save(QStringLiteral("/srv/sites")));
  ASSERT_TRUE(ProfileStore(m_path).SaveProfile(config));  // the next Write
  ASSERT_TRUE(Store().Save(QStringLiteral("/srv/other")));

  const QByteArray after = ReadFile();
  EXPECT_EQ(SectionBlock(after, "CORVANE").trimmed(), profile);
  EXPECT_EQ(profile.count('\n'), kStoredFieldCount);
  EXPECT_EQ(SectionBlock(after, "Ports").trimmed(), ports);
  EXPECT_EQ(Store().Load(), QStringLiteral("/srv/other"));
  ConverterConfig loaded;
  ProfileStore(m_path).LoadProfile(loaded);
  EXPECT_EQ(loaded.TranSpace, 7);
  EXPECT_EQ(PortMap(m_path).Lookup(2), "/dev/ttyUSB0");
}

}  // namespace
}  // namespace corvane
