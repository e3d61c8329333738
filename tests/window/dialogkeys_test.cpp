// The window's keys and wheel as a platform dialog has them: Enter on a
// focused button presses it, Enter and Esc elsewhere run Default and Read,
// the device bar ignores both away from its button, the Ctrl+Tab family
// switches pages from any control, the wheel leaves an unfocused list
// alone, and a shared accelerator reaches the control that can take it.
// Here on the offscreen platform; tests/desktop repeats the focus-sensitive
// cases with real input under a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

#include "windowtesting.h"

namespace corvane::test {
namespace {

const char* FocusName(Focus focus) {
  return focus == Focus::Click ? "click" : "Tab";
}

class DialogKeysTest : public WindowFixture {
 protected:
  // A converter whose values differ from the factory's, read once, so that
  // a Default would show.
  void OpenRead(Build build = Build::English) {
    ConverterConfig converter = FactoryConfig(build);
    converter.SerialBaudrate = 9;
    converter.CanID = "00 00 01 23";
    StartConverter({"--model", "A", "--block", BlockHex(converter)});
    Open(build);
    Connect();
    ASSERT_TRUE(sheet->Port().IsOpen());
    sheet->OnRead();
    boxes.texts.clear();
    ASSERT_NE(Shown(), FactoryConfig(build));
  }

  // Gives `target` the focus as a user does: a click, or Tab from the
  // control before it.
  void Activate() {
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
  }

