// The number field and its arrows, on their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include "numberedit.h"
#include "pagetesting.h"
#include "spinarrows.h"

namespace corvane {
namespace {

// Fixture: a NumberEdit with SpinArrows bound to the range 2..10, in a window that must be shown
// and active before the field takes focus, so that simulated key clicks reach the field.
class NumberFieldTest : public testing::Test {
 protected:
  void SetUp() override {
    arrows.SetRange(2, 10);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field.setFocus();
  }

  QWidget window;
  // The field is created with the window as its parent, so the window deletes it. Members are
  // built in declaration order: window first, then the field, then arrows, which needs the field.
  NumberEdit& field = *new NumberEdit(&window);
  SpinArrows arrows{field, &window};
};

TEST_F(NumberFieldTest, TypesOnlyDigits) {
  // Only the digits of the mixed input survive, giving "123"; the non-Latin character sent next is
  // dropped too.
  QTest::keyClicks(&field, QStringLiteral("1a-2 .+3"));
  QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QStringLiteral("中"), Qt::NoModifier);
  EXPECT_EQ(QStringLiteral("123"), field.text());

  // Editing keys still work: Backspace leaves "12", then Home and Delete remove the "1", leaving
  // "2".
  QTest::keyClick(&field, Qt::Key_Backspace);
  QTest::keyClick(&field, Qt::Key_Home);
  QTest::keyClick(&field, Qt::Key_Delete);
  EXPECT_EQ(QStringLiteral("2"), field.text());
}

// The digit filter applies to typing only: pasted text and text set by the program are kept
// unchanged, signs and letters included.
TEST_F(NumberFieldTest, PastedAndProgramTextStay) {
  QApplication::clipboard()->setText(QStringLiteral(" 7x"));
  QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(QStringLiteral(" 7x"), field.text());
  field.setText(QStringLiteral("-5"));
  EXPECT_EQ(QStringLiteral("-5"), field.text());
}

struct StepCase {
  const char* before;
  int delta;
  const char* after;
};

class ArrowStepTest : public NumberFieldTest, public testing::WithParamInterface<StepCase> {};

TEST_P(ArrowStepTest, ClickAndKeyStepAlike) {
  const StepCase& c = GetParam();
  // A positive delta clicks the up arrow and a negative one the down arrow, so a single table
  // drives both directions.
  auto& button = Child<QToolButton>(arrows, c.delta > 0 ? "upArrow" : "downArrow");

  // Each route starts again from the same text, so clicks and arrow keys are checked against the
  // same expected result.
  field.setText(QString::fromUtf8(c.before));
  Click(button);
  EXPECT_EQ(QString::fromUtf8(c.after), field.text()) << "click from " << c.before;

  field.setText(QString::fromUtf8(c.before));
  QTest::keyClick(&field, c.delta > 0 ? Qt::Key_Up : Qt::Key_Down);
  EXPECT_EQ(QString::fromUtf8(c.after), field.text()) << "key from " << c.before;
}

// Range 2..10.
INSTANTIATE_TEST_SUITE_P(Table, ArrowStepTest,
                         testing::Values(StepCase{"5", +1, "6"}, StepCase{"5", -1, "4"},
                                         StepCase{"10", +1, "10"}, StepCase{"2", -1, "2"},
                                         StepCase{" 7", +1, "8"},
                                         // Beyond the range: back to its nearer end.
                                         StepCase{"99", +1, "10"}, StepCase{"99", -1, "10"},
                                         StepCase{"0", +1, "2"}, StepCase{"-4", -1, "2"},
                                         // No clean number: from the lower bound.
                                         StepCase{"", +1, "3"}, StepCase{"abc", +1, "3"},
                                         StepCase{"4x", +1, "3"}, StepCase{"abc", -1, "abc"}));

TEST_F(NumberFieldTest, ArrowsFollowTheFieldsEnabling) {
  field.setEnabled(false);
  EXPECT_FALSE(arrows.isEnabled());
  field.setEnabled(true);
  EXPECT_TRUE(arrows.isEnabled());
  // The arrow buttons take no focus, so clicking one leaves the keyboard focus in the field.
  EXPECT_EQ(Qt::NoFocus, Child<QToolButton>(arrows, "upArrow").focusPolicy());
}

// The range limits only the arrows, so typed values above 10 stay.
TEST_F(NumberFieldTest, TypingIsNotBoundByTheRange) {
  QTest::keyClicks(&field, QStringLiteral("99"));
  EXPECT_EQ(QStringLiteral("99"), field.text());
}

}  // namespace
}  // namespace corvane
