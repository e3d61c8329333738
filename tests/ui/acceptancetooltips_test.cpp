// The CAN page's code and mask fields say what their values let through,
// in both builds, as the values change by typing, by the rules or by a Read.
#include "acceptancetooltips.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTranslator>

#include "canpage.h"
#include "chinesecatalogue.h"
#include "chinesetranslation.h"
#include "hexedit.h"
#include "pagetesting.h"

namespace corvane {
namespace {

// As UTF-8, so that a failure prints readable text.
struct FieldTips {
  std::string whole;  // code and mask
  std::string halves;
};

FieldTips Tips(const PageHarness<CCanPage>& h) {
  const QString code = h.Get<CHexEdit>("acptCodeEdit").toolTip();
  EXPECT_EQ(code, h.Get<CHexEdit>("acptMaskEdit").toolTip());
  const QString half = h.Get<CHexEdit>("acptCodeRightEdit").toolTip();
  for (const char* name : {"acptCodeLeftEdit", "acptMaskLeftEdit", "acptMaskRightEdit"})
    EXPECT_EQ(half, h.Get<CHexEdit>(name).toolTip()) << name;
  return {code.toStdString(), half.toStdString()};
}

struct ShownCase {
  const char* name;
  int frameType;
  const char* code;
  const char* mask;
  const char* codeLeft;
  const char* maskLeft;
  const char* codeRight;
  const char* maskRight;
  const char* whole;
  const char* halves;
};

// Values shown as a Read shows them: the tooltips follow without any rule
// running.
TEST(AcceptanceToolTips, FollowTheValuesShownInEachFormatAndMode) {
  const ShownCase cases[] = {
      {"standard runs", 0, "00 00 01 20", "00 00 04 0F", "02 00", "00 0F", "01 00", "00 FF",
       "standard identifiers 0x120 to 0x12F and 0x520 to 0x52F (32 of 2048)",
       "Filter 1 (right-hand boxes): standard identifiers 0x100 to 0x1FF (256 of 2048)\n"
       "Filter 2 (left-hand boxes): standard identifiers 0x200 to 0x20F (16 of 2048)\n"
       "Together: 272 of 2048"},
      {"standard, bits above 11 and a pattern", 0, "FF FF F9 23", "00 00 00 00", "00 05", "05 50",
       "00 05", "05 50", "standard identifiers 0x123 (1 of 2048)",
       "Filter 1 (right-hand boxes): standard identifiers matching x0x 0x0x 0101 (x: either bit "
       "value) (16 of 2048)\n"
       "Filter 2 (left-hand boxes): standard identifiers matching x0x 0x0x 0101 (x: either bit "
       "value) (16 of 2048)\n"
       "Together: 16 of 2048"},
      {"extended", 1, "12 34 56 78", "00 00 00 FF", "AB CD", "FF FF", "AB CD", "00 00",
       "extended identifiers 0x12345600 to 0x123456FF (256 of 2^29)",
       "Filter 1 (right-hand boxes): extended identifiers 0x1579A000 to 0x1579BFFF (8192 of "
       "2^29)\n"
       "Filter 2 (left-hand boxes): every extended identifier (536870912 of 2^29)\n"
       "Together: 536870912 of 2^29"},
  };
  PageHarness<CCanPage> h(Build::English);
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConverterConfig& v = h.config;
    v.CanFrameType = c.frameType;
    v.CanAcptCode = c.code;
    v.CanAcptMask = c.mask;
    v.CanAcptCodeLeft = c.codeLeft;
    v.CanAcptMaskLeft = c.maskLeft;
    v.CanAcptCodeRight = c.codeRight;
    v.CanAcptMaskRight = c.maskRight;
    h.page->UpdateData(false);
    const FieldTips tips = Tips(h);
    EXPECT_EQ(tips.whole, c.whole);
    EXPECT_EQ(tips.halves, c.halves);
  }
}

// Typing, the custom-mask box and a change of frame format, as a user
// does them in the English build.
TEST(AcceptanceToolTips, FollowTypingAndTheRules) {
  PageHarness<CCanPage> h(Build::English);
  // after creation the mask is cleared: only the code itself passes
  EXPECT_EQ(Tips(h).whole, "standard identifiers 0x000 (1 of 2048)");
  Click(h.Get<QCheckBox>("customMaskCheck"));  // English build: mask all ones
  EXPECT_EQ(Tips(h).whole, "every standard identifier (2048 of 2048)");
  Retype(h.Get<CHexEdit>("acptCodeEdit"), QStringLiteral("0 0 1 0"));
  Retype(h.Get<CHexEdit>("acptMaskEdit"), QStringLiteral("0 0 0 ff"));
  EXPECT_EQ(Tips(h).whole, "standard identifiers 0x100 to 0x1FF (256 of 2048)");
  Choose(h.Get<QComboBox>("frameTypeList"), 1);  // the typed mask stays
  EXPECT_EQ(Tips(h).whole, "extended identifiers 0x00000100 to 0x000001FF (256 of 2^29)");
  Choose(h.Get<QComboBox>("filterModeList"), 0);
  Retype(h.Get<CHexEdit>("acptMaskRightEdit"), QStringLiteral("00 00"));
  Retype(h.Get<CHexEdit>("acptCodeRightEdit"), QStringLiteral("ab cd"));
  EXPECT_EQ(Tips(h).halves,
            "Filter 1 (right-hand boxes): extended identifiers 0x1579A000 to "
            "0x1579BFFF (8192 of 2^29)\n"
            "Filter 2 (left-hand boxes): every extended identifier (536870912 of "
            "2^29)\n"
            "Together: 536870912 of 2^29");
}

using ChineseAcceptanceToolTips = test::ChineseCatalogueTest;

// The Chinese build keeps typed masks through the rules, so a change of
// frame format alone changes what the same texts accept.
TEST_F(ChineseAcceptanceToolTips, SpeakChineseAndFollowTheFrameFormat) {
  PageHarness<CCanPage> h(Build::Chinese);
  Click(h.Get<QCheckBox>("customMaskCheck"));
  Retype(h.Get<CHexEdit>("acptCodeEdit"), QStringLiteral("00 00 01 20"));
  Retype(h.Get<CHexEdit>("acptMaskEdit"), QStringLiteral("00 00 04 0F"));
  EXPECT_EQ(Tips(h).whole, "标准帧标识符 0x120 至 0x12F 和 0x520 至 0x52F（2048 个中的 32 个）");
  Choose(h.Get<QComboBox>("frameTypeList"), 1);
  EXPECT_EQ(h.Get<CHexEdit>("acptMaskEdit").text(), QStringLiteral("00 00 04 0F"));
  EXPECT_EQ(Tips(h).whole,
            "扩展帧标识符 0x00000120 至 0x0000012F 和 0x00000520 至 0x0000052F（2^29 "
            "个中的 32 个）");

  Choose(h.Get<QComboBox>("filterModeList"), 0);
  Retype(h.Get<CHexEdit>("acptCodeRightEdit"), QStringLiteral("AB CD"));
  Retype(h.Get<CHexEdit>("acptMaskRightEdit"), QStringLiteral("00 00"));
  Retype(h.Get<CHexEdit>("acptCodeLeftEdit"), QStringLiteral("00 05"));
  Retype(h.Get<CHexEdit>("acptMaskLeftEdit"), QStringLiteral("FF 50"));
  EXPECT_EQ(Tips(h).halves,
            "滤波器 1（右侧输入框）：扩展帧标识符 0x1579A000 至 0x1579BFFF（2^29 个中的 "
            "8192 个）\n"
            "滤波器 2（左侧输入框）：扩展帧标识符 符合 x xxxx xxx0 x0x0 101x xxxx "
            "xxxx xxxx（x：任意位值）（2^29 个中的 8388608 个）\n"
            "合计：2^29 个中的 8396800 个");
}

}  // namespace
}  // namespace corvane
