/*
 * Drives the CAN page through a PageHarness in the English and Chinese builds, either as a user
 * does (Choose, Click, Retype) or as the window does (UpdateData, ApplyControlRules,
 * ApplyControlStates, SetPageEnabled), then checks the widgets and h.config. UpdateData(false)
 * puts config values into the controls and UpdateData(true) takes the texts back unchanged.
 * ApplyControlRules may rewrite values: it fills registers from a preset, fills or clears masks,
 * and stores -1 for an unknown bit rate. ApplyControlStates only enables, disables, shows or hides
 * controls to match the values. A Read shown with UpdateData(false) alone leaves every control
 * state as it was until one of these two runs.
 */
#include "canpage.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>

#include "hexedit.h"
#include "pagetesting.h"

namespace corvane {
namespace {

using CanHarness = PageHarness<CCanPage>;

// The thirteen controls that SetPageEnabled(false) greys; the disabling test expects every other
// named direct child of the page to stay enabled.
const char* const kValueControls[] = {"baudRateList",   "btr0Edit",         "btr1Edit",
                                      "frameTypeList",  "filterModeList",   "idEdit",
                                      "acptCodeEdit",   "acptCodeLeftEdit", "acptCodeRightEdit",
                                      "acptMaskEdit",   "acptMaskLeftEdit", "acptMaskRightEdit",
                                      "customMaskCheck"};

// Fetches the field as a QLineEdit, as the tests also do for the hex fields, and returns its text
// exactly as shown.
QString TextOf(const CanHarness& h, const char* field) {
  return h.Get<QLineEdit>(field).text();
}

// A new page carries the 250 K preset (BTR0 01, BTR1 1C) with the registers locked, and the
// custom-mask box clear, so all three masks are zero and locked; in Single mode the whole fields
// are shown and the halves are hidden.
TEST(CanPageTest, CreationAppliesPresetAndClearedMask) {
  CanHarness h(Build::English);
  EXPECT_EQ("01", h.config.CanBTR0);
  EXPECT_EQ("1C", h.config.CanBTR1);
  EXPECT_EQ("00 00 00 00", h.config.CanAcptMask);
  EXPECT_EQ("00 00", h.config.CanAcptMaskLeft);
  EXPECT_EQ("00 00", h.config.CanAcptMaskRight);
  EXPECT_EQ(QStringLiteral("250 K"), h.Get<QComboBox>("baudRateList").currentText());
  EXPECT_EQ(QStringLiteral("00 00 00 00"), TextOf(h, "acptMaskEdit"));
  EXPECT_FALSE(h.Get<QWidget>("btr0Edit").isEnabled());
  EXPECT_FALSE(h.Get<QWidget>("acptMaskEdit").isEnabled());
  EXPECT_FALSE(h.Get<QWidget>("acptCodeEdit").isHidden());
  EXPECT_TRUE(h.Get<QWidget>("acptCodeLeftEdit").isHidden());
}

// A preset's position in baudRateList and the register texts it writes; by the English list, index
// 8 is "125 K" and gives 03 1C.
struct BitRateCase {
  int index;
  const char* btr0;
  const char* btr1;
};

class CanBitRateTest : public testing::TestWithParam<BitRateCase> {};

// Choosing a preset writes the registers straight into config without UpdateData, which shows that
// the rule itself stores them. Going back to Custom (index 0) unlocks the registers and keeps the
// preset's texts; a retyped register then reaches config through UpdateData(true), with
// CanBaudrate 0 standing for Custom.
TEST_P(CanBitRateTest, PresetFillsAndLocksTheRegisters) {
  const BitRateCase& c = GetParam();
  CanHarness h(Build::English);
  Choose(h.Get<QComboBox>("baudRateList"), c.index);
  EXPECT_EQ(QString::fromUtf8(c.btr0), TextOf(h, "btr0Edit"));
  EXPECT_EQ(QString::fromUtf8(c.btr1), TextOf(h, "btr1Edit"));
  EXPECT_EQ(c.btr0, h.config.CanBTR0);
  EXPECT_FALSE(h.Get<QWidget>("btr0Edit").isEnabled());
  EXPECT_FALSE(h.Get<QWidget>("btr1Edit").isEnabled());

  // Custom afterwards leaves the preset's texts in place for editing.
  Choose(h.Get<QComboBox>("baudRateList"), 0);
  EXPECT_TRUE(h.Get<QWidget>("btr0Edit").isEnabled());
  EXPECT_TRUE(h.Get<QWidget>("btr1Edit").isEnabled());
  EXPECT_EQ(QString::fromUtf8(c.btr0), TextOf(h, "btr0Edit"));
  Retype(h.Get<QLineEdit>("btr0Edit"), QStringLiteral("4f"));
  h.page->UpdateData(true);
  EXPECT_EQ("4f", h.config.CanBTR0);
  EXPECT_EQ(0, h.config.CanBaudrate);
}

// Indices 1, 8, 13 and 15 are "5 K", "125 K", "666 K" and "1000 K", the first, a middle, an odd
// and the last preset.
INSTANTIATE_TEST_SUITE_P(Table, CanBitRateTest,
                         testing::Values(BitRateCase{1, "BF", "FF"}, BitRateCase{8, "03", "1C"},
                                         BitRateCase{13, "80", "B6"}, BitRateCase{15, "00", "14"}));

// Index 16 is one past "1000 K", so UpdateData(false) leaves the list with no selection while the
// registers stay enabled from the earlier Custom. Only ApplyControlRules turns the unknown rate
// into -1 and locks the registers, and it keeps the register texts in their typed case.
TEST(CanPageTest, BitRateOutsideTheListLocksRegistersAndKeepsTheirTexts) {
  CanHarness h(Build::English);
  Choose(h.Get<QComboBox>("baudRateList"), 0);
  h.config.CanBaudrate = 16;
  h.config.CanBTR0 = "ab";
  h.config.CanBTR1 = "CD";
  h.page->UpdateData(false);
  EXPECT_EQ(-1, h.Get<QComboBox>("baudRateList").currentIndex());
  EXPECT_TRUE(h.Get<QWidget>("btr0Edit").isEnabled());  // shown only, no rule yet

  h.page->ApplyControlRules();
  EXPECT_EQ(-1, h.config.CanBaudrate);
  EXPECT_EQ("ab", h.config.CanBTR0);
  EXPECT_EQ("CD", h.config.CanBTR1);
  EXPECT_EQ(QStringLiteral("ab"), TextOf(h, "btr0Edit"));
  EXPECT_FALSE(h.Get<QWidget>("btr0Edit").isEnabled());
  EXPECT_FALSE(h.Get<QWidget>("btr1Edit").isEnabled());
}

// The whole fields and the halves hold separate config values. Switching to Dual and back to
// Single shows the other set without copying one into the other, so "12 34 56 78" outlives edits
// made to the halves.
TEST(CanPageTest, DualHalvesTakeTheWholeFieldsPlace) {
  CanHarness h(Build::English);
  Click(h.Get<QCheckBox>("customMaskCheck"));
  Retype(h.Get<QLineEdit>("acptCodeEdit"), QStringLiteral("12 34 56 78"));
  Retype(h.Get<QLineEdit>("acptMaskEdit"), QStringLiteral("0f 0f 0f 0f"));

  Choose(h.Get<QComboBox>("filterModeList"), 0);  // Dual
  for (const char* half :
       {"acptCodeLeftEdit", "acptCodeRightEdit", "acptMaskLeftEdit", "acptMaskRightEdit"}) {
    EXPECT_FALSE(h.Get<QWidget>(half).isHidden()) << half;
  }
  EXPECT_TRUE(h.Get<QWidget>("acptCodeEdit").isHidden());
  EXPECT_TRUE(h.Get<QWidget>("acptMaskEdit").isHidden());
  EXPECT_EQ(0, h.config.CanFiterMode);
  Retype(h.Get<QLineEdit>("acptCodeLeftEdit"), QStringLiteral("aa bb"));
  Retype(h.Get<QLineEdit>("acptCodeRightEdit"), QStringLiteral("cc dd"));

  Choose(h.Get<QComboBox>("filterModeList"), 1);  // Single
  EXPECT_FALSE(h.Get<QWidget>("acptCodeEdit").isHidden());
  EXPECT_TRUE(h.Get<QWidget>("acptCodeLeftEdit").isHidden());
  EXPECT_EQ(QStringLiteral("12 34 56 78"), TextOf(h, "acptCodeEdit"));
  EXPECT_EQ("aa bb", h.config.CanAcptCodeLeft);
  EXPECT_EQ("cc dd", h.config.CanAcptCodeRight);
  EXPECT_EQ("12 34 56 78", h.config.CanAcptCode);
}

// QRect::right() is inclusive, hence the +1: the right half must start on the very next pixel
// after the left half ends. Together the halves cover the whole field exactly, in both builds,
// whose layouts may differ.
TEST(CanPageTest, HalvesLieExactlyOverTheWholeFields) {
  for (const Build build : {Build::English, Build::Chinese}) {
    CanHarness h(build);
    for (const auto& [whole, left, right] :
         {std::array<const char*, 3>{"acptCodeEdit", "acptCodeLeftEdit", "acptCodeRightEdit"},
          std::array<const char*, 3>{"acptMaskEdit", "acptMaskLeftEdit", "acptMaskRightEdit"}}) {
      const QRect w = h.Get<QWidget>(whole).geometry();
      const QRect l = h.Get<QWidget>(left).geometry();
      const QRect r = h.Get<QWidget>(right).geometry();
      EXPECT_EQ(w.topLeft(), l.topLeft()) << whole;
      EXPECT_EQ(w.bottomRight(), r.bottomRight()) << whole;
      EXPECT_EQ(l.right() + 1, r.left()) << whole;
      EXPECT_EQ(w.height(), l.height()) << whole;
      EXPECT_EQ(w.height(), r.height()) << whole;
    }
  }
}

// The masks that ticking the box fills in: all ones in English and zeros in Chinese.
struct MaskCase {
  Build build;
  const char* whole;  // after ticking the box
  const char* half;
};

class CanCustomMaskTest : public testing::TestWithParam<MaskCase> {};

// Ticking sets CanCustomMask to 1, fills the masks for the build and enables all three mask
// fields. Clearing the box zeroes the whole mask and both halves, even after typing "12 34 56 78",
// and locks the fields again.
TEST_P(CanCustomMaskTest, TickingAndClearingTheBox) {
  const MaskCase& c = GetParam();
  CanHarness h(c.build);
  auto& box = h.Get<QCheckBox>("customMaskCheck");
  const char* masks[] = {"acptMaskEdit", "acptMaskLeftEdit", "acptMaskRightEdit"};

  Click(box);
  EXPECT_EQ(1, h.config.CanCustomMask);
  EXPECT_EQ(c.whole, h.config.CanAcptMask);
  EXPECT_EQ(c.half, h.config.CanAcptMaskLeft);
  EXPECT_EQ(c.half, h.config.CanAcptMaskRight);
  EXPECT_EQ(QString::fromUtf8(c.whole), TextOf(h, "acptMaskEdit"));
  for (const char* mask : masks) EXPECT_TRUE(h.Get<QWidget>(mask).isEnabled()) << mask;

  Retype(h.Get<QLineEdit>("acptMaskEdit"), QStringLiteral("12 34 56 78"));
  Click(box);
  EXPECT_EQ(0, h.config.CanCustomMask);
  EXPECT_EQ("00 00 00 00", h.config.CanAcptMask);
  EXPECT_EQ("00 00", h.config.CanAcptMaskLeft);
  EXPECT_EQ("00 00", h.config.CanAcptMaskRight);
  EXPECT_EQ(QStringLiteral("00 00 00 00"), TextOf(h, "acptMaskEdit"));
  for (const char* mask : masks) EXPECT_FALSE(h.Get<QWidget>(mask).isEnabled()) << mask;
}

INSTANTIATE_TEST_SUITE_P(Builds, CanCustomMaskTest,
                         testing::Values(MaskCase{Build::English, "FF FF FF FF", "FF FF"},
                                         MaskCase{Build::Chinese, "00 00 00 00", "00 00"}));

// With the box ticked and a mask typed in, each run of the rules (a change
// of the three lists, enabling the page again on a reconnect) keeps the
// typed mask and its halves in both builds: the mask on show is the mask
// Write sends. Only a click on the box or Default fills it in.
struct TypedMaskCase {
  // Selects which rule trigger the test fires: "bit rate", "frame format", "filter mode", or
  // anything else for a reconnect.
  const char* event;
  Build build;
  const char* mask;
};

class CanTypedMaskTest : public testing::TestWithParam<TypedMaskCase> {};

TEST_P(CanTypedMaskTest, RulesRunAgain) {
  const TypedMaskCase& c = GetParam();
  CanHarness h(c.build);
  Click(h.Get<QCheckBox>("customMaskCheck"));
  Retype(h.Get<QLineEdit>("acptMaskEdit"), QStringLiteral("12 34 56 78"));
  Retype(h.Get<QLineEdit>("acptMaskLeftEdit"), QStringLiteral("00 1f"));
  Retype(h.Get<QLineEdit>("acptMaskRightEdit"), QStringLiteral("07 00"));

  const std::string event = c.event;
  if (event == "bit rate") {
    Choose(h.Get<QComboBox>("baudRateList"), 3);
  } else if (event == "frame format") {
    Choose(h.Get<QComboBox>("frameTypeList"), 1);
  } else if (event == "filter mode") {
    // Dual and then Single, so the run ends with the whole mask field on show again.
    Choose(h.Get<QComboBox>("filterModeList"), 0);
    Choose(h.Get<QComboBox>("filterModeList"), 1);
  } else {
    // A reconnect is modelled as disabling the page and enabling it again, and enabling runs the
    // rules.
    h.page->SetPageEnabled(false);
    h.page->SetPageEnabled(true);
  }
  EXPECT_EQ(QString::fromUtf8(c.mask), TextOf(h, "acptMaskEdit"));
  EXPECT_EQ(c.mask, h.config.CanAcptMask);
  EXPECT_EQ(QStringLiteral("00 1f"), TextOf(h, "acptMaskLeftEdit"));
  EXPECT_EQ(QStringLiteral("07 00"), TextOf(h, "acptMaskRightEdit"));
  EXPECT_EQ("00 1f", h.config.CanAcptMaskLeft);
  EXPECT_EQ("07 00", h.config.CanAcptMaskRight);
  // The mask field must be usable, either enabled or hidden where the halves stand in.
  EXPECT_TRUE(h.Get<QWidget>("acptMaskEdit").isEnabled() ||
              h.Get<QWidget>("acptMaskEdit").isHidden());
  EXPECT_TRUE(h.Get<QCheckBox>("customMaskCheck").isChecked());
}

// Four triggers times two builds; every case expects the typed "12 34 56 78" to survive.
INSTANTIATE_TEST_SUITE_P(
    Table, CanTypedMaskTest,
    testing::Values(TypedMaskCase{"bit rate", Build::English, "12 34 56 78"},
                    TypedMaskCase{"frame format", Build::English, "12 34 56 78"},
                    TypedMaskCase{"filter mode", Build::English, "12 34 56 78"},
                    TypedMaskCase{"reconnect", Build::English, "12 34 56 78"},
                    TypedMaskCase{"bit rate", Build::Chinese, "12 34 56 78"},
                    TypedMaskCase{"frame format", Build::Chinese, "12 34 56 78"},
                    TypedMaskCase{"filter mode", Build::Chinese, "12 34 56 78"},
                    TypedMaskCase{"reconnect", Build::Chinese, "12 34 56 78"}));

// After a typed mask has reached config, the window's Default is replayed in its order: factory
// values into config, then UpdateData(false), then the rules. The factory values tick the box, so
// the mask is enabled and equals that build's factory mask. Only the English rule then fills the
// halves with FF FF; the Chinese build leaves them at 00 00.
TEST(CanPageTest, DefaultShowsThePresetRegisters) {
  for (const Build build : {Build::English, Build::Chinese}) {
    CanHarness h(build);
    Choose(h.Get<QComboBox>("baudRateList"), 0);
    Retype(h.Get<QLineEdit>("acptMaskEdit"), QStringLiteral("11"));
    h.page->UpdateData(true);

    // What the window's Default does with this page.
    ApplyFactoryValues(h.config);
    h.page->UpdateData(false);
    h.page->ApplyControlRules();

    EXPECT_EQ(QStringLiteral("01"), TextOf(h, "btr0Edit"));
    EXPECT_EQ(QStringLiteral("1C"), TextOf(h, "btr1Edit"));
    EXPECT_EQ(QStringLiteral("250 K"), h.Get<QComboBox>("baudRateList").currentText());
    EXPECT_TRUE(h.Get<QCheckBox>("customMaskCheck").isChecked());
    EXPECT_TRUE(h.Get<QWidget>("acptMaskEdit").isEnabled());
    EXPECT_EQ(FactoryConfig(build).CanAcptMask, h.config.CanAcptMask);
    // Default leaves the halves; only the English rule fills them.
    EXPECT_EQ(build == Build::English ? "FF FF" : "00 00", h.config.CanAcptMaskLeft);
  }
}

// What a Read brings in, shown without the rules: a preset bit rate with
// registers that are not the preset's, the dual filter, a custom mask.
TEST(CanPageTest, StatesFollowTheShownValuesAndLeaveEveryText) {
  // Every text from the Read must survive. Rate 8 with registers 4F 2E still counts as a preset
  // and locks the registers. Dual mode shows the halves instead of the whole fields, and a ticked
  // box enables the mask halves.
  for (const Build build : {Build::English, Build::Chinese}) {
    SCOPED_TRACE(build == Build::English ? "English" : "Chinese");
    CanHarness h(build);
    h.config.CanBaudrate = 8;  // 125 K, whose preset is 03 1C
    h.config.CanBTR0 = "4F";
    h.config.CanBTR1 = "2E";
    h.config.CanFiterMode = 0;
    h.config.CanCustomMask = 1;
    h.config.CanAcptMaskLeft = "12 34";
    h.config.CanAcptMaskRight = "00 0f";
    h.config.CanAcptMask = "12 34 00 0f";
    // A snapshot taken before showing, so that the round trip below can prove that nothing was
    // rewritten.
    const ConverterConfig shown = h.config;
    h.page->UpdateData(false);
    // UpdateData(false) alone keeps the Single-mode visibility left over from creation.
    EXPECT_TRUE(h.Get<QWidget>("acptCodeEdit").isVisible());  // not followed yet

    h.page->ApplyControlStates();

    EXPECT_FALSE(h.Get<QWidget>("btr0Edit").isEnabled());
    EXPECT_FALSE(h.Get<QWidget>("btr1Edit").isEnabled());
    for (const char* half :
         {"acptCodeLeftEdit", "acptCodeRightEdit", "acptMaskLeftEdit", "acptMaskRightEdit"})
      EXPECT_TRUE(h.Get<QWidget>(half).isVisible()) << half;
    EXPECT_FALSE(h.Get<QWidget>("acptCodeEdit").isVisible());
    EXPECT_FALSE(h.Get<QWidget>("acptMaskEdit").isVisible());
    EXPECT_TRUE(h.Get<QWidget>("acptMaskLeftEdit").isEnabled());
    EXPECT_EQ(QStringLiteral("4F"), TextOf(h, "btr0Edit"));
    EXPECT_EQ(QStringLiteral("12 34"), TextOf(h, "acptMaskLeftEdit"));
    // Reading the controls back must give the snapshot again: ApplyControlStates changed states
    // only, never values.
    h.page->UpdateData(true);
    EXPECT_EQ(shown, h.config);

    // Back to Custom, Single and a cleared box, shown the same way.
    h.config.CanBaudrate = 0;
    h.config.CanFiterMode = 1;
    h.config.CanCustomMask = 0;
    h.page->UpdateData(false);
    h.page->ApplyControlStates();
    EXPECT_TRUE(h.Get<QWidget>("btr0Edit").isEnabled());
    EXPECT_TRUE(h.Get<QWidget>("acptMaskEdit").isVisible());
    EXPECT_FALSE(h.Get<QWidget>("acptMaskEdit").isEnabled());
    EXPECT_EQ(QStringLiteral("12 34 00 0f"), TextOf(h, "acptMaskEdit"));

    // A disabled page stays greyed whatever the values say.
    h.page->SetPageEnabled(false);
    h.page->ApplyControlStates();
    EXPECT_FALSE(h.Get<QWidget>("btr0Edit").isEnabled());
  }
}

// UpdateData(true) stores texts verbatim, with no padding of the one-digit "a" and no trimming of
// blanks in the identifier. The frame list's index goes to CanFrameType, where 1 is "Extended
// Frame".
TEST(CanPageTest, ExchangeTakesTextsAsTyped) {
  CanHarness h(Build::English);
  Choose(h.Get<QComboBox>("baudRateList"), 0);
  Retype(h.Get<QLineEdit>("btr0Edit"), QStringLiteral("a"));
  Retype(h.Get<QLineEdit>("idEdit"), QStringLiteral(" 1  2ff"));
  Choose(h.Get<QComboBox>("frameTypeList"), 1);
  h.page->UpdateData(true);
  EXPECT_EQ("a", h.config.CanBTR0);
  EXPECT_EQ(" 1  2ff", h.config.CanID);
  EXPECT_EQ(1, h.config.CanFrameType);
  EXPECT_EQ(QStringLiteral("Extended Frame"), h.Get<QComboBox>("frameTypeList").currentText());
}

// The limits follow the field shapes: 2 for one register byte, 11 for "XX XX XX XX" and 5 for "XX
// XX". A 16-character retype is cut to the limit. Custom and a ticked box come first so that no
// field is locked.
TEST(CanPageTest, FieldLengthLimits) {
  CanHarness h(Build::English);
  const std::pair<const char*, int> limits[] = {
      {"btr0Edit", 2},          {"btr1Edit", 2},         {"idEdit", 11},
      {"acptCodeEdit", 11},     {"acptMaskEdit", 11},    {"acptCodeLeftEdit", 5},
      {"acptCodeRightEdit", 5}, {"acptMaskLeftEdit", 5}, {"acptMaskRightEdit", 5}};
  // All nine editable; typing reaches hidden fields too.
  Choose(h.Get<QComboBox>("baudRateList"), 0);
  Click(h.Get<QCheckBox>("customMaskCheck"));
  for (const auto& [name, limit] : limits) {
    auto& field = h.Get<CHexEdit>(name);
    Retype(field, QStringLiteral("0123456789abcdef"));
    EXPECT_EQ(limit, field.text().size()) << name;
  }
}

// Only named direct children are checked. Enabling then runs the rules: with the 250 K preset and
// the box clear, the two registers and the three masks stay locked and the other eight controls
// open.
TEST(CanPageTest, DisablingGreysExactlyTheValueControls) {
  CanHarness h(Build::English);
  h.page->SetPageEnabled(false);
  const QStringList greyed = [] {
    QStringList names;
    for (const char* name : kValueControls) names << QLatin1String(name);
    return names;
  }();
  for (QWidget* child : h.page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->objectName().isEmpty()) continue;  // the etched lines
    EXPECT_EQ(!greyed.contains(child->objectName()), child->isEnabled())
        << qPrintable(child->objectName());
  }

