// The window's keys, clicks and wheel with real input under a window
// manager, real modal boxes included: after a click on Read and its box,
// the next Enter reads again instead of throwing the values away.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>

#include "desktoptesting.h"

namespace corvane::test {
namespace {

class WindowInputTest : public DesktopWindowTest {};

class WindowInputByBuildAndFocus : public WindowInputTest,
                                   public testing::WithParamInterface<KeyCase> {};

TEST_P(WindowInputByBuildAndFocus, EnterPressesTheFocusedButton) {
  const auto [build, how] = GetParam();
  ConnectAndRead(build);
  for (const NamedButton& c : Buttons()) {
    SCOPED_TRACE(c.name);
    int clicks = 0;
    const auto counted = QObject::connect(c.button, &QPushButton::clicked, [&] { ++clicks; });
    int expected = 0;
    if (how == Focus::Click) {
      ClickOn(*c.button);
      ASSERT_TRUE(WaitFor([&] { return clicks == 1 && !QApplication::activeModalWidget(); }));
      expected = 1;
    } else {
      TabTo(*c.button);
    }
    // After a click on Read and its box, the focus is back on Read.
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == c.button; }))
        << "the focus left the button after its box";
    const ConverterConfig before = Shown();
    Keys("Return");
    EXPECT_TRUE(WaitFor([&] { return clicks == expected + 1; })) << clicks;
    ASSERT_TRUE(WaitFor([&] { return !QApplication::activeModalWidget(); }));
    if (c.button != &sheet->DefaultButton()) {
      EXPECT_EQ(before, Shown()) << "Default ran";
    }
    QObject::disconnect(counted);
  }
  for (const AnsweredBoxes::Box& box : answered.shown) {
    EXPECT_EQ(box.caption,
              build == Build::English ? QStringLiteral("Configration") : QStringLiteral("配置"));
    EXPECT_TRUE(box.modal);
  }
  const int presses = how == Focus::Click ? 2 : 1;
  EXPECT_EQ(Requests(kReadRequestTrace), 1 + presses);
  EXPECT_EQ(Requests(kWriteRequestTrace), presses);
}

TEST_P(WindowInputByBuildAndFocus, EnterAndEscElsewhereRunDefaultAndRead) {
  const auto [build, how] = GetParam();
  ConnectAndRead(build);
  sheet->Tabs().setCurrentIndex(2);
  QLineEdit& id = Field(sheet->CanPage(), "idEdit");
  if (how == Focus::Click) {
    ClickOn(id);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == &id; }));
  } else {
    TabTo(id);
  }
  Keys("Escape");
  ASSERT_TRUE(WaitFor([&] { return answered.shown.size() == 2; }));
  EXPECT_EQ(answered.shown[1].text, ReadSucceeded(build));
  EXPECT_EQ(Requests(kReadRequestTrace), 2);
  Keys("Return");
  EXPECT_TRUE(WaitFor([&] { return id.text() == QStringLiteral("00 00 00 00"); }));
  EXPECT_EQ(Shown().SerialBaudrate, 4);
  EXPECT_TRUE(sheet->isVisible());
}

TEST_P(WindowInputByBuildAndFocus, DeviceBarIgnoresEnterAndEscAwayFromItsButton) {
  const auto [build, how] = GetParam();
  StartConverter({"--model", "A"});
  OpenActive(build);
  QComboBox& ports = sheet->DeviceBar().PortList();
  if (how == Focus::Click) {
    ClickOn(ports);  // opens the list; Esc closes it
    ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() != nullptr; }));
    Keys("Escape");
    ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
  } else {
    TabTo(ports);
  }
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == &ports; }));
  const ConverterConfig before = Shown();
  Keys("Return Escape KP_Enter");
  // Tab goes on to the button once the keys before it have been handled.
  Keys("Tab");
  ASSERT_TRUE(
      WaitFor([&] { return QApplication::focusWidget() == &sheet->DeviceBar().ConnectButton(); }));
  EXPECT_FALSE(sheet->Port().IsOpen());
  EXPECT_EQ(before, Shown());
  EXPECT_TRUE(answered.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowInputByBuildAndFocus, kKeyCases, KeyCaseName);

class WindowInputByBuild : public WindowInputTest, public testing::WithParamInterface<Build> {};

