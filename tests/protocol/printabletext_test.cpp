#include "printabletext.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

struct PrintableCase {
  const char* name;
  std::string text;
  std::string shown;
};

std::ostream& operator<<(std::ostream& os, const PrintableCase& c) {
  return os << c.name;
}

class PrintableTextTest : public testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTextTest, ControlsShowAsEscapesAndTextStays) {
  const PrintableCase& c = GetParam();
  EXPECT_EQ(PrintableText(c.text), c.shown);
  EXPECT_EQ(PrintableTextWhole(c.text), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintableTextTest,
    testing::Values(
        PrintableCase{"Plain", "/dev/serial/by-id/usb-FTDI_A12345-if00-port0",
                      "/dev/serial/by-id/usb-FTDI_A12345-if00-port0"},
        PrintableCase{"Empty", "", ""},
        // A terminal would clear its screen and take a new title.
        PrintableCase{"TerminalControls", "\x1B[2J\x1B]0;owned\a",
                      "\\x1B[2J\\x1B]0;owned\\x07"},
        PrintableCase{"FormFeedAndDel", "00\f00\x7F", "00\\x0C00\\x7F"},
        PrintableCase{"LineBreaksAndTab", "a\tb\r\nc", "a\\tb\\r\\nc"},
        PrintableCase{"NulInside", std::string("a\0b", 3), "a\\x00b"},
        PrintableCase{"Utf8Kept", "\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA4 \xF0\x9F\x90\x8D",
                      "\xE4\xB8\xAD\xE6\x96\x87 \xC3\xA4 \xF0\x9F\x90\x8D"},
        // U+009B is a control sequence introducer on terminals that take C1.
        PrintableCase{"C1Control", "a\xC2\x9B" "2J", "a\\u009B2J"},
        // The same byte alone is no UTF-8: shown as the byte, never sent raw.
        PrintableCase{"LoneByte", "a\x9B" "2J", "a\\x9B2J"},
        PrintableCase{"CutSequence", "ab\xE4\xB8", "ab\\xE4\\xB8"},
        PrintableCase{"Overlong", "\xC0\xAF", "\\xC0\\xAF"},
        PrintableCase{"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        PrintableCase{"PastUnicode", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        PrintableCase{"BackslashKept", "C:\\x1B", "C:\\x1B"},
        PrintableCase{"Formula", "=HYPERLINK(\"http://x\"&A1,\"x\")",
                      "=HYPERLINK(\"http://x\"&A1,\"x\")"}),
    [](const testing::TestParamInfo<PrintableCase>& info) { return info.param.name; });

TEST(PrintableText, LongTextIsCutWithAnEllipsisNeverInsideAnEscape) {
  const std::string ellipsis = "\xE2\x80\xA6";
  // A 900 KB value shows its start only.
  const std::string huge(900 * 1024, '7');
  EXPECT_EQ(PrintableText(huge), std::string(kPrintableLimit, '7') + ellipsis);
  EXPECT_EQ(PrintableTextWhole(huge), huge);

  // Exactly at the limit nothing is cut.
  EXPECT_EQ(PrintableText("abcd", 4), "abcd");
  EXPECT_EQ(PrintableText("abcde", 4), "abcd" + ellipsis);
  // An escape that would cross the limit goes whole, with the cut.
  EXPECT_EQ(PrintableText("ab\x1B" "c", 5), "ab" + ellipsis);
  EXPECT_EQ(PrintableText("ab\x1B" "c", 6), "ab\\x1B" + ellipsis);
  // The limit counts characters, not bytes.
  EXPECT_EQ(PrintableText("\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", 2),
            "\xE4\xB8\xAD\xE6\x96\x87" + ellipsis);
}

}  // namespace
}  // namespace corvane
