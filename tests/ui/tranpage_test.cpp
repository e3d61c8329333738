/*
 * Tests the conversion page: the mode list decides which controls can be edited, UpdateData
 * exchanges values with the record, and number fields are read with the leading-integer rules.
 * Choose picks a mode the way a user does, so the page runs its mode rule, while setCurrentIndex
 * only changes what is shown. ApplyControlRules reads the shown mode back into the record before
 * setting enabling, and ApplyControlStates only sets enabling from the shown mode. A failed number
 * read raises one warning, captured by the harness's message boxes, and focus moves to that field.
 */
#include "tranpage.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <array>

#include "numberedit.h"
#include "pagetesting.h"
#include "spinarrows.h"

namespace corvane {
namespace {

using TranHarness = PageHarness<CTranPage>;

// Enabled state of the controls the mode governs, and of the arrows that
// follow their fields.
struct ModeCase {
  int mode;
  // Expected enabled state of the number fields together with their arrows.
  bool numbers;  // interval, offset, length (and their arrows)
  bool flags;    // frame ID, frame information
};

class TranModeTest : public testing::TestWithParam<ModeCase> {};

// The record's TranMode must take the chosen index, and the direction and mode lists stay enabled
// whatever the mode.
TEST_P(TranModeTest, ModeDecidesWhatCanBeEdited) {
  const ModeCase& c = GetParam();
  TranHarness h(Build::English);
  Choose(h.Get<QComboBox>("modeList"), c.mode);

  EXPECT_EQ(c.mode, h.config.TranMode);
  for (const char* name : {"intervalEdit", "offsetEdit", "lengthEdit", "intervalArrows",
                           "offsetArrows", "lengthArrows"}) {
    EXPECT_EQ(c.numbers, h.Get<QWidget>(name).isEnabled()) << name;
  }
  for (const char* name : {"frameIdCheck", "frameInfoCheck"}) {
    EXPECT_EQ(c.flags, h.Get<QWidget>(name).isEnabled()) << name;
  }
  EXPECT_TRUE(h.Get<QWidget>("directionList").isEnabled());
  EXPECT_TRUE(h.Get<QWidget>("modeList").isEnabled());
}

// Mode 0 enables only the two flags, mode 1 only the numbers, and mode 2 neither.
INSTANTIATE_TEST_SUITE_P(Table, TranModeTest,
                         testing::Values(ModeCase{0, false, true}, ModeCase{1, true, false},
                                         ModeCase{2, false, false}));

// Mode 3 has no list entry. UpdateData(false) leaves the list without a selection, and
// ApplyControlRules then writes -1 into the record. The enabling set by mode 1 is kept. A later
// disable and enable round trip has no mode to restrict it, so every value control comes back
// enabled.
TEST(TranPageTest, ModeOutsideTheListChangesNoEnabling) {
  TranHarness h(Build::English);
  Choose(h.Get<QComboBox>("modeList"), 1);  // numbers on, flags off

  h.config.TranMode = 3;
  h.page->UpdateData(false);
  EXPECT_EQ(-1, h.Get<QComboBox>("modeList").currentIndex());
  h.page->ApplyControlRules();
  EXPECT_EQ(-1, h.config.TranMode);
  EXPECT_TRUE(h.Get<QWidget>("intervalEdit").isEnabled());
  EXPECT_FALSE(h.Get<QWidget>("frameIdCheck").isEnabled());

  // After a disable and enable round trip nothing is greyed at all.
  h.page->SetPageEnabled(false);
  h.page->SetPageEnabled(true);
  for (const char* name : {"modeList", "directionList", "intervalEdit", "frameIdCheck",
                           "frameInfoCheck", "offsetEdit", "lengthEdit"}) {
    EXPECT_TRUE(h.Get<QWidget>(name).isEnabled()) << name;
  }
}

// The values the record holds before the exchange, the values the controls
// show, and what the record holds after a failure at one number field.
struct TranValues {
  // Space is the interval field and idBase the offset field.
  std::int32_t mode, dir, space, id, info, idBase, length;
};

TranValues Read(const ConverterConfig& c) {
  return {c.TranMode, c.TranDir, c.TranSpace, c.TranID, c.TranInfo, c.TranIdBase, c.TranLength};
}

// Together with PrintTo, lets EXPECT_EQ compare TranValues and print both sides on failure; gtest
// finds PrintTo by argument-dependent lookup in this namespace.
bool operator==(const TranValues& a, const TranValues& b) {
  return a.mode == b.mode && a.dir == b.dir && a.space == b.space && a.id == b.id &&
         a.info == b.info && a.idBase == b.idBase && a.length == b.length;
}

void PrintTo(const TranValues& v, std::ostream* os) {
  *os << "{" << v.mode << "," << v.dir << "," << v.space << "," << v.id << "," << v.info << ","
      << v.idBase << "," << v.length << "}";
}

struct FailureCase {
  const char* field;
  const char* text;
  TranValues after;
};

class TranExchangeFailureTest : public testing::TestWithParam<FailureCase> {};

// The record and the controls start with different values, then one field gets bad text. The
// exchange reads mode, direction, interval, the two flags, offset and length in that order and
// stops at the first failure. Controls read before the failure overwrite the record, and later
// ones leave it alone. Offset "abc" gives {1,2,7,1,1,3,2}: direction, interval and flags come from
// the controls, while offset 3 and length 2 stay from the record.
TEST_P(TranExchangeFailureTest, StopsAtTheFieldAndKeepsLaterValues) {
  const FailureCase& c = GetParam();
  TranHarness h(Build::English);
  // In the record: mode 1, dir 0, space 5, id 0, info 0, offset 3, length 2.
  h.config.TranMode = 1;
  h.config.TranSpace = 5;
  h.config.TranIdBase = 3;
  h.config.TranLength = 2;
  h.page->UpdateData(false);
  // Runs the rule for mode 1, which enables the number fields before their texts are set.
  h.page->ApplyControlRules();
  // On the controls: dir 2, space 7, id 1, info 1, offset 4, length 3.
  h.Get<QComboBox>("directionList").setCurrentIndex(2);
  h.Get<QLineEdit>("intervalEdit").setText(QStringLiteral("7"));
  h.Get<QCheckBox>("frameIdCheck").setChecked(true);
  h.Get<QCheckBox>("frameInfoCheck").setChecked(true);
  h.Get<QLineEdit>("offsetEdit").setText(QStringLiteral("4"));
  h.Get<QLineEdit>("lengthEdit").setText(QStringLiteral("3"));
  auto& failing = h.Get<QLineEdit>(c.field);
  failing.setText(QString::fromUtf8(c.text));

  EXPECT_FALSE(h.page->UpdateData(true));
  EXPECT_EQ(c.after, Read(h.config));

  // Exactly one prompt is raised. Focus goes to the failing field with all its text selected, so
  // an empty field has an empty selection of length 0.
  ASSERT_EQ(1u, h.boxes.Boxes().size());
  const auto& box = h.boxes.Boxes().front();
  EXPECT_EQ(QStringLiteral("CORVANE"), box.caption);
  EXPECT_EQ(QStringLiteral("Please enter an integer."), box.text);
  EXPECT_EQ(MessageIcon::Warning, box.icon);
  EXPECT_EQ(&failing, QApplication::focusWidget());
  EXPECT_EQ(QString::fromUtf8(c.text), failing.selectedText());
  EXPECT_EQ(failing.text().size(), failing.selectionLength());
}

INSTANTIATE_TEST_SUITE_P(Table, TranExchangeFailureTest,
                         testing::Values(FailureCase{"intervalEdit", "", {1, 2, 5, 0, 0, 3, 2}},
                                         FailureCase{"intervalEdit", "x5", {1, 2, 5, 0, 0, 3, 2}},
                                         FailureCase{"offsetEdit", "abc", {1, 2, 7, 1, 1, 3, 2}},
                                         FailureCase{"lengthEdit", " - 1", {1, 2, 7, 1, 1, 4, 2}}));

// Reading follows the leading-integer rules: 99 lies beyond the arrows' range 2..10 yet is taken,
// "  -6 apples" gives -6, and "+12" gives 12, with no prompt. Retype puts the interval in through
// typing, which lets only digits in.
TEST(TranPageTest, NumbersReadLikeTheExchangeAlwaysDid) {
  TranHarness h(Build::English);
  Choose(h.Get<QComboBox>("modeList"), 1);
  Retype(h.Get<QLineEdit>("intervalEdit"), QStringLiteral("99"));  // beyond the arrows' range
  h.Get<QLineEdit>("offsetEdit").setText(QStringLiteral("  -6 apples"));
  h.Get<QLineEdit>("lengthEdit").setText(QStringLiteral("+12"));
  EXPECT_TRUE(h.page->UpdateData(true));
  EXPECT_EQ(99, h.config.TranSpace);
  EXPECT_EQ(-6, h.config.TranIdBase);
  EXPECT_EQ(12, h.config.TranLength);
  EXPECT_TRUE(h.boxes.Boxes().empty());
}

// Emptying the interval and then choosing mode 0 raises one prompt about the field. Even so, the
// mode still becomes 0, the interval shows "2" and is disabled, and frame ID is enabled.
TEST(TranPageTest, FailedNumberDoesNotStopTheModeRule) {
  TranHarness h(Build::English);
  Choose(h.Get<QComboBox>("modeList"), 1);
  auto& interval = h.Get<QLineEdit>("intervalEdit");
  Retype(interval, QString());

  Choose(h.Get<QComboBox>("modeList"), 0);
  ASSERT_EQ(1u, h.boxes.Boxes().size());
  EXPECT_EQ(QStringLiteral("Please enter an integer."), h.boxes.Boxes().front().text);
  EXPECT_EQ(0, h.config.TranMode);
  EXPECT_EQ(QStringLiteral("2"), interval.text());
  EXPECT_FALSE(interval.isEnabled());
  EXPECT_TRUE(h.Get<QWidget>("frameIdCheck").isEnabled());
}

// The states alone read no number: an emptied field neither prompts nor
// changes, whatever the shown mode makes of its enabling.
TEST(TranPageTest, StatesFollowTheShownModeWithoutReadingTheFields) {
  TranHarness h(Build::English);
  auto& interval = h.Get<QLineEdit>("intervalEdit");
  interval.setText(QString());
  for (const ModeCase& c :
       {ModeCase{1, true, false}, ModeCase{2, false, false}, ModeCase{0, false, true}}) {
    // The loop order moves through mode 1, then 2, then 0, so each mode's enabling is reached from
    // another mode's state.
    h.Get<QComboBox>("modeList").setCurrentIndex(c.mode);  // shown, no rule run
    h.page->ApplyControlStates();
    EXPECT_EQ(c.numbers, interval.isEnabled()) << c.mode;
    EXPECT_EQ(c.flags, h.Get<QWidget>("frameIdCheck").isEnabled()) << c.mode;
  }
  EXPECT_TRUE(h.boxes.Boxes().empty());
  EXPECT_EQ(QString(), interval.text());
}

// In the Chinese build the prompt's caption and text are still the English strings.
TEST(TranPageTest, PromptStaysEnglishInTheChineseBuild) {
  TranHarness h(Build::Chinese);
  h.Get<QLineEdit>("lengthEdit").setText(QString());
  h.page->UpdateData(true);
  ASSERT_EQ(1u, h.boxes.Boxes().size());
  EXPECT_EQ(QStringLiteral("CORVANE"), h.boxes.Boxes().front().caption);
  EXPECT_EQ(QStringLiteral("Please enter an integer."), h.boxes.Boxes().front().text);
}

// Mode 2 disables the number fields, yet the exchange still writes their values to the controls
// and reads them back, so all seven values survive the round trip.
TEST(TranPageTest, ExchangeRoundTrip) {
  TranHarness h(Build::English);
  h.config.TranMode = 2;
  h.config.TranDir = 1;
  h.config.TranSpace = 10;
  h.config.TranID = 1;
  h.config.TranInfo = 0;
  h.config.TranIdBase = 7;
  h.config.TranLength = 4;
  const ConverterConfig shown = h.config;
  h.page->UpdateData(false);
  EXPECT_EQ(QStringLiteral("MODBUS Convert"), h.Get<QComboBox>("modeList").currentText());
  EXPECT_EQ(QStringLiteral("Serial → CAN"), h.Get<QComboBox>("directionList").currentText());
  EXPECT_EQ(QStringLiteral("10"), h.Get<QLineEdit>("intervalEdit").text());
  EXPECT_TRUE(h.Get<QCheckBox>("frameIdCheck").isChecked());
  EXPECT_FALSE(h.Get<QCheckBox>("frameInfoCheck").isChecked());

  h.config = ConverterConfig{};
  EXPECT_TRUE(h.page->UpdateData(true));
  EXPECT_EQ(Read(shown), Read(h.config));
}

struct RangeCase {
  const char* field;
  const char* arrows;
  int lower;
  int upper;
};

class TranArrowRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(TranArrowRangeTest, ArrowsStopAtTheEnds) {
  const RangeCase& c = GetParam();
  TranHarness h(Build::English);
  // Mode 1 enables the number fields and their arrows, which clicks and keys need here.
  Choose(h.Get<QComboBox>("modeList"), 1);
  auto& field = h.Get<QLineEdit>(c.field);
  auto& arrows = h.Get<SpinArrows>(c.arrows);

