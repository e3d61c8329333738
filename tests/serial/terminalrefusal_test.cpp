// Terminals that are never a converter's port: by their device numbers, and
// the program's own controlling terminal as /proc/PID/stat names it.
#include "terminalrefusal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "pseudoterminal.h"

namespace corvane {
namespace {

// The name only labels the test through the generator lambda; the text is one /proc/PID/stat line
// whose seventh field, tty_nr, holds the device.
struct StatCase {
  const char* name;
  const char* text;
  unsigned int major;  // 0 and 0: no controlling terminal
  unsigned int minor;
};

class ControllingTerminalTest : public testing::TestWithParam<StatCase> {};

// The middle cases pass only if fields are counted after the last closing parenthesis, since the
// command name may hold blanks. 34819 is 0x8803: major 136 in bits 8 to 15, minor 3 below them.
TEST_P(ControllingTerminalTest, IsReadFromTheSeventhField) {
  const StatCase& c = GetParam();
  const dev_t device = ControllingTerminalOf(c.text);
  EXPECT_EQ(major(device), c.major);
  EXPECT_EQ(minor(device), c.minor);
}

// For pts300, 1083436 is 136 shifted by 8 (34816), plus 44 in the low byte, plus 1 shifted by 20,
// which makes minor 300. A line cut before the seventh field, or text that is no stat line, gives
// 0.
INSTANTIATE_TEST_SUITE_P(
    Stat, ControllingTerminalTest,
    testing::Values(StatCase{"pts3", "4242 (corvane-cli) S 4200 4242 4200 34819 4242 4194304 0",
                             136, 3},
                    StatCase{"ttyS0", "4242 (corvane-cli) S 1 4242 4242 1088 4242 0", 4, 64},
                    // Minors above 255 keep their high bits above the major's.
                    StatCase{"pts300", "7 (x) R 1 7 7 1083436 7 0", 136, 300},
                    StatCase{"none", "4242 (corvane) S 1 4242 4242 0 -1 4194560", 0, 0},
                    StatCase{"blanksAndParenthesesInTheName",
                             "4242 (a) b (c) S 1 4242 4200 34819 4242", 136, 3},
                    StatCase{"cutShort", "4242 (corvane) S 1 4242", 0, 0},
                    StatCase{"garbage", "no such process", 0, 0}),
    [](const testing::TestParamInfo<StatCase>& info) { return std::string(info.param.name); });

// Major 5 minor 0 is /dev/tty and minor 2 is /dev/ptmx; a path gives the same answer as its
// numbers.
TEST(RefusalOf, TheTerminalAliasesAreRefusedByTheirNumbers) {
  EXPECT_EQ(RefusalOf(makedev(5, 0)), RefusedTerminal::CurrentTerminal);
  EXPECT_EQ(RefusalOf(makedev(5, 2)), RefusedTerminal::PtyMultiplexer);
  EXPECT_EQ(RefusalOf(std::string("/dev/tty")), RefusedTerminal::CurrentTerminal);
  EXPECT_EQ(RefusalOf(std::string("/dev/ptmx")), RefusedTerminal::PtyMultiplexer);
}

// A pseudo-terminal, other devices, a plain file and a missing path all get None, so any failure
// for them comes from the open.
TEST(RefusalOf, AnyOtherDeviceOrFileIsLeftToTheOpen) {
  test::PseudoTerminal pty;
  ASSERT_TRUE(pty.Ok());
  EXPECT_EQ(RefusalOf(pty.SlavePath()), RefusedTerminal::None);
  EXPECT_EQ(RefusalOf(std::string("/dev/null")), RefusedTerminal::None);
  EXPECT_EQ(RefusalOf(std::string("/proc/self/stat")), RefusedTerminal::None);
  EXPECT_EQ(RefusalOf(std::string("/dev/corvane-no-such-port")), RefusedTerminal::None);
}

}  // namespace
}  // namespace corvane
