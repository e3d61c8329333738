// Reading a configuration file: only text of a sensible size, never a
// directory, and a device or pipe that never ends is cut off.
#include "configfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "tempdir.h"

namespace corvane {
namespace {

std::string ErrorOf(const ConfigFileBytes& bytes) {
  return bytes.error ? bytes.error->message : std::string();
}

TEST(ConfigFile, RefusesWhatIsNoConfigurationFile) {
  test::TempDir dir;
  const std::string limit(kConfigFileLimit, ';');
  struct Case {
    std::string path;
    std::string error;  // part of the refusal; empty when read
  };
  const std::vector<Case> cases = {
      {dir.Path(), "is a directory"},
      {dir / "missing.ini", "cannot be opened: No such file or directory"},
      {dir.Write("large.ini", limit + ";"), "is larger than 1 MiB"},
      {"/dev/zero", "is larger than 1 MiB"},
      {dir.Write("limit.ini", limit), ""},
      {"/dev/null", ""},
  };
  for (const Case& c : cases) {
    const ConfigFileBytes bytes = ReadConfigFile(c.path);
    if (c.error.empty()) {
      EXPECT_FALSE(bytes.error) << c.path << ": " << ErrorOf(bytes);
    } else {
      EXPECT_NE(ErrorOf(bytes).find(c.error), std::string::npos)
          << c.path << ": " << ErrorOf(bytes);
      EXPECT_EQ(bytes.text, "") << c.path;
    }
  }
  EXPECT_EQ(ReadConfigFile(dir / "limit.ini").text.size(), kConfigFileLimit);
}

TEST(ConfigFile, StandardInputHasTheSameLimit) {
  std::istringstream large(std::string(kConfigFileLimit + 1, '#'));
  EXPECT_EQ(ErrorOf(ReadConfigStream(large)), "is larger than 1 MiB");
  std::istringstream small("[CORVANE]\nTranSpace=3\n");
  const ConfigFileBytes bytes = ReadConfigStream(small);
  EXPECT_FALSE(bytes.error);
  EXPECT_EQ(bytes.text, "[CORVANE]\nTranSpace=3\n");
}

TEST(ConfigFile, LoadsOverTheFactoryValues) {
  test::TempDir dir;
  const ConfigText loaded =
      LoadConfigFile(dir.Write("patch.ini", "[CORVANE]\nCanFrameType=1\nCanID=1FFFFFFF\n"),
                     FactoryConfig(Build::English));
  ASSERT_TRUE(loaded.Accepted());
  ConverterConfig expected = FactoryConfig(Build::English);
  expected.CanFrameType = 1;
  expected.CanID = "1F FF FF FF";
  EXPECT_EQ(loaded.config, expected);

  // a file that cannot be read is the one error, and the record the base
  const ConfigText directory = LoadConfigFile(dir.Path(), expected);
  ASSERT_EQ(directory.errors.size(), 1u);
  EXPECT_EQ(directory.errors[0].line, 0);
  EXPECT_EQ(directory.errors[0].message, "is a directory");
  EXPECT_FALSE(directory.readable);
  EXPECT_EQ(directory.config, expected);
}

}  // namespace
}  // namespace corvane
