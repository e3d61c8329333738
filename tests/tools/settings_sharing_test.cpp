// The window saving its profile while corvane-cli changes the port map in
// the same settings file: two programs, each rewriting the whole file for
// its own section. Neither may lose the other's update.
#include <gtest/gtest.h>

#include <QString>
#include <atomic>
#include <thread>

#include "childprocess.h"
#include "clitesting.h"
#include "portmap.h"
#include "profilestore.h"

namespace corvane {
namespace {

TEST(SettingsSharing, ProfileSavesAndPortMapChangesKeepEachOther) {
  test::TempDir home;
  const std::string settings = home / "CORVANE/CORVANE.conf";
  const ProfileStore profile(QString::fromStdString(settings));
  constexpr int kRounds = 5;
  auto device = [](int round, int com) {
    return "/dev/ttyR" + std::to_string(round) + "P" + std::to_string(com);
  };

  // The window's side: save after save, each followed by a load that must
  // find it. Only this side writes TranSpace, so a load that finds an older
  // value saw the map's rewrite throw the save away.
  std::atomic<bool> mapping{true};
  int saves = 0;
  int lostSaves = 0;
  int failedSaves = 0;
  std::thread window([&] {
    ConverterConfig config;
    while (mapping) {
      config.TranSpace = ++saves;
      if (!profile.SaveProfile(config)) {
        ++failedSaves;
        continue;
      }
      ConverterConfig loaded;
      profile.LoadProfile(loaded);
      if (loaded.TranSpace != config.TranSpace) ++lostSaves;
      // A save follows an exchange with the converter; saving without a
      // pause would only measure how long a waiting rewrite may starve.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });

  // corvane-cli's side, as the program.
  for (int round = 1; round <= kRounds; ++round) {
    for (int com = 1; com <= 8; ++com) {
      const test::ChildRun run =
          test::RunChild({CORVANE_CLI_PATH, "map", "COM" + std::to_string(com), device(round, com)},
                         {"XDG_CONFIG_HOME=" + home.Path()}, std::chrono::seconds(30));
      EXPECT_EQ(run.status, kExitOk) << run.out;
    }
  }
  mapping = false;
  window.join();

  EXPECT_GT(saves, 0);
  EXPECT_EQ(lostSaves, 0) << "of " << saves << " saves";
  EXPECT_EQ(failedSaves, 0);
  std::map<int, std::string> expected;
  for (int com = 1; com <= 8; ++com) expected[com] = device(kRounds, com);
  EXPECT_EQ(PortMap(QString::fromStdString(settings)).Entries(), expected)
      << "a profile save threw a map change away";
  ConverterConfig last;
  profile.LoadProfile(last);
  EXPECT_EQ(last.TranSpace, saves);
}

}  // namespace
}  // namespace corvane