TEST_P(WindowInputByBuild, CtrlTabFamilySwitchesPagesFromAnyControl) {
  ConnectAndRead(GetParam());
  QComboBox& baud = List(sheet->SerialPage(), "baudRateList");
  struct Step {
    const char* keys;
    int page;  // from the Serial page
  };
  const Step steps[] = {{"ctrl+Tab", 2},
                        {"ctrl+shift+Tab", 0},
                        {"ctrl+Next", 2},
                        {"ctrl+Prior", 0},
                        {"ctrl+KP_Next", 2}};
  for (QWidget* control : std::initializer_list<QWidget*>{
           &baud, &List(sheet->SerialPage(), "parityList"), &sheet->WriteButton(),
           &sheet->DeviceBar().ConnectButton()}) {
    for (const Step& step : steps) {
      SCOPED_TRACE(control->objectName().toStdString() + " " + step.keys);
      sheet->Tabs().setCurrentIndex(1);
      control->setFocus(Qt::TabFocusReason);
      Keys(step.keys);
      EXPECT_TRUE(WaitFor([&] { return sheet->Tabs().currentIndex() == step.page; }))
          << sheet->Tabs().currentIndex();
    }
  }
  // around the ends
  sheet->Tabs().setCurrentIndex(2);
  sheet->ReadButton().setFocus();
  Keys("ctrl+Tab");
  EXPECT_TRUE(WaitFor([&] { return sheet->Tabs().currentIndex() == 0; }));
  Keys("ctrl+Prior");
  EXPECT_TRUE(WaitFor([&] { return sheet->Tabs().currentIndex() == 2; }));
  EXPECT_EQ(9, baud.currentIndex());
  EXPECT_EQ(0, List(sheet->SerialPage(), "parityList").currentIndex());
}

TEST_P(WindowInputByBuild, WheelLeavesAListWithoutFocusAlone) {
  ConnectAndRead(GetParam());
  sheet->Tabs().setCurrentIndex(1);
  QComboBox& parity = List(sheet->SerialPage(), "parityList");
  sheet->ReadButton().setFocus();
  const QPoint over = parity.mapToGlobal(parity.rect().center());
  ASSERT_TRUE(Desktop().Click(over.x(), over.y(), 5));  // one notch down
  // With the focus, the same turn moves the list by one: once that shows,
  // the first turn has been handled too.
  TabTo(parity);
  ASSERT_TRUE(Desktop().Click(over.x(), over.y(), 5));
  EXPECT_TRUE(WaitFor([&] { return parity.currentIndex() != 0; }));
  EXPECT_EQ(1, parity.currentIndex());
}

INSTANTIATE_TEST_SUITE_P(Builds, WindowInputByBuild,
                         testing::Values(Build::English, Build::Chinese), BuildName);

// "COM &Port" and "&Parity" share P; "设备(&T)" and "帧类型(&T)" share T.
TEST_F(WindowInputTest, SharedAcceleratorReachesTheEnabledControl) {
  struct Case {
    Build build;
    const char* keys;
    int page;
    const char* pageList;
  };
  for (const Case& c : {Case{Build::English, "alt+p", 1, "parityList"},
                        Case{Build::Chinese, "alt+t", 2, "frameTypeList"}}) {
    SCOPED_TRACE(c.keys);
    StartConverter({"--model", "A"});
    OpenActive(c.build);
    QComboBox& barList =
        c.page == 1 ? sheet->DeviceBar().PortList() : sheet->DeviceBar().ModelList();
    QComboBox& pageList = List(*sheet->Tabs().widget(c.page), c.pageList);
    sheet->Tabs().setCurrentIndex(c.page);
    auto everyPressReaches = [&](QWidget& control) {
      for (int press = 0; press < 3; ++press) {
        sheet->Tabs().tabBar()->setFocus();
        Keys(c.keys);
        EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == &control; }))
            << "press " << press;
      }
    };
    everyPressReaches(barList);  // disconnected: the page's list is greyed
    ClickOn(sheet->DeviceBar().ConnectButton());
    ASSERT_TRUE(WaitFor([&] { return sheet->Port().IsOpen(); }));
    everyPressReaches(pageList);  // connected: the bar's list is
    TearDown();
    sim.Stop();
  }
}

TEST_F(WindowInputTest, ChineseResultBoxSpeaksChinese) {
  StartConverter({"--model", "A"});
  QTranslator* qt =
      InstallQtChineseTranslation(*QCoreApplication::instance(), QtTranslationsFolder());
  ASSERT_NE(qt, nullptr) << "Qt's Chinese catalogue (qt6-translations-l10n) is not installed";
  OpenActive(Build::Chinese);
  ClickOn(sheet->DeviceBar().ConnectButton());
  ASSERT_TRUE(WaitFor([&] { return sheet->Port().IsOpen(); }));
  ClickOn(sheet->ReadButton());
  ASSERT_TRUE(WaitFor([&] { return answered.shown.size() == 1; }));
  EXPECT_EQ(answered.shown[0].caption, QStringLiteral("配置"));
  EXPECT_EQ(answered.shown[0].text, QStringLiteral("读配置成功！"));
  EXPECT_EQ(answered.shown[0].button, QStringLiteral("确定"));
  EXPECT_TRUE(answered.shown[0].modal);
  QCoreApplication::removeTranslator(qt);
  delete qt;
}

}  // namespace
}  // namespace corvane::test
