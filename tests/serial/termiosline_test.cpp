/*
 * Checks that ApplyLineSettings turns a LineSettings of baud rate, byte size, parity code and
 * stop-bits code into a termios record's speed, framing and raw modes, and returns false for
 * values the line cannot take. Every case starts from a record with all bits set, so the function
 * must clear, not just add, each flag it rules on. SpeedConstant is checked on its own for the
 * rates it must map.
 */
#include "termiosline.h"

#include <gtest/gtest.h>

#include <cstring>

namespace corvane {
namespace {

// Only these bits are compared, since the other control flags keep whatever Dirty or the raw-mode
// settings left in them.
constexpr tcflag_t kFramingFlags = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;

// A record as a careless previous user might leave it: every flag on.
termios Dirty() {
  termios attributes;
  std::memset(&attributes, 0xFF, sizeof attributes);
  return attributes;
}

struct FramingCase {
  LineSettings line;
  speed_t speed;
  tcflag_t framing;  // the kFramingFlags part of c_cflag
};

void PrintTo(const LineSettings& line, std::ostream* out) {
  *out << line.baudRate << " size " << int{line.byteSize} << " parity " << int{line.parity}
       << " stop " << int{line.stopBits};
}

void PrintTo(const FramingCase& c, std::ostream* out) {
  PrintTo(c.line, out);
}

class ApplyLineSettingsTest : public testing::TestWithParam<FramingCase> {};

TEST_P(ApplyLineSettingsTest, SetsSpeedAndFraming) {
  const FramingCase& c = GetParam();
  termios attributes = Dirty();
  // Input and output speed must both carry the constant, so a split speed left in the record
  // cannot survive.
  ASSERT_TRUE(ApplyLineSettings(attributes, c.line));
  EXPECT_EQ(cfgetospeed(&attributes), c.speed);
  EXPECT_EQ(cfgetispeed(&attributes), c.speed);
  EXPECT_EQ(attributes.c_cflag & kFramingFlags, c.framing);
}

// As the cases show, parity code 1 is odd, 2 even, 3 mark (CMSPAR with PARODD) and 4 space (CMSPAR
// alone). Stop codes 1 and 2 both set CSTOPB. 50 and 4000000 are the lowest and highest rates
// shown to pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyLineSettingsTest,
    testing::Values(FramingCase{{57600, 8, 0, 0}, B57600, CS8},
                    FramingCase{{19200, 8, 0, 0}, B19200, CS8},
                    FramingCase{{115200, 8, 0, 0}, B115200, CS8},
                    FramingCase{{9600, 7, 1, 0}, B9600, CS7 | PARENB | PARODD},
                    FramingCase{{9600, 7, 2, 2}, B9600, CS7 | PARENB | CSTOPB},
                    FramingCase{{2400, 8, 3, 0}, B2400, CS8 | PARENB | CMSPAR | PARODD},
                    FramingCase{{2400, 8, 4, 0}, B2400, CS8 | PARENB | CMSPAR},
                    FramingCase{{1200, 5, 0, 1}, B1200, CS5 | CSTOPB},
                    FramingCase{{300, 6, 0, 2}, B300, CS6 | CSTOPB},
                    FramingCase{{50, 8, 0, 0}, B50, CS8},
                    FramingCase{{4000000, 8, 0, 0}, B4000000, CS8}));

// The default LineSettings must itself be accepted. VMIN 1 with VTIME 0 makes a read block until
// at least one byte arrives. CLOCAL ignores the modem lines, and clearing HUPCL keeps a close from
// dropping them.
TEST(ApplyLineSettings, LeavesNothingOfThePreviousModes) {
  termios attributes = Dirty();
  ASSERT_TRUE(ApplyLineSettings(attributes, LineSettings{}));

  // no input translation, parity marking or checking, software flow control
  EXPECT_EQ(attributes.c_iflag & (IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | INPCK |
                                  PARMRK | BRKINT | IMAXBEL),
            0u);
  EXPECT_EQ(attributes.c_oflag & OPOST, 0u);
  EXPECT_EQ(attributes.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
  EXPECT_EQ(attributes.c_cflag & (CRTSCTS | HUPCL), 0u);
  EXPECT_EQ(attributes.c_cflag & (CREAD | CLOCAL), CREAD | CLOCAL);
  EXPECT_EQ(attributes.c_cc[VMIN], 1);
  EXPECT_EQ(attributes.c_cc[VTIME], 0);
}

struct RejectCase {
  LineSettings line;
  const char* why;
};

void PrintTo(const RejectCase& c, std::ostream* out) {
  *out << c.why;
}

class RejectLineSettingsTest : public testing::TestWithParam<RejectCase> {};

TEST_P(RejectLineSettingsTest, RefusesWhatTheLineCannotTake) {
  termios attributes = Dirty();
  EXPECT_FALSE(ApplyLineSettings(attributes, GetParam().line)) << GetParam().why;
}

// Refused: speed zero, rates with no termios constant, anything above 4000000, byte sizes outside
// 5 to 8, parity codes above 4 and stop codes above 2.
INSTANTIATE_TEST_SUITE_P(Cases, RejectLineSettingsTest,
                         testing::Values(RejectCase{{0, 8, 0, 0}, "speed 0"},
                                         RejectCase{{14400, 8, 0, 0}, "14400"},
                                         RejectCase{{56000, 8, 0, 0}, "56000"},
                                         RejectCase{{128000, 8, 0, 0}, "128000"},
                                         RejectCase{{4000001, 8, 0, 0}, "above the top rate"},
                                         RejectCase{{9600, 4, 0, 0}, "4 data bits"},
                                         RejectCase{{9600, 9, 0, 0}, "9 data bits"},
                                         RejectCase{{9600, 8, 5, 0}, "parity code 5"},
                                         RejectCase{{9600, 8, 0, 3}, "stop-bits code 3"}));

TEST(SpeedConstant, KnowsTheLinkSpeedsAndTheCommonRates) {
  for (std::uint32_t rate : {19200u, 57600u, 600u, 1200u, 2400u, 4800u, 9600u, 38400u, 115200u}) {
    EXPECT_TRUE(SpeedConstant(rate).has_value()) << rate;
  }
}

}  // namespace
}  // namespace corvane
