// docs/first-steps.md as a technician follows it: every command of its
// shell blocks in page order, in one fresh folder with a fresh home, the
// programs found on PATH as installed, and a simulated TORVIK-A standing in
// for the USB adapter, its pseudo-terminal put where the page names the
// adapter's device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "childprocess.h"
#include "docblocks.h"
#include "simprocess.h"
#include "tempdir.h"

namespace corvane::test {
namespace {

// The device the page names the adapter by.
constexpr char kAdapterDevice[] = "/dev/ttyUSB0";

TEST(FirstStepsTest, TheReadmeQuickStartLeadsToThePage) {
  const std::string readme = ReadFile(CORVANE_SOURCE_DIR "/README.md");
  const std::size_t quickStart = readme.find("## Quick start");
  ASSERT_NE(quickStart, std::string::npos);
  EXPECT_NE(readme.find("(docs/first-steps.md)", quickStart), std::string::npos);
}

TEST(FirstStepsTest, RunsAsWrittenFromTheAdapterToTheTraceOfARead) {
  const std::string page = ReadFile(CORVANE_SOURCE_DIR "/docs/first-steps.md");
  const std::vector<std::string> lines = AllShellLines(page);
  ASSERT_FALSE(lines.empty());
  // The page leads up to a Read with its trace, and contains the section a
  // failed Read sends the reader to.
  ASSERT_NE(page.find("\n## When Read fails\n"), std::string::npos);

  SimProcess adapter;
  ASSERT_TRUE(adapter.Start({"--model", "A"})) << adapter.Error();
  TempDir folder;
  const char* path = std::getenv("PATH");
  const std::vector<std::string> env = EnvironmentWith({
      "HOME=" + folder.Path(),
      "XDG_CONFIG_HOME=" + folder.Path() + "/.config",
      // Installed, the programs are on PATH.
      std::string("PATH=" CORVANE_BINARY_DIR "/tools/corvane-cli:" CORVANE_BINARY_DIR "/src/ui:") +
          (path ? path : "/usr/bin:/bin"),
      // The window on no display, ending once its first frame is drawn.
      "QT_QPA_PLATFORM=offscreen",
      "CORVANE_EXIT_AFTER_SHOW=1",
  });

  std::vector<std::string> ran;
  std::string lastOutput;
  for (const std::string& line : lines) {
    const std::string command = WithoutComment(line);
    if (command.empty()) continue;
    const std::string asRun = Replaced(command, kAdapterDevice, adapter.PtyPath());
    const ChildRun run =
        RunChild({"/bin/sh", "-c", "cd '" + folder.Path() + "' && { " + asRun + "; } 2>&1"}, env,
                 std::chrono::seconds(30));
    EXPECT_EQ(run.status, 0) << asRun << "\n" << run.out;
    ran.push_back(Words(command).front());
    lastOutput = run.out;
  }
  // In the technician's order: the devices, the groups, the map, the
  // window, and last a Read whose trace shows the request and the reply.
  EXPECT_EQ(ran, (std::vector<std::string>{"corvane-cli", "id", "corvane-cli", "corvane-cli",
                                           "corvane", "corvane-cli"}));
  EXPECT_NE(lastOutput.find("> F7 F8 03 01 AA A7"), std::string::npos) << lastOutput;
  EXPECT_NE(lastOutput.find("< F7 F8 03 1C "), std::string::npos) << lastOutput;
  EXPECT_NE(ReadFile(folder / "converter.ini").find("[CORVANE]"), std::string::npos);
}

}  // namespace
}  // namespace corvane::test
