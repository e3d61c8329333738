// The window's keys and wheel as a platform dialog has them, written once
// and run at two levels: Qt's test functions on the offscreen platform
// (window/dialogkeys_test.cpp) and real keys, clicks and wheel turns under
// a window manager with real boxes (desktop/window_input_test.cpp).
//
// - Enter on a focused button presses it, after a click on it and its box
//   as after Tab;
// - Enter and Esc elsewhere run Default and Read;
// - the device bar's lists ignore Enter and Esc;
// - the Ctrl+Tab family switches pages from any control;
// - the wheel leaves a list without the focus alone;
// - a shared accelerator reaches the control that can take it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "windowtesting.h"

namespace corvane::test {

// One key as Qt's test functions send it and as xdotool names it.
struct Keystroke {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* xdotool;
};

inline const Keystroke kReturn{Qt::Key_Return, Qt::NoModifier, "Return"};
inline const Keystroke kKeypadEnter{Qt::Key_Enter, Qt::KeypadModifier, "KP_Enter"};
inline const Keystroke kEscape{Qt::Key_Escape, Qt::NoModifier, "Escape"};
inline const Keystroke kTab{Qt::Key_Tab, Qt::NoModifier, "Tab"};

// A box the window showed, as either level sees it. Only real boxes tell
// whether the window manager holds them modal.
struct SeenBox {
  QString caption;
  QString text;
  std::optional<bool> modal;
};

// The scenarios over a level's way of sending input. `Level` is a window
// fixture that provides:
//   void OpenActive(Build)            the window up and active
//   void ClickOn(QWidget&)            a click in its middle
//   void TabTo(QWidget&)              Tab from the control before it
//   void Press(const Keystroke&)      a key to the focused control
//   void Wheel(QWidget&)              one notch down over it
//   bool Eventually(std::function<bool()>)  waits for the window to get there
//   std::vector<SeenBox> Boxes()      the boxes shown so far
template <class Level>
class DialogKeyScenarios : public Level {
 protected:
  using Level::Boxes;
  using Level::ClickOn;
  using Level::Eventually;
  using Level::OpenActive;
  using Level::Press;
  using Level::sheet;
  using Level::TabTo;
  using Level::Wheel;

  // Opens the window connected to a converter whose values differ from the
  // factory's, and reads them once, so that a Default would show.
  void OpenConnectedAndRead(Build build) {
    ConverterConfig converter = RecordUnlikeFactory(build);
    converter.SerialParity = 0;  // the key checks below expect the first parity
    this->StartConverter({"--model", "A", "--block", BlockHex(converter)});
    OpenActive(build);
    ConnectByClick();
    sheet->OnRead();
    ASSERT_TRUE(Eventually([&] { return Boxes().size() == 1; }));
    ASSERT_NE(this->Shown(), FactoryConfig(build));
  }

  void ConnectByClick() {
    const bool wasOpen = sheet->Port().IsOpen();
    ClickOn(sheet->DeviceBar().ConnectButton());
    ASSERT_TRUE(Eventually([&] { return sheet->Port().IsOpen() != wasOpen; }));
  }

  // Gives `target` the focus as a user does: a click, or Tab from the
  // control before it. A click on a list opens it; Esc closes it again.
  void FocusOn(QWidget& target, Focus how) {
    if (how == Focus::Tab) {
      TabTo(target);
    } else {
      ClickOn(target);
      if (qobject_cast<QComboBox*>(&target) != nullptr) {
        ASSERT_TRUE(Eventually([] { return QApplication::activePopupWidget() != nullptr; }));
        Press(kEscape);
        ASSERT_TRUE(Eventually([] { return QApplication::activePopupWidget() == nullptr; }));
      }
    }
    ASSERT_TRUE(Eventually([&] { return QApplication::focusWidget() == &target; }))
        << target.objectName().toStdString();
  }

  // The control Tab goes to from `control`.
  static QWidget* NextTabStop(QWidget& control) {
    QWidget* next = control.nextInFocusChain();
    while (!(next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)))
      next = next->nextInFocusChain();
    return next;
  }

  // Tab from `control`, and once the focus has moved on, every key sent
  // before has been handled.
  void TabOnFrom(QWidget& control) {
    QWidget* next = NextTabStop(control);
    Press(kTab);
    ASSERT_TRUE(Eventually([&] { return QApplication::focusWidget() == next; }))
        << "Tab from " << control.objectName().toStdString();
  }