  // Fifteen clicks exceed every range checked here, the widest being 2..10, so the field ends at
  // the upper bound whatever it showed before.
  for (int i = 0; i < 15; ++i) Click(Child<QToolButton>(arrows, "upArrow"));
  EXPECT_EQ(QString::number(c.upper), field.text());
  for (int i = 0; i < 15; ++i) Click(Child<QToolButton>(arrows, "downArrow"));
  EXPECT_EQ(QString::number(c.lower), field.text());

  field.setFocus();
  // From the lower bound, Up gives lower+1, and two Downs stop at lower instead of going below it.
  QTest::keyClick(&field, Qt::Key_Up);
  EXPECT_EQ(QString::number(c.lower + 1), field.text());
  QTest::keyClick(&field, Qt::Key_Down);
  QTest::keyClick(&field, Qt::Key_Down);
  EXPECT_EQ(QString::number(c.lower), field.text());
}

INSTANTIATE_TEST_SUITE_P(Table, TranArrowRangeTest,
                         testing::Values(RangeCase{"intervalEdit", "intervalArrows", 2, 10},
                                         RangeCase{"offsetEdit", "offsetArrows", 0, 7},
                                         RangeCase{"lengthEdit", "lengthArrows", 1, 4}));

// Disabling greys the value controls but not the page widget itself, and the named controls not
// listed, such as labels, stay enabled.
TEST(TranPageTest, DisablingGreysExactlyTheValueControls) {
  TranHarness h(Build::English);
  Choose(h.Get<QComboBox>("modeList"), 1);
  h.page->SetPageEnabled(false);
  EXPECT_FALSE(h.page->IsPageEnabled());
  EXPECT_TRUE(h.page->isEnabled());

  const QStringList greyed{"modeList",       "directionList", "intervalEdit", "frameIdCheck",
                           "frameInfoCheck", "offsetEdit",    "lengthEdit",   "intervalArrows",
                           "offsetArrows",   "lengthArrows"};
  for (QWidget* child : h.page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->objectName().isEmpty()) continue;  // the etched lines
    EXPECT_EQ(!greyed.contains(child->objectName()), child->isEnabled())
        << qPrintable(child->objectName());
  }

  // Enabling restores what the mode gives, not simply everything.
  h.page->SetPageEnabled(true);
  EXPECT_TRUE(h.Get<QWidget>("intervalEdit").isEnabled());
  EXPECT_FALSE(h.Get<QWidget>("frameIdCheck").isEnabled());
}

// The mode rule does not enable frame ID while the page is disabled.
TEST(TranPageTest, RulesNeverEnableControlsOfADisabledPage) {
  TranHarness h(Build::English);
  h.page->SetPageEnabled(false);
  h.page->ApplyControlRules();
  EXPECT_FALSE(h.Get<QWidget>("frameIdCheck").isEnabled());
}

}  // namespace
}  // namespace corvane
