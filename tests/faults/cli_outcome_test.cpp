// corvane-cli against each fault of the simulator: after the first line the
// tool has always printed, the line that says which case the exchange met
// on which port, in the same words as the window's English build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "cli.h"
#include "outcomefaults.h"
#include "simprocess.h"

namespace corvane::test {
namespace {

// A patch written over the factory values: the write exchange alone meets
// the fault.
constexpr const char* kRecordToWrite = "[CORVANE]\nTranSpace=5\n";

class CliOutcomeTest : public testing::TestWithParam<OutcomeFault> {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 8; ++n) unsetenv(("CORVANE_COM" + std::to_string(n)).c_str());
  }
};

TEST_P(CliOutcomeTest, SaysTheCaseOnTheLineAfterTheResult) {
  const OutcomeFault& f = GetParam();
  SimProcess sim;
  ASSERT_TRUE(sim.Start(f.simArgs)) << sim.Error();
  std::vector<std::string> args{f.write ? "write" : "read"};
  if (f.write) args.insert(args.end(), {"-", "--base", "factory"});
  args.insert(args.end(), {"--port", sim.PtyPath()});
  std::ostringstream out, err;
  std::istringstream in(f.write ? kRecordToWrite : "");

  const int code = RunCli(args, {out, err, in});

  const bool failed = std::string(f.firstLine) == "Communication Error!";
  EXPECT_EQ(code, failed ? kExitCommunication : kExitOk) << err.str();
  // The CLI prints no words for a success; the line follows the failure's.
  const std::string expected =
      (failed ? std::string(f.firstLine) + "\n" : std::string()) + sim.PtyPath() + f.line;
  EXPECT_EQ(err.str().substr(0, expected.size()), expected) << err.str();
  EXPECT_EQ(err.str().back(), '\n');
  // Where the bytes would tell more, how to see them.
  const bool bytesTell = std::string(f.name) != "late_reply" && std::string(f.name) != "late_ack" &&
                         std::string(f.name) != "vanish_mid_reply";
  EXPECT_EQ(err.str().find("--trace shows every byte sent and received.") != std::string::npos,
            bytesTell)
      << err.str();
}

INSTANTIATE_TEST_SUITE_P(Simulator, CliOutcomeTest, testing::ValuesIn(OutcomeFaults()),
                         [](const testing::TestParamInfo<OutcomeFault>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace corvane::test