  void EnterPressesTheFocusedButton(Build build, Focus how) {
    OpenConnectedAndRead(build);
    int presses = 0;  // of Read and of Write each
    for (const auto& c : this->Buttons()) {
      SCOPED_TRACE(c.name);
      int clicks = 0;
      const auto counted = QObject::connect(c.button, &QPushButton::clicked, [&] { ++clicks; });
      const int focusClicks = how == Focus::Click ? 1 : 0;
      FocusOn(*c.button, how);
      // After a click on Read and its box, the focus is back on Read.
      ASSERT_TRUE(Eventually([&] {
        return clicks == focusClicks && !QApplication::activeModalWidget() &&
               QApplication::focusWidget() == c.button;
      })) << "the focus left the button after its box";
      const ConverterConfig before = this->Shown();
      Press(kReturn);
      EXPECT_TRUE(Eventually([&] { return clicks == focusClicks + 1; })) << clicks;
      ASSERT_TRUE(Eventually([] { return !QApplication::activeModalWidget(); }));
      if (c.button != &sheet->DefaultButton()) {
        EXPECT_EQ(before, this->Shown()) << "Default ran";
      }
      Press(kKeypadEnter);  // the keypad's Enter alike
      EXPECT_TRUE(Eventually([&] { return clicks == focusClicks + 2; })) << clicks;
      ASSERT_TRUE(Eventually([] { return !QApplication::activeModalWidget(); }));
      QObject::disconnect(counted);
      if (c.button == &sheet->ReadButton()) presses = clicks;
    }
    for (const SeenBox& box : Boxes()) {
      EXPECT_EQ(box.caption,
                build == Build::English ? QStringLiteral("Configration") : QStringLiteral("配置"));
      if (box.modal) {
        EXPECT_TRUE(*box.modal);
      }
    }
    EXPECT_EQ(presses, how == Focus::Click ? 3 : 2);
    EXPECT_EQ(this->Requests(kReadRequestTrace), 1 + presses);
    EXPECT_EQ(this->Requests(kWriteRequestTrace), presses);
  }

  void EnterAndEscElsewhereRunDefaultAndRead(Build build, Focus how) {
    OpenConnectedAndRead(build);
    sheet->Tabs().setCurrentIndex(2);
    QWidget& id = this->Field(sheet->CanPage(), "idEdit");
    FocusOn(id, how);
    Press(kEscape);
    ASSERT_TRUE(Eventually([&] { return Boxes().size() == 2; }));
    EXPECT_EQ(Boxes()[1].text, ReadSucceeded(build));
    EXPECT_EQ(this->Requests(kReadRequestTrace), 2);
    ConverterConfig factory = FactoryConfig(build);
    factory.CanAcptCodeLeft = sheet->Config().CanAcptCodeLeft;  // Default leaves the halves
    factory.CanAcptCodeRight = sheet->Config().CanAcptCodeRight;
    factory.CanAcptMaskLeft = sheet->Config().CanAcptMaskLeft;
    factory.CanAcptMaskRight = sheet->Config().CanAcptMaskRight;
    Press(kReturn);
    EXPECT_TRUE(Eventually([&] { return this->Shown() == factory; }));
    EXPECT_EQ(this->Shown(), factory);
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_TRUE(sheet->isVisible());
  }

  void DeviceBarIgnoresEnterAndEscAwayFromItsButton(Build build, Focus how) {
    this->StartConverter({"--model", "A"});
    OpenActive(build);
    for (QComboBox* list : {&sheet->DeviceBar().ModelList(), &sheet->DeviceBar().PortList()}) {
      SCOPED_TRACE(list->objectName().toStdString());
      FocusOn(*list, how);
      const ConverterConfig before = this->Shown();
      Press(kReturn);
      Press(kKeypadEnter);
      Press(kEscape);
      // Tab goes on once the keys before it have been handled: the list
      // kept the focus through them.
      TabOnFrom(*list);
      EXPECT_FALSE(sheet->Port().IsOpen());
      EXPECT_EQ(before, this->Shown());
      EXPECT_TRUE(Boxes().empty());
    }
  }

