// The README's quick starts, run as a newcomer would type them: each
// command of the section's shell block in turn, in a fresh folder with a
// fresh home, the simulator started where the block starts it and its
// device put where the block shows the example device.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "childprocess.h"
#include "docblocks.h"
#include "simprocess.h"
#include "tempdir.h"

namespace corvane::test {
namespace {

// The device the README's comments show the simulator printing.
constexpr char kExampleDevice[] = "/dev/pts/3";

// The README's paths are relative to the source folder with the build in
// build/; the test's build may be elsewhere.
std::string InBuild(const std::string& command) {
  static const std::regex buildPath(R"((^|\s)build/)");
  return std::regex_replace(command, buildPath, "$1" CORVANE_BINARY_DIR "/");
}

struct QuickStart {
  const char* heading;
  const char* lastSaid;   // what the block's last command prints, or nullptr
  const char* fileMade;   // a file the block leaves in its folder, or nullptr
  const char* fileHolds;  // and what that file holds
};

void PrintTo(const QuickStart& start, std::ostream* out) {
  *out << start.heading;
}

class QuickStartTest : public ::testing::TestWithParam<QuickStart> {};

TEST_P(QuickStartTest, RunsAsWrittenAgainstTheSimulator) {
  const std::string readme = ReadFile(CORVANE_SOURCE_DIR "/README.md");
  const std::vector<std::string> block = ShellBlockAfter(readme, GetParam().heading);
  ASSERT_FALSE(block.empty()) << "no ```sh block under " << GetParam().heading;

  TempDir folder;
  const std::vector<std::string> env = EnvironmentWith({
      "HOME=" + folder.Path(),
      "XDG_CONFIG_HOME=" + folder.Path() + "/.config",
      // The window on no display, ending once its first frame is drawn.
      "QT_QPA_PLATFORM=offscreen",
      "CORVANE_EXIT_AFTER_SHOW=1",
  });

  SimProcess sim;
  int commandsRun = 0;
  std::string lastOutput;
  for (const std::string& line : block) {
    std::string command = WithoutComment(line);
    if (command.empty()) continue;
    if (command.back() == '&') {
      // Only the simulator is started in the background, and its comment
      // names the example device the later lines use.
      std::vector<std::string> words = Words(command.substr(0, command.size() - 1));
      ASSERT_FALSE(words.empty());
      ASSERT_TRUE(words.front().ends_with("/torvik-sim")) << line;
      ASSERT_NE(line.find(kExampleDevice), std::string::npos) << line;
      ASSERT_FALSE(sim.IsRunning()) << "a second simulator: " << line;
      ASSERT_TRUE(sim.Start({words.begin() + 1, words.end()})) << sim.Error();
      continue;
    }
    ASSERT_TRUE(sim.IsRunning()) << "a command before the simulator: " << line;
    const std::string asRun = InBuild(Replaced(command, kExampleDevice, sim.PtyPath()));
    const ChildRun run =
        RunChild({"/bin/sh", "-c", "cd '" + folder.Path() + "' && { " + asRun + "; } 2>&1"}, env,
                 std::chrono::seconds(30));
    EXPECT_EQ(run.status, 0) << asRun << "\n" << run.out;
    lastOutput = run.out;
    ++commandsRun;
  }
  EXPECT_GE(commandsRun, 1);
  if (GetParam().lastSaid != nullptr) {
    EXPECT_NE(lastOutput.find(GetParam().lastSaid), std::string::npos) << lastOutput;
  }
  if (GetParam().fileMade != nullptr) {
    EXPECT_NE(ReadFile(folder / GetParam().fileMade).find(GetParam().fileHolds), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Readme, QuickStartTest,
                         ::testing::Values(
                             // The window comes up on the simulated COM1 and draws its first frame.
                             QuickStart{"## Quick start: the window", "shown", nullptr, nullptr},
                             // The converter's values are read into a file and written back.
                             QuickStart{"## Quick start: the command line", nullptr, "my.ini",
                                        "[CORVANE]"}),
                         [](const ::testing::TestParamInfo<QuickStart>& info) {
                           return std::string(info.index == 0 ? "Window" : "CommandLine");
                         });

}  // namespace
}  // namespace corvane::test
