// Reading a configuration file: only text of a sensible size from a
// regular file, never a directory, FIFO, device or socket, and never a
// wait for a writer.
#include "configfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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
      {"/dev/zero", "is a character device, not a regular file"},
      {"/dev/null", "is a character device, not a regular file"},
      {dir.Link("zero.ini", "/dev/zero"), "is a character device, not a regular file"},
      {dir.Write("limit.ini", limit), ""},
      {dir.Link("link.ini", "limit.ini"), ""},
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

// A FIFO, or a socket, in a file's place is refused at once: with no
// writer, opening or reading it would wait for one for good.
TEST(ConfigFile, SpecialFilesAreRefusedWithoutWaiting) {
  test::TempDir dir;
  const std::string fifo = dir / "fifo.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ConfigFileBytes bytes = ReadConfigFile(fifo);
  ASSERT_TRUE(bytes.error);
  EXPECT_EQ(bytes.error->kind, ConfigIssueKind::SpecialFile);
  EXPECT_EQ(DescribeConfigIssue("fifo.ini", *bytes.error),
            "fifo.ini: is a FIFO, not a regular file; expected a configuration file");
  ASSERT_NE(bytes.error->Part(IssuePart::FileType), nullptr);
  EXPECT_EQ(bytes.error->Part(IssuePart::FileType)->text, "FIFO");

  // With a writer that has sent a configuration, it is still no file.
  const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::write(writer, "[CORVANE]\nTranSpace=3\n", 22), 22);
  EXPECT_EQ(ErrorOf(ReadConfigFile(fifo)), "is a FIFO, not a regular file");
  EXPECT_EQ(ErrorOf(ReadConfigFile(dir.Link("to-fifo.ini", fifo))),
            "is a FIFO, not a regular file");
  ::close(writer);

  const std::string socketPath = dir / "socket.ini";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(ErrorOf(ReadConfigFile(socketPath)), "is a socket, not a regular file");
  ::close(listener);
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