  void CtrlTabFamilySwitchesPagesFromAnyControl(Build build) {
    OpenConnectedAndRead(build);
    QComboBox& baud = this->List(sheet->SerialPage(), "baudRateList");
    QComboBox& parity = this->List(sheet->SerialPage(), "parityList");
    QWidget& id = this->Field(sheet->CanPage(), "idEdit");
    struct Step {
      Keystroke keys;
      int page;  // from the Serial page
    };
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Step steps[] = {
        {{Qt::Key_Tab, Qt::ControlModifier, "ctrl+Tab"}, 2},
        {{Qt::Key_Backtab, ctrlShift, "ctrl+shift+Tab"}, 0},
        {{Qt::Key_Tab, ctrlShift, "ctrl+shift+Tab"}, 0},
        {{Qt::Key_PageDown, Qt::ControlModifier, "ctrl+Next"}, 2},
        {{Qt::Key_PageUp, Qt::ControlModifier, "ctrl+Prior"}, 0},
        {{Qt::Key_PageDown, Qt::ControlModifier | Qt::KeypadModifier, "ctrl+KP_Next"}, 2},
    };
    QWidget* controls[] = {&baud,
                           &parity,
                           &sheet->ReadButton(),
                           &sheet->WriteButton(),
                           &sheet->DeviceBar().ConnectButton(),
                           &id};
    for (QWidget* control : controls) {
      for (const Step& step : steps) {
        SCOPED_TRACE(control->objectName().toStdString() + " " + step.keys.xdotool);
        const bool onCan = control == &id;
        sheet->Tabs().setCurrentIndex(onCan ? 2 : 1);
        control->setFocus(Qt::TabFocusReason);
        // (on a desktop, once the window manager has given the window the
        // focus back after the read's box)
        ASSERT_TRUE(Eventually([&] { return QApplication::focusWidget() == control; }));
        Press(step.keys);
        // from CAN the next page is Conversion, the previous Serial
        const int expected = onCan ? (step.page == 2 ? 0 : 1) : step.page;
        EXPECT_TRUE(Eventually([&] { return sheet->Tabs().currentIndex() == expected; }))
            << sheet->Tabs().currentIndex();
      }
    }
    // around the ends, from the first page back to the last and on
    sheet->Tabs().setCurrentIndex(0);
    sheet->ReadButton().setFocus(Qt::TabFocusReason);
    Press({Qt::Key_PageUp, Qt::ControlModifier, "ctrl+Prior"});
    EXPECT_TRUE(Eventually([&] { return sheet->Tabs().currentIndex() == 2; }));
    Press({Qt::Key_Tab, Qt::ControlModifier, "ctrl+Tab"});
    EXPECT_TRUE(Eventually([&] { return sheet->Tabs().currentIndex() == 0; }));
    EXPECT_EQ(9, baud.currentIndex());  // the lists never took the keys
    EXPECT_EQ(0, parity.currentIndex());
  }

  // A turn over `list` while `focused` has the focus changes nothing; with
  // the focus the same turn moves the list by one.
  void ExpectWheelNeedsTheFocus(QComboBox& list, QWidget& focused) {
    const int first = list.currentIndex();
    focused.setFocus(Qt::OtherFocusReason);
    Wheel(list);
    // Tab from the focused control lands where it should: the turn has
    // been handled and the list did not take the focus.
    TabOnFrom(focused);
    EXPECT_EQ(first, list.currentIndex());
    TabTo(list);
    Wheel(list);
    EXPECT_TRUE(Eventually([&] { return list.currentIndex() != first; }));
    EXPECT_EQ(first + 1, list.currentIndex());
  }

  void WheelLeavesAListWithoutFocusAlone(Build build) {
    OpenConnectedAndRead(build);
    sheet->Tabs().setCurrentIndex(1);
    {
      SCOPED_TRACE("parity");
      ExpectWheelNeedsTheFocus(this->List(sheet->SerialPage(), "parityList"), sheet->ReadButton());
    }
    ConnectByClick();  // disconnected, the bar's lists open again
    SCOPED_TRACE("model");
    ExpectWheelNeedsTheFocus(sheet->DeviceBar().ModelList(), sheet->DeviceBar().PortList());
  }

  // "COM &Port" and "&Parity" share P; "设备(&T)" and "帧类型(&T)" share T.
  void SharedAcceleratorReachesTheEnabledControl(Build build) {
    const bool english = build == Build::English;
    const Keystroke letter = english ? Keystroke{Qt::Key_P, Qt::AltModifier, "alt+p"}
                                     : Keystroke{Qt::Key_T, Qt::AltModifier, "alt+t"};
    const int page = english ? 1 : 2;
    this->StartConverter({"--model", "A"});
    OpenActive(build);
    QComboBox& barList = english ? sheet->DeviceBar().PortList() : sheet->DeviceBar().ModelList();
    QComboBox& pageList =
        this->List(*sheet->Tabs().widget(page), english ? "parityList" : "frameTypeList");
    sheet->Tabs().setCurrentIndex(page);

    // Qt hands a shared letter to its labels in turn, press after press:
    // every press must land on the control that can take it.
    auto everyPressReaches = [&](QWidget& control) {
      for (int press = 0; press < 3; ++press) {
        sheet->Tabs().tabBar()->setFocus();
        Press(letter);
        EXPECT_TRUE(Eventually([&] { return QApplication::focusWidget() == &control; }))
            << "press " << press;
      }
    };
    everyPressReaches(barList);  // disconnected: the page's list is greyed
    ConnectByClick();
    everyPressReaches(pageList);  // connected: the bar's list is
  }
};

