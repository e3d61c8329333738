// The pages' arrangement: dialog units, template size, tab order.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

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

// Room for text in a closed list: its edit field less the pixel the style
// keeps on either side of the label.
int TextRoom(const QComboBox& list) {
  QStyleOptionComboBox option;
  option.initFrom(&list);
  option.editable = list.isEditable();
  option.frame = list.hasFrame();
  return list.style()
             ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list)
             .width() -
         2;
}

template <class Page>
void ExpectEveryItemFits(Page& page) {
  for (QComboBox* list : page.template findChildren<QComboBox*>()) {
    for (QWidget* other :
         page.template findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (other != list && !other->isHidden() && !other->objectName().isEmpty()) {
        EXPECT_FALSE(list->geometry().intersects(other->geometry()))
            << qPrintable(list->objectName()) << " covers " << qPrintable(other->objectName());
      }
    }
    const QFontMetrics metrics(list->font());
    for (int i = 0; i < list->count(); ++i) {
      EXPECT_LE(metrics.horizontalAdvance(list->itemText(i)), TextRoom(*list))
          << qPrintable(list->objectName()) << ": " << qPrintable(list->itemText(i)) << " at "
          << list->font().pointSize() << " pt";
    }
  }
}

// No list clips an item, at the template's font and at a larger one.
TEST_P(PageLayoutTest, ListsAreAsWideAsTheirLongestItem) {
  PageHarness<CTranPage> tran(GetParam());
  PageHarness<CSerialPage> serial(GetParam());
  PageHarness<CCanPage> can(GetParam());
  for (const int points : {8, 11, 14}) {
    for (QWidget* page :
         std::initializer_list<QWidget*>{tran.page.get(), serial.page.get(), can.page.get()}) {
      QFont font = page->font();
      font.setPointSize(points);
      page->setFont(font);
      ExpectEveryItemFits(*page);
      // and still nothing overlaps the page's edge
      ExpectInsidePage(*page);
    }
  }
}

// Whether `text` shows whole in `field`: with the caret at its end the text
// has not scrolled, so its two ends lie as far apart as the text is wide.
bool ShowsWithoutScrolling(QLineEdit& field, const QString& text) {
  field.setText(text);
  field.setCursorPosition(0);
  field.repaint();  // a line edit scrolls its text as it paints
  const int start = field.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  field.setCursorPosition(static_cast<int>(text.size()));
  field.repaint();
  const int end = field.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  return end - start >= QFontMetrics(field.font()).horizontalAdvance(text);
}

TEST_P(PageLayoutTest, RegisterFieldsShowEveryByteWhole) {
  PageHarness<CCanPage> h(GetParam());
  for (const char* name : {"btr0Edit", "btr1Edit"}) {
    auto& field = h.Get<QLineEdit>(name);
    for (int byte = 0; byte < 256; ++byte) {
      const QString text = QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
      EXPECT_TRUE(ShowsWithoutScrolling(field, text)) << name << " " << qPrintable(text);
    }
  }
  // and the two fields and their "(HEX)" stay side by side
  const QRect btr0 = h.Get<QWidget>("btr0Edit").geometry();
  const QRect btr1 = h.Get<QWidget>("btr1Edit").geometry();
  const QRect hex = h.Get<QWidget>("btrHexLabel").geometry();
  EXPECT_LE(btr0.right(), btr1.left());
  EXPECT_LE(btr1.right(), hex.left());
}

INSTANTIATE_TEST_SUITE_P(Builds, PageLayoutTest, testing::Values(Build::English, Build::Chinese),
                         [](const testing::TestParamInfo<Build>& info) {
                           return info.param == Build::English ? "English" : "Chinese";
                         });

}  // namespace
}  // namespace corvane
