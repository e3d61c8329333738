// The commands without a converter print the same text on Windows as on
// Linux: each case of offlinecases.h runs in process, as the Linux build
// runs it, and as corvane-cli.exe under Wine, in a folder holding the same
// files. Windows' output ends its lines in CRLF and is otherwise the same,
// standard error and exit status included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "cli.h"
#include "offlinecases.h"
#include "tempdir.h"
#include "wineprogram.h"

namespace corvane {
namespace test {

// The case's name in test listings rather than its bytes.
void PrintTo(const OfflineCase& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace test
namespace {

using test::OfflineCase;

class OfflineCommandTest : public testing::TestWithParam<OfflineCase> {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_FALSE(test::WinePrefixPath(&why).empty()) << why;
    ASSERT_TRUE(std::filesystem::exists(CORVANE_CLI_EXE)) << CORVANE_CLI_EXE << " is missing";
    for (const test::OfflineFile& file : test::OfflineFiles()) {
      if (file.folder) {
        std::filesystem::create_directory(m_dir / file.name);
      } else {
        m_dir.Write(file.name, file.contents);
      }
    }
  }

  // The Linux build, in process, in the folder with the files.
  void RunLinux(const OfflineCase& c, int& code, std::string& out, std::string& err) {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(m_dir.Path());
    std::ostringstream outStream, errStream;
    std::istringstream in(c.input);
    code = RunCli(c.args, {outStream, errStream, in});
    std::filesystem::current_path(here);
    out = outStream.str();
    err = errStream.str();
  }

  test::TempDir m_dir;
};

TEST_P(OfflineCommandTest, PrintsWhatTheLinuxBuildPrints) {
  const OfflineCase& c = GetParam();
  int code = -1;
  std::string out, err;
  RunLinux(c, code, out, err);

  std::vector<std::string> argv{CORVANE_CLI_EXE};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const test::WineRun r = test::RunUnderWine(argv, c.input, m_dir.Path());
  EXPECT_EQ(r.status, code) << r.err;
  EXPECT_EQ(test::WithoutCarriageReturns(r.out), out);
  EXPECT_EQ(test::WithoutCarriageReturns(r.err), err);
  EXPECT_TRUE(test::AllLinesEndInCrLf(r.out)) << r.out;
  EXPECT_TRUE(test::AllLinesEndInCrLf(r.err)) << r.err;
  // Nothing here is empty by accident: every case prints something.
  EXPECT_FALSE(out.empty() && err.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, OfflineCommandTest, testing::ValuesIn(test::OfflineCases()),
                         [](const testing::TestParamInfo<OfflineCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace corvane
