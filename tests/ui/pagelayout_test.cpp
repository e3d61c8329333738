// The pages' arrangement: dialog units, template size, tab order.
#include <gtest/gtest.h>

#include <QLabel>

#include "canpage.h"
#include "dialogunits.h"
#include "pagetesting.h"
#include "serialpage.h"
#include "tranpage.h"

namespace corvane {
namespace {

struct UnitsCase {
  int baseX, baseY;
  QRect units;
  QRect pixels;
};

class DialogUnitsTest : public testing::TestWithParam<UnitsCase> {};

TEST_P(DialogUnitsTest, ConvertsEdgesWithRounding) {
  const UnitsCase& c = GetParam();
  const DialogUnits du(c.baseX, c.baseY);
  EXPECT_EQ(c.pixels, du.Rect(c.units.x(), c.units.y(), c.units.width(), c.units.height()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialogUnitsTest,
    testing::Values(
        // The classic 6 x 13 base: a page of 235 x 156 units is 353 x 254 pixels.
        UnitsCase{6, 13, {0, 0, 235, 156}, {0, 0, 353, 254}},
        UnitsCase{6, 13, {108, 108, 27, 12}, {162, 176, 41, 19}},
        UnitsCase{6, 13, {135, 108, 27, 12}, {203, 176, 40, 19}},
        UnitsCase{7, 13, {6, 18, 20, 20}, {11, 29, 35, 33}}));

TEST(DialogUnitsTest, BaseUnitsFollowTheFont) {
  QFont font = QApplication::font();
  font.setPixelSize(12);
  const DialogUnits small(font);
  font.setPixelSize(24);
  const DialogUnits large(font);
  EXPECT_GT(small.BaseX(), 0);
  EXPECT_NEAR(2.0 * small.BaseX(), large.BaseX(), 1.0);
  EXPECT_NEAR(2.0 * small.BaseY(), large.BaseY(), 2.0);
}

// Names of the widgets that take the focus with Tab, in focus-chain order.
QStringList TabOrder(QWidget& page) {
  QStringList names;
  for (QWidget* w = page.nextInFocusChain(); w != &page; w = w->nextInFocusChain()) {
    if (page.isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) names << w->objectName();
  }
  return names;
}

void ExpectInsidePage(QWidget& page) {
  const QRect area(QPoint(0, 0), page.sizeHint());
  for (QWidget* child : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    EXPECT_TRUE(area.contains(child->geometry()))
        << qPrintable(child->objectName()) << " outside the page";
  }
}

class PageLayoutTest : public testing::TestWithParam<Build> {};

TEST_P(PageLayoutTest, ConversionPage) {
  PageHarness<CTranPage> h(GetParam());
  EXPECT_EQ(QStringList({"modeList", "directionList", "frameIdCheck", "frameInfoCheck",
                         "offsetEdit", "lengthEdit", "intervalEdit"}),
            TabOrder(*h.page));
  ExpectInsidePage(*h.page);
  // The arrows sit at the right end of their field, as tall as it.
  for (const auto& [field, arrows] :
       {std::pair{"intervalEdit", "intervalArrows"}, std::pair{"offsetEdit", "offsetArrows"},
        std::pair{"lengthEdit", "lengthArrows"}}) {
    const QRect f = h.Get<QWidget>(field).geometry();
    const QRect a = h.Get<QWidget>(arrows).geometry();
    EXPECT_EQ(f.right() + 1, a.left()) << field;
    EXPECT_EQ(f.top(), a.top()) << field;
    EXPECT_EQ(f.height(), a.height()) << field;
  }
  // The frame information box lies above the frame ID box.
  EXPECT_LT(h.Get<QWidget>("frameInfoCheck").y(), h.Get<QWidget>("frameIdCheck").y());
}

TEST_P(PageLayoutTest, SerialPage) {
  PageHarness<CSerialPage> h(GetParam());
  EXPECT_EQ(
      QStringList({"baudRateList", "dataBitList", "parityList", "stopBitList", "flowCtrlList"}),
      TabOrder(*h.page));
  ExpectInsidePage(*h.page);
}

TEST_P(PageLayoutTest, CanPage) {
  PageHarness<CCanPage> h(GetParam());
  EXPECT_EQ(QStringList({"baudRateList", "btr0Edit", "btr1Edit", "frameTypeList", "idEdit",
                         "filterModeList", "customMaskCheck", "acptCodeEdit", "acptMaskEdit",
                         "acptCodeLeftEdit", "acptCodeRightEdit", "acptMaskLeftEdit",
                         "acptMaskRightEdit"}),
            TabOrder(*h.page));
  ExpectInsidePage(*h.page);
}

TEST_P(PageLayoutTest, AcceleratorsLeadToTheirFields) {
  PageHarness<CCanPage> h(GetParam());
  EXPECT_EQ(&h.Get<QWidget>("baudRateList"), h.Get<QLabel>("baudRateLabel").buddy());
  EXPECT_EQ(&h.Get<QWidget>("acptCodeEdit"), h.Get<QLabel>("acptCodeLabel").buddy());
  Choose(h.Get<QComboBox>("filterModeList"), 0);
  EXPECT_EQ(&h.Get<QWidget>("acptCodeLeftEdit"), h.Get<QLabel>("acptCodeLabel").buddy());
  EXPECT_EQ(&h.Get<QWidget>("acptMaskLeftEdit"), h.Get<QLabel>("acptMaskLabel").buddy());
}

INSTANTIATE_TEST_SUITE_P(Builds, PageLayoutTest, testing::Values(Build::English, Build::Chinese),
                         [](const testing::TestParamInfo<Build>& info) {
                           return info.param == Build::English ? "English" : "Chinese";
                         });

}  // namespace
}  // namespace corvane