  // Enabling runs the rules: registers locked for a preset, masks locked
  // while the box is clear; everything else open.
  h.page->SetPageEnabled(true);
  for (const char* name : kValueControls) {
    const std::string n = name;
    const bool locked = n == "btr0Edit" || n == "btr1Edit" || n == "acptMaskEdit" ||
                        n == "acptMaskLeftEdit" || n == "acptMaskRightEdit";
    EXPECT_EQ(!locked, h.Get<QWidget>(name).isEnabled()) << name;
  }
}

// Index 0 of the bit-rate list is Custom and indices 1 to 15 are the presets used by the tables
// above. The frame list is 0 standard and 1 extended, and the filter list is 0 Dual and 1 Single.
TEST(CanPageTest, EnglishLists) {
  CanHarness h(Build::English);
  EXPECT_EQ(QStringList({"Custom", "5 K", "10 K", "20 K", "40 K", "50 K", "80 K", "100 K", "125 K",
                         "200 K", "250 K", "400 K", "500 K", "666 K", "800 K", "1000 K"}),
            Items(h.Get<QComboBox>("baudRateList")));
  EXPECT_EQ(QStringList({"Standard Frame", "Extended Frame"}),
            Items(h.Get<QComboBox>("frameTypeList")));
  EXPECT_EQ(QStringList({"Dual", "Single"}), Items(h.Get<QComboBox>("filterModeList")));
  EXPECT_EQ(QStringLiteral("CAN"), h.page->Caption());
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Both registers and the list share one timing text for the current values, and every list item
// carries its own text under Qt::ToolTipRole.
TEST(CanPageTest, TimingToolTipsFollowTheRegisters) {
  PageHarness<CCanPage> h(Build::English);
  QComboBox& rates = h.Get<QComboBox>("baudRateList");
  CHexEdit& btr0 = h.Get<CHexEdit>("btr0Edit");
  CHexEdit& btr1 = h.Get<CHexEdit>("btr1Edit");
  const QString preset250 = QStringLiteral("250 kbit/s, sample point 87.5 %");
  EXPECT_EQ(btr0.toolTip(), preset250);
  EXPECT_EQ(btr1.toolTip(), preset250);
  EXPECT_EQ(rates.toolTip(), preset250);
  // every preset item names its own timing
  EXPECT_EQ(rates.itemData(8, Qt::ToolTipRole).toString(),
            QStringLiteral("125 kbit/s, sample point 87.5 %"));
  EXPECT_EQ(rates.itemData(10, Qt::ToolTipRole).toString(), preset250);

  // Custom keeps BTR1 at 1C, so retyping BTR0 as 03 gives the pair 03 1C, the 125 K preset (item
  // 8), and yields the same text; the Custom item's tooltip follows the typed registers.
  Choose(rates, 0);  // Custom: typed registers are explained as they change
  Retype(btr0, QStringLiteral("03"));
  EXPECT_EQ(btr0.toolTip(), QStringLiteral("125 kbit/s, sample point 87.5 %"));
  EXPECT_EQ(rates.itemData(0, Qt::ToolTipRole).toString(), btr0.toolTip());
  // With BTR0 empty there is no register pair, so the tooltip of the other register is cleared as
  // well.
  Retype(btr0, QString());
  EXPECT_EQ(btr1.toolTip(), QString());  // no register value, no figure
}

}  // namespace
}  // namespace corvane