// One row of the table: a scenario in one build, with the focus moved one
// way (scenarios that move no focus run once per build).
struct DialogKeyCase {
  enum class Scenario {
    EnterPressesTheFocusedButton,
    EnterAndEscElsewhereRunDefaultAndRead,
    DeviceBarIgnoresEnterAndEscAwayFromItsButton,
    CtrlTabFamilySwitchesPagesFromAnyControl,
    WheelLeavesAListWithoutFocusAlone,
    SharedAcceleratorReachesTheEnabledControl,
  };
  Scenario scenario;
  const char* name;
  Build build;
  Focus focus;
  bool byFocus;  // the scenario runs with the focus moved both ways
};

inline std::vector<DialogKeyCase> DialogKeyCases() {
  using S = DialogKeyCase::Scenario;
  struct Row {
    S scenario;
    const char* name;
    bool byFocus;
  };
  const Row rows[] = {
      {S::EnterPressesTheFocusedButton, "EnterPressesTheFocusedButton", true},
      {S::EnterAndEscElsewhereRunDefaultAndRead, "EnterAndEscElsewhereRunDefaultAndRead", true},
      {S::DeviceBarIgnoresEnterAndEscAwayFromItsButton,
       "DeviceBarIgnoresEnterAndEscAwayFromItsButton", true},
      {S::CtrlTabFamilySwitchesPagesFromAnyControl, "CtrlTabFamilySwitchesPagesFromAnyControl",
       false},
      {S::WheelLeavesAListWithoutFocusAlone, "WheelLeavesAListWithoutFocusAlone", false},
      {S::SharedAcceleratorReachesTheEnabledControl, "SharedAcceleratorReachesTheEnabledControl",
       false},
  };
  std::vector<DialogKeyCase> cases;
  for (const Row& row : rows) {
    for (Build build : {Build::English, Build::Chinese}) {
      if (row.byFocus) {
        cases.push_back({row.scenario, row.name, build, Focus::Click, true});
        cases.push_back({row.scenario, row.name, build, Focus::Tab, true});
      } else {
        cases.push_back({row.scenario, row.name, build, Focus::Tab, false});
      }
    }
  }
  return cases;
}

inline std::string DialogKeyCaseName(const testing::TestParamInfo<DialogKeyCase>& info) {
  const DialogKeyCase& c = info.param;
  return std::string(c.name) + (c.build == Build::English ? "_English" : "_Chinese") +
         (c.byFocus ? (c.focus == Focus::Click ? "ByClick" : "ByTab") : "");
}

inline void PrintTo(const DialogKeyCase& c, std::ostream* out) {
  *out << c.name;
}

// The test body of either level: the case's scenario in its build.
template <class Level>
class DialogKeysTest : public DialogKeyScenarios<Level>,
                       public testing::WithParamInterface<DialogKeyCase> {
 protected:
  void RunCase() {
    const DialogKeyCase& c = GetParam();
    using S = DialogKeyCase::Scenario;
    switch (c.scenario) {
      case S::EnterPressesTheFocusedButton:
        return this->EnterPressesTheFocusedButton(c.build, c.focus);
      case S::EnterAndEscElsewhereRunDefaultAndRead:
        return this->EnterAndEscElsewhereRunDefaultAndRead(c.build, c.focus);
      case S::DeviceBarIgnoresEnterAndEscAwayFromItsButton:
        return this->DeviceBarIgnoresEnterAndEscAwayFromItsButton(c.build, c.focus);
      case S::CtrlTabFamilySwitchesPagesFromAnyControl:
        return this->CtrlTabFamilySwitchesPagesFromAnyControl(c.build);
      case S::WheelLeavesAListWithoutFocusAlone:
        return this->WheelLeavesAListWithoutFocusAlone(c.build);
      case S::SharedAcceleratorReachesTheEnabledControl:
        return this->SharedAcceleratorReachesTheEnabledControl(c.build);
    }
  }
};

}  // namespace corvane::test
