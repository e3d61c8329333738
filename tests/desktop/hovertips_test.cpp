// Tooltips shown by a real pointer resting on a control under a window
// manager: the greyed lists of the Serial page say why they are greyed,
// and the COM list names the device that corvane-cli map has just given
// COM1 while the window stood open.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QToolTip>

#include "childprocess.h"
#include "desktoptesting.h"

namespace corvane::test {
namespace {

class HoverTipsTest : public DesktopWindowTest, public testing::WithParamInterface<Build> {
 protected:
  bool English() const { return GetParam() == Build::English; }

  // Rests the real pointer on the middle of `widget`, coming from outside
  // it, and waits until Qt shows a tooltip with `text`.
  bool TipShownOver(QWidget& widget, const QString& text) {
    const QPoint away = sheet->mapToGlobal(QPoint(2, 2));
    const QPoint over = widget.mapToGlobal(widget.rect().center());
    for (const QPoint& at : {away, over, over + QPoint(1, 0)}) {
      if (Desktop()
              .Run({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y())})
              .status != 0)
        return false;
      QTest::qWait(50);
    }
    const bool shown =
        WaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == text; }, 20s);
    if (!shown) {
      ADD_FAILURE() << widget.objectName().toStdString() << ": "
                    << (QToolTip::isVisible() ? QToolTip::text().toStdString() : "no tooltip");
    }
    return shown;
  }
};

TEST_P(HoverTipsTest, TheFixedSerialListsSayWhyTheyAreGreyed) {
  ConnectAndRead(GetParam());
  sheet->Tabs().setCurrentIndex(1);
  QWidget& page = sheet->SerialPage();
  ASSERT_TRUE(WaitFor([&] { return page.isVisible(); }));
  const QString fixed =
      English() ? QStringLiteral(
                      "Fixed by the converter: the tool neither reads nor writes this setting.")
                : QStringLiteral("由转换器固定：本工具既不读取也不写入此项设置。");
  const QString stopBits =
      English()
          ? fixed + QStringLiteral(" For 2 stop bits, choose \"2 stop bits\" in the Parity list.")
          : fixed + QStringLiteral("如需 2 个停止位，请在“奇偶校验”列表中选择“2停止位”。");
  auto& dataBits = Child<QComboBox>(page, "dataBitList");
  auto& stopBitLabel = Child<QLabel>(page, "stopBitLabel");
  auto& flowControl = Child<QComboBox>(page, "flowCtrlList");
  // Greyed while the page itself is editable.
  EXPECT_TRUE(Child<QComboBox>(page, "baudRateList").isEnabled());
  for (QWidget* fixedOne : {static_cast<QWidget*>(&dataBits), static_cast<QWidget*>(&stopBitLabel),
                            static_cast<QWidget*>(&flowControl)})
    EXPECT_FALSE(fixedOne->isEnabled()) << fixedOne->objectName().toStdString();
  EXPECT_TRUE(TipShownOver(dataBits, fixed));
  EXPECT_TRUE(TipShownOver(stopBitLabel, stopBits));
  EXPECT_TRUE(TipShownOver(flowControl, fixed));
}

TEST_P(HoverTipsTest, TheComListNamesTheDeviceCorvaneCliMapJustGaveIt) {
  // COM1 reaches the simulator through the map alone, mapped only once the
  // window is open.
  ASSERT_TRUE(sim.Start({"--model", "A"})) << sim.Error();
  qunsetenv("CORVANE_COM1");
  OpenActive(GetParam(), /*withPortMap=*/true);
  sheet->SetPortMapStore(portMap);
  QComboBox& list = sheet->DeviceBar().PortList();
  list.setCurrentIndex(0);

  const std::string config =
      QFileInfo(QFileInfo(profilePath).absolutePath()).absolutePath().toStdString();
  const ChildRun map = RunChild({CORVANE_CLI_PATH, "map", "COM1", sim.PtyPath()},
                                {"XDG_CONFIG_HOME=" + config}, 30s);
  ASSERT_EQ(map.status, 0) << map.out;
  EXPECT_TRUE(TipShownOver(
      list, QStringLiteral("COM1: %1 (%2)")
                .arg(QString::fromStdString(sim.PtyPath()),
                     English() ? QStringLiteral("port map") : QStringLiteral("端口映射"))));

  // Connect goes where the tooltip says.
  ClickOn(sheet->DeviceBar().ConnectButton());
  EXPECT_TRUE(WaitFor([&] { return sheet->Port().IsOpen(); }));
}

INSTANTIATE_TEST_SUITE_P(Builds, HoverTipsTest, testing::Values(Build::English, Build::Chinese),
                         BuildName);

}  // namespace
}  // namespace corvane::test