  void FocusOn(QWidget& target, Focus how) {
    Activate();
    if (how == Focus::Click) {
      QTest::mouseClick(&target, Qt::LeftButton, Qt::NoModifier, target.rect().center());
    } else {
      QWidget* before = target.previousInFocusChain();
      while (
          !(before->isEnabled() && before->isVisible() && (before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
      before->setFocus(Qt::OtherFocusReason);
      QTest::keyClick(before, Qt::Key_Tab);
    }
    ASSERT_EQ(&target, QApplication::focusWidget()) << FocusName(how);
  }

  // A key as the platform delivers it: to the focused control.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  }
};

class DialogKeysByBuildAndFocus : public DialogKeysTest,
                                  public testing::WithParamInterface<KeyCase> {};

TEST_P(DialogKeysByBuildAndFocus, EnterPressesTheFocusedButton) {
  const auto [build, how] = GetParam();
  OpenRead(build);
  for (const NamedButton& c : Buttons()) {
    SCOPED_TRACE(c.name);
    int clicks = 0;
    const auto counted = QObject::connect(c.button, &QPushButton::clicked, [&] { ++clicks; });
    const int focusClicks = how == Focus::Click ? 1 : 0;
    FocusOn(*c.button, how);
    const ConverterConfig before = Shown();
    Press(Qt::Key_Return);
    EXPECT_EQ(focusClicks + 1, clicks);
    if (c.button != &sheet->DefaultButton()) {
      EXPECT_EQ(before, Shown()) << "Default ran";
    }
    Press(Qt::Key_Enter);  // the keypad's Enter alike
    EXPECT_EQ(focusClicks + 2, clicks);
    QObject::disconnect(counted);
  }
  EXPECT_EQ(Requests(kReadRequestTrace), 1 + (how == Focus::Click ? 3 : 2));
  EXPECT_EQ(Requests(kWriteRequestTrace), how == Focus::Click ? 3 : 2);
}

TEST_P(DialogKeysByBuildAndFocus, EnterAndEscElsewhereRunDefaultAndRead) {
  const auto [build, how] = GetParam();
  OpenRead(build);
  sheet->Tabs().setCurrentIndex(2);
  QWidget& id = Field(sheet->CanPage(), "idEdit");
  FocusOn(id, how);
  Press(Qt::Key_Escape);
  EXPECT_EQ(Requests(kReadRequestTrace), 2);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], ReadSucceeded(build));
  Press(Qt::Key_Return);
  EXPECT_EQ(Shown(), [&] {
    ConverterConfig factory = FactoryConfig(build);
    factory.CanAcptCodeLeft = sheet->Config().CanAcptCodeLeft;  // Default leaves the halves
    factory.CanAcptCodeRight = sheet->Config().CanAcptCodeRight;
    factory.CanAcptMaskLeft = sheet->Config().CanAcptMaskLeft;
    factory.CanAcptMaskRight = sheet->Config().CanAcptMaskRight;
    return factory;
  }());
  EXPECT_TRUE(sheet->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogKeysByBuildAndFocus, kKeyCases, KeyCaseName);

// Focus by Tab only here: a click opens the list, whose popup the offscreen
// platform handles poorly; tests/desktop clicks it for real.
TEST_F(DialogKeysTest, DeviceBarIgnoresEnterAndEscAwayFromItsButton) {
  StartConverter({});
  Open(Build::English);
  for (QComboBox* list : {&sheet->DeviceBar().ModelList(), &sheet->DeviceBar().PortList()}) {
    SCOPED_TRACE(list->objectName().toStdString());
    FocusOn(*list, Focus::Tab);
    const ConverterConfig before = Shown();
    Press(Qt::Key_Return);
    Press(Qt::Key_Enter);
    Press(Qt::Key_Escape);
    EXPECT_FALSE(sheet->Port().IsOpen());
    EXPECT_EQ(before, Shown());
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(list, QApplication::focusWidget());
  }
}

class DialogKeysByBuild : public DialogKeysTest, public testing::WithParamInterface<Build> {};

TEST_P(DialogKeysByBuild, CtrlTabFamilySwitchesPagesFromAnyControl) {
  OpenRead(GetParam());
  QComboBox& baud = List(sheet->SerialPage(), "baudRateList");
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int page;  // from the Serial page
  };
  const Step steps[] = {{Qt::Key_Tab, Qt::ControlModifier, 2},
                        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
                        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 0},
                        {Qt::Key_PageDown, Qt::ControlModifier, 2},
                        {Qt::Key_PageUp, Qt::ControlModifier, 0}};
  QWidget* controls[] = {&baud, &sheet->ReadButton(), &sheet->DeviceBar().ConnectButton(),
                         &Field(sheet->CanPage(), "idEdit")};
  for (QWidget* control : controls) {
    for (const Step& step : steps) {
      SCOPED_TRACE(control->objectName().toStdString() + " " + std::to_string(step.key));
      sheet->Tabs().setCurrentIndex(control == controls[3] ? 2 : 1);
      control->setFocus(Qt::TabFocusReason);
      ASSERT_EQ(control, QApplication::focusWidget());
      Press(step.key, step.modifiers);
      // from CAN the next page is Conversion, the previous Serial
      const int expected = control == controls[3] ? (step.page == 2 ? 0 : 1) : step.page;
      EXPECT_EQ(expected, sheet->Tabs().currentIndex());
    }
  }
  EXPECT_EQ(9, baud.currentIndex());  // the list never took the keys
}

// A wheel turn over `widget`, one notch down.
void Wheel(QWidget& widget) {
  const QPointF at = widget.rect().center();
  QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&widget, &wheel);
}

TEST_P(DialogKeysByBuild, WheelLeavesAListWithoutFocusAlone) {
  OpenRead(GetParam());
  sheet->Tabs().setCurrentIndex(1);
  QComboBox& parity = List(sheet->SerialPage(), "parityList");
  QComboBox& model = sheet->DeviceBar().ModelList();
  sheet->ReadButton().setFocus();
  Wheel(parity);
  EXPECT_EQ(0, parity.currentIndex());
  EXPECT_EQ(&sheet->ReadButton(), QApplication::focusWidget());  // nor did it take the focus
  Connect();                                                     // the bar's lists open again
  Wheel(model);
  EXPECT_EQ(0, model.currentIndex());

  model.setFocus(Qt::TabFocusReason);  // with the focus the wheel works
  Wheel(model);
  EXPECT_EQ(1, model.currentIndex());
}

INSTANTIATE_TEST_SUITE_P(Builds, DialogKeysByBuild, testing::Values(Build::English, Build::Chinese),
                         BuildName);

// "COM &Port" and "&Parity" share P; "设备(&T)" and "帧类型(&T)" share T.
TEST_F(DialogKeysTest, SharedAcceleratorReachesTheEnabledControl) {
  struct Case {
    Build build;
    Qt::Key letter;
    int page;
    const char* pageList;  // the page's control with that letter
  };
  for (const Case& c : {Case{Build::English, Qt::Key_P, 1, "parityList"},
                        Case{Build::Chinese, Qt::Key_T, 2, "frameTypeList"}}) {
    SCOPED_TRACE(c.pageList);
    StartConverter({"--model", "A"});
    Open(c.build);
    QComboBox& barList =
        c.letter == Qt::Key_P ? sheet->DeviceBar().PortList() : sheet->DeviceBar().ModelList();
    QWidget& page = *sheet->Tabs().widget(c.page);
    QComboBox& pageList = List(page, c.pageList);
    sheet->Tabs().setCurrentIndex(c.page);
    Activate();

    // Qt hands a shared letter to its labels in turn, press after press:
    // every press must land on the control that can take it.
    auto expectEveryPressOn = [&](QWidget& control) {
      for (int press = 0; press < 3; ++press) {
        sheet->Tabs().tabBar()->setFocus();
        Press(c.letter, Qt::AltModifier);
        EXPECT_EQ(&control, QApplication::focusWidget()) << "press " << press;
      }
    };
    // Disconnected: the page's list is greyed, the bar's is not.
    expectEveryPressOn(barList);
    Connect();
    ASSERT_TRUE(sheet->Port().IsOpen());
    expectEveryPressOn(pageList);
    TearDown();
    sim.Stop();
  }
}

}  // namespace
}  // namespace corvane::test
