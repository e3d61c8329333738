// What assistive tools see of the window, in process through QAccessible:
// every focusable control named after its label in the build's language,
// without accelerator marks or colons; the number fields as spin buttons
// whose value is their number and whose range is their arrows'; the window
// as a frame. tests/desktop checks the same through the AT-SPI bridge.
#include "accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QRegularExpression>

#include "windowtesting.h"

namespace corvane::test {
namespace {

// These cases show the rules: '&' marks are dropped, "&&" becomes a single '&', a trailing ASCII
// or full-width colon goes, a bracketed single-character accelerator such as "(&C)" or "(T)" goes,
// and surrounding spaces are trimmed. "(HEX)" stays whole.
TEST(AccessibleNameFromLabel, DropsMarksSuffixesAndColons) {
  const std::pair<const char*, const char*> cases[] = {
      {"&Parity:", "Parity"},       {"Baudr&ate:", "Baudrate"},
      {"Offset:", "Offset"},        {"Interval between two frames:", "Interval between two frames"},
      {"A && B", "A & B"},          {"Dis&connect", "Disconnect"},
      {"连接设备(&C)", "连接设备"}, {"波特率(&U):", "波特率"},
      {"串口号(&P):", "串口号"},    {"过滤验收码(&C)：", "过滤验收码"},
      {"设备(T):", "设备"},         {"  起始偏移: ", "起始偏移"},
      {"(HEX)", "(HEX)"},
  };
  for (const auto& [label, name] : cases)
    EXPECT_EQ(AccessibleNameFromLabel(QString::fromUtf8(label)), QString::fromUtf8(name)) << label;
}

// Each test opens the window in the build given as its parameter, before the test body runs.
class AccessibilityTest : public WindowFixture, public testing::WithParamInterface<Build> {
 protected:
  void SetUp() override { Open(GetParam()); }
  bool Zh() const { return GetParam() == Build::Chinese; }

  // Throws rather than returning null, so a widget without an interface ends the test. The
  // interface is owned by Qt's accessibility cache and is never deleted here.
  static QAccessibleInterface& Of(QWidget& widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&widget);
    if (!iface) throw std::runtime_error("no accessible interface");
    return *iface;
  }

  // The window's controls that Tab may reach, hidden ones (the other
  // filter group) included.
  std::vector<QWidget*> Focusable() const {
    std::vector<QWidget*> controls;
    for (QWidget* widget : sheet->findChildren<QWidget*>()) {
      // Widgets in another top-level window, such as a combo box's popup list, are skipped.
      if (widget->window() != sheet.get()) continue;  // lists' popups
      // Masking with TabFocus keeps both TabFocus and StrongFocus controls and drops ClickFocus
      // and NoFocus ones.
      if ((widget->focusPolicy() & Qt::TabFocus) == 0) continue;
      controls.push_back(widget);
    }
    return controls;
  }
};

TEST_P(AccessibilityTest, EveryFocusableControlIsNamedAfterItsLabel) {
  // Matches one ASCII letter or digit in ASCII or full-width brackets at the very end, such as
  // "(C)" or "（C）".
  static const QRegularExpression accelerator(QStringLiteral("[(（][A-Za-z0-9][)）]$"));
  const std::vector<QWidget*> controls = Focusable();
  // The lower bound keeps the per-control checks from passing over an empty or short list.
  EXPECT_GE(controls.size(), 30u);
  for (QWidget* control : controls) {
    const QString name = Of(*control).text(QAccessible::Name);
    SCOPED_TRACE(control->objectName().toStdString() + ": " + name.toStdString());
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(name.contains(QLatin1Char('&')));
    // U+FF1A is the full-width colon used after Chinese labels.
    EXPECT_FALSE(name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A)));
    EXPECT_FALSE(name.contains(accelerator));
  }

  struct Expected {
    QWidget* control;
    const char* english;
    const char* chinese;
  };
  // These helpers look up a page's child by object name, which keeps the table below short.
  auto can = [&](const char* name) -> QWidget& { return Child<QWidget>(sheet->CanPage(), name); };
  auto tran = [&](const char* name) -> QWidget& { return Child<QWidget>(sheet->TranPage(), name); };
  const Expected expected[] = {
      {&sheet->DeviceBar().ModelList(), "Device", "设备"},
      {&sheet->DeviceBar().PortList(), "COM Port", "串口号"},
      {&sheet->DeviceBar().ConnectButton(), "Connect", "连接设备"},
      {&sheet->DefaultButton(), "Default", "默认值"},
      {&tran("offsetEdit"), "Offset", "起始偏移"},
      {&tran("lengthEdit"), "Length", "长度"},
      {&tran("intervalEdit"), "Interval between two frames", "串行帧之间的时间间隔为每隔"},
      {&Child<QWidget>(sheet->SerialPage(), "parityList"), "Parity", "奇偶校验"},
      {&can("btr0Edit"), "BTR0", "BTR0"},
      {&can("btr1Edit"), "BTR1", "BTR1"},
      {&can("idEdit"), "Identifier(Tx)", "发送标识符"},
      {&can("customMaskCheck"), "Custom mask", "自定义屏蔽码"},
      {&can("acptCodeEdit"), "Acceptance Code", "过滤验收码"},
      {&can("acptCodeRightEdit"), "Filter 1 Acceptance Code", "滤波器1 过滤验收码"},
      {&can("acptMaskRightEdit"), "Filter 1 Acceptance Mask", "滤波器1 过滤屏蔽码"},
      {&can("acptCodeLeftEdit"), "Filter 2 Acceptance Code", "滤波器2 过滤验收码"},
      {&can("acptMaskLeftEdit"), "Filter 2 Acceptance Mask", "滤波器2 过滤屏蔽码"},
  };
  // Zh() picks the expected name for the build under test.
  for (const Expected& e : expected) {
    EXPECT_EQ(Of(*e.control).text(QAccessible::Name),
              QString::fromUtf8(Zh() ? e.chinese : e.english))
        << e.control->objectName().toStdString();
  }
}

