// The window's keys, clicks and wheel with real input under a window
// manager, real modal boxes included (the scenarios of
// dialogkeyscenarios.h): after a click on Read and its box, the next Enter
// reads again instead of throwing the values away.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>

#include "desktoptesting.h"
#include "dialogkeyscenarios.h"

namespace corvane::test {
namespace {

class WindowInputTest : public DesktopWindowTest {};

// Real input for the dialog-key scenarios: keys from xdotool to the
// window the window manager has activated, clicks and wheel turns at the
// control's place on the screen, the boxes real ones answered with Return.
class RealInput : public DesktopWindowTest {
 protected:
  void OpenActive(Build build) { DesktopWindowTest::OpenActive(build); }
  void Press(const Keystroke& keys) { Keys(keys.xdotool); }

  // One notch down, as the wheel's button 5.
  void Wheel(QWidget& target) {
    const QPoint over = target.mapToGlobal(target.rect().center());
    ASSERT_TRUE(Desktop().Click(over.x(), over.y(), 5));
  }

  bool Eventually(const std::function<bool()>& check) { return WaitFor(check); }

  std::vector<SeenBox> Boxes() const {
    std::vector<SeenBox> seen;
    for (const AnsweredBoxes::Box& box : answered.shown)
      seen.push_back({box.caption, box.text, box.modal});
    return seen;
  }
};

using DialogKeysOnTheDesktop = DialogKeysTest<RealInput>;

TEST_P(DialogKeysOnTheDesktop, Scenario) {
  RunCase();
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogKeysOnTheDesktop, testing::ValuesIn(DialogKeyCases()),
                         DialogKeyCaseName);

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