// Connect and Disconnect rename the button as they relabel it.
TEST_P(AccessibilityTest, TheConnectButtonsNameFollowsItsText) {
  StartConverter({"--model", "A"});
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  EXPECT_EQ(Of(sheet->DeviceBar().ConnectButton()).text(QAccessible::Name),
            Zh() ? QStringLiteral("断开设备") : QStringLiteral("Disconnect"));
}

TEST_P(AccessibilityTest, NumberFieldsAreSpinButtonsWithTheArrowsRange) {
  StartConverter({"--model", "A"});
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  QComboBox& mode = List(sheet->TranPage(), "modeList");
  // Applies the page's rules for the new mode before the number fields are examined.
  mode.setCurrentIndex(1);  // Transparent with ID: the numbers editable
  sheet->TranPage().ApplyControlRules();
  struct Range {
    const char* field;
    int lower;
    int upper;
    int value;
  };
  // Each row gives the arrows' lower and upper bound and the value shown after the mode change.
  // For example, intervalEdit ranges from 2 to 10 and shows 2.
  for (const Range& r : {Range{"intervalEdit", 2, 10, 2}, Range{"offsetEdit", 0, 7, 0},
                         Range{"lengthEdit", 1, 4, 1}}) {
    SCOPED_TRACE(r.field);
    QLineEdit& field = Field(sheet->TranPage(), r.field);
    QAccessibleInterface& iface = Of(field);
    EXPECT_EQ(iface.role(), QAccessible::SpinBox);
    QAccessibleValueInterface* value = iface.valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue(), QVariant(r.value));
    EXPECT_EQ(value->minimumValue(), QVariant(r.lower));
    EXPECT_EQ(value->maximumValue(), QVariant(r.upper));
    ASSERT_NE(iface.editableTextInterface(), nullptr);
    ASSERT_NE(iface.textInterface(), nullptr);
    EXPECT_TRUE(iface.state().editable);

    // Typed beyond the arrows' range, the number stands as typed.
    field.setFocus();
    field.selectAll();
    // The select-all is replaced by "99", which is above every upper bound listed. Reading the
    // value back shows that the range does not clamp typed text.
    QTest::keyClicks(&field, QStringLiteral("99"));
    EXPECT_EQ(value->currentValue(), QVariant(99));
    EXPECT_EQ(iface.textInterface()->text(0, 2), QStringLiteral("99"));
    field.clear();
    // An empty field has no number, so the value is an invalid QVariant rather than 0.
    EXPECT_FALSE(value->currentValue().isValid());
    // Setting the value through the interface writes its decimal text into the field.
    value->setCurrentValue(3);
    EXPECT_EQ(field.text(), QStringLiteral("3"));
  }
  // An empty field still answers the exchange's prompt.
  Field(sheet->TranPage(), "intervalEdit").clear();
  // UpdateData(true) refuses the empty field, and the fixture's box seam records exactly one
  // prompt.
  EXPECT_FALSE(sheet->TranPage().UpdateData(true));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], QStringLiteral("Please enter an integer."));
}

TEST_P(AccessibilityTest, TheWindowIsAFrame) {
  // The sheet itself reports the Window role, and its accessible name is its window title.
  QAccessibleInterface& window = Of(*sheet);
  EXPECT_EQ(window.role(), QAccessible::Window);
  EXPECT_EQ(window.text(QAccessible::Name), QStringLiteral("Linkwright v2.0"));
  // The pages stay what they are: parts of the window.
  EXPECT_NE(Of(sheet->CanPage()).role(), QAccessible::Window);
}

// BuildName turns each Build value into the instance's name.
INSTANTIATE_TEST_SUITE_P(Builds, AccessibilityTest, testing::Values(Build::English, Build::Chinese),
                         BuildName);

}  // namespace
}  // namespace corvane::test
