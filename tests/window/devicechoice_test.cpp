// Choosing the device behind a COM name in the window: the COM list's
// "Use device" menu writes the port map, the list's tooltips and the
// connection follow it, and the box for a missing device names the devices
// present and the menu. The devices are a temporary /dev tree whose USB
// adapter leads to a simulator's pseudo-terminal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <string>

#include "childprocess.h"
#include "portdevicemenu.h"
#include "tempdir.h"
#include "waituntil.h"
#include "windowtesting.h"

namespace corvane {
namespace {

using test::BuildName;

class DeviceChoiceTest : public test::WindowFixture, public testing::WithParamInterface<Build> {
 protected:
  void SetUp() override {
    StartConverter({"--model", "A"});
    // The simulator is reached through the map alone.
    qunsetenv("CORVANE_COM1");
    roots = {devices / "dev", devices / "sys", devices / "dev/serial/by-id", devices / "proc"};
    devices.Link("dev/ttyUSB0", sim.PtyPath());
    adapter = devices.Link("dev/serial/by-id/usb-Test_Adapter_A1-if00-port0", "../../ttyUSB0");
    // A serial port on the main board: a UART answers behind it.
    board = devices.Link("dev/ttyS0", "/dev/null");
    devices.Write("sys/ttyS0/type", "4\n");
    Open(GetParam(), /*withPortMap=*/true);
    sheet->SetPortMapStore(portMap, roots);
  }

  // The "Use device" submenu of the menu for COMn, and its entries' texts.
  struct UseMenu {
    std::unique_ptr<QMenu> menu;
    QMenu* use = nullptr;
    QStringList texts;
  };
  UseMenu MenuFor(int comNumber) {
    UseMenu m;
    m.menu = sheet->DeviceMenu()->Make(comNumber);
    m.use = m.menu->findChild<QMenu*>(QStringLiteral("useDeviceMenu"));
    if (m.use)
      for (QAction* a : m.use->actions()) m.texts << a->text();
    return m;
  }
  QAction* Entry(const UseMenu& m, const std::string& name) {
    for (QAction* a : m.use->actions())
      if (a->text() == QString::fromStdString(name)) return a;
    return nullptr;
  }
  QString ComToolTip(int comNumber) const {
    return sheet->DeviceBar().PortList().itemData(comNumber - 1, Qt::ToolTipRole).toString();
  }
  bool English() const { return GetParam() == Build::English; }
  QString PortMapWord() const {
    return English() ? QStringLiteral("port map") : QStringLiteral("端口映射");
  }

  // `corvane-cli map ARGS` run for this test's user, as another program.
  void Map(const std::vector<std::string>& args) {
    std::vector<std::string> argv{CORVANE_CLI_PATH, "map"};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string config =
        QFileInfo(QFileInfo(profilePath).absolutePath()).absolutePath().toStdString();
    const test::ChildRun run =
        test::RunChild(argv, {"XDG_CONFIG_HOME=" + config}, std::chrono::seconds(30));
    ASSERT_EQ(run.status, 0) << run.out;
  }
  // Runs the event loop until `check` holds, for at most 30 s.
  static bool WaitFor(const std::function<bool()>& check) {
    return test::WaitUntil(check, std::chrono::seconds(30), [] { QTest::qWait(20); });
  }

  test::TempDir devices;
  DeviceRoots roots;
  std::string adapter;
  std::string board;
};

TEST_P(DeviceChoiceTest, UseDeviceMapsTheComNameByItsStableNameAndConnects) {
  UseMenu m = MenuFor(1);
  ASSERT_NE(m.use, nullptr);
  EXPECT_EQ(m.use->title(), English() ? QStringLiteral("Use device") : QStringLiteral("使用设备"));
  // Board ports by path, adapters by their by-id name; nothing chosen yet.
  EXPECT_EQ(m.texts, (QStringList{QString::fromStdString(board), QString::fromStdString(adapter)}));
  for (QAction* a : m.use->actions()) EXPECT_FALSE(a->isChecked()) << a->text().toStdString();
  QAction* byDefault = m.menu->actions().last();
  EXPECT_EQ(byDefault->text(), English() ? QStringLiteral("Use the default device, /dev/ttyS0")
                                         : QStringLiteral("使用默认设备 /dev/ttyS0"));
  EXPECT_FALSE(byDefault->isEnabled());

  Entry(m, adapter)->trigger();
  // The same entry corvane-cli map writes, in the same file.
  EXPECT_EQ(PortMap(profilePath).Lookup(1), adapter);
  EXPECT_TRUE(ProfileBytes().contains(QByteArray::fromStdString("COM1=" + adapter)));
  EXPECT_EQ(ComToolTip(1),
            QStringLiteral("COM1: %1 (%2)")
                .arg(QString::fromStdString(adapter),
                     English() ? QStringLiteral("port map") : QStringLiteral("端口映射")));
  EXPECT_TRUE(boxes.texts.empty());

  // The menu shows the choice, and the way back.
  m = MenuFor(1);
  EXPECT_TRUE(Entry(m, adapter)->isChecked());
  EXPECT_FALSE(Entry(m, board)->isChecked());
  EXPECT_TRUE(m.menu->actions().last()->isEnabled());

  sheet->DeviceBar().PortList().setCurrentIndex(0);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen())
      << (boxes.texts.empty() ? "" : boxes.texts.back().toStdString());
  Click(sheet->ReadButton());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], test::ReadSucceeded(GetParam()));
}

TEST_P(DeviceChoiceTest, UseTheDefaultDeviceRemovesTheEntry) {
  ASSERT_TRUE(portMap.Set(3, adapter));
  UseMenu m = MenuFor(3);
  EXPECT_TRUE(Entry(m, adapter)->isChecked());
  m.menu->actions().last()->trigger();
  EXPECT_EQ(portMap.Lookup(3), std::nullopt);
  EXPECT_TRUE(ComToolTip(3).startsWith(QStringLiteral("COM3: /dev/ttyS2 (")))
      << ComToolTip(3).toStdString();
}

TEST_P(DeviceChoiceTest, AMapThatCannotBeWrittenOrIsOverriddenIsSaidInABox) {
  // An environment variable takes precedence over the map: the entry is
  // written, and the box says why it does not count here.
  qputenv("CORVANE_COM2", "/dev/null");
  UseMenu m = MenuFor(2);
  // The way back names the default device all the same, and that the
  // variable overrides it.
  EXPECT_EQ(m.menu->actions().last()->text(),
            English()
                ? QStringLiteral("Use the default device, /dev/ttyS1 (CORVANE_COM2 "
                                 "overrides it with /dev/null)")
                : QStringLiteral("使用默认设备 /dev/ttyS1（已被 CORVANE_COM2 覆盖为 /dev/null）"));
  Entry(m, adapter)->trigger();
  qunsetenv("CORVANE_COM2");
  EXPECT_EQ(portMap.Lookup(2), adapter);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0],
            English() ? QStringLiteral("COM2 is set by the environment variable CORVANE_COM2, "
                                       "which takes precedence over the port map.")
                      : QStringLiteral("COM2 由环境变量 CORVANE_COM2 设定，它优先于端口映射。"));

  // A settings folder that is a file: the map cannot be written.
  boxes.texts.clear();
  const std::string blocked = devices.Write("blocked", "");
  const PortMap unwritable(QString::fromStdString(blocked + "/CORVANE.conf"));
  sheet->SetPortMapStore(unwritable, roots);
  m = MenuFor(4);
  Entry(m, adapter)->trigger();
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0],
            (English() ? QStringLiteral("Cannot update %1.") : QStringLiteral("无法更新 %1。"))
                .arg(QString::fromStdString(blocked + "/CORVANE.conf")));
  EXPECT_EQ(boxes.captions[0], English() ? QStringLiteral("Configration") : QStringLiteral("配置"));
  sheet->SetPortMapStore(portMap, roots);  // the map outlives the window again
}

TEST_P(DeviceChoiceTest, TheMissingDeviceBoxNamesTheDevicesPresentAndTheMenu) {
  const std::string gone = devices / "dev/ttyUSB7";
  ASSERT_TRUE(portMap.Set(2, gone));
  sheet->DeviceBar().PortList().setCurrentIndex(1);
  Connect();
  EXPECT_FALSE(sheet->Port().IsOpen());
  ASSERT_EQ(boxes.texts.size(), 1u);
  const QString present =
      QString::fromStdString(board) + (English() ? ", " : "、") + QString::fromStdString(adapter);
  const QString g = QString::fromStdString(gone);
  EXPECT_EQ(
      boxes.texts[0],
      English()
          ? QStringLiteral("Invalid serial port!\n%1: No such file or directory \u2014 no such "
                           "device (is the adapter plugged in?).\nSerial devices present: %2. "
                           "To point COM2 at one, "
                           "right-click the COM Port list and choose Use device.")
                .arg(g, present)
          : QStringLiteral("当前串口不可用！\n%1：设备不存在。适配器是否已插好？\n现有串口设备："
                           "%2。要让 COM2 指向其中之一，请右击“串口号”列表并选择“使用设备”。")
                .arg(g, present));

  // No device at all.
  boxes.texts.clear();
  sheet->SetPortMapStore(
      portMap, DeviceRoots{devices / "none", devices / "none", devices / "none", devices / "none"});
  Connect();
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(boxes.texts[0].endsWith(English() ? QStringLiteral("\nNo serial device is present.")
                                                : QStringLiteral("\n没有串口设备。")))
      << boxes.texts[0].toStdString();
  UseMenu m = MenuFor(2);
  EXPECT_EQ(m.texts, QStringList{English() ? QStringLiteral("No serial device is present")
                                           : QStringLiteral("没有串口设备")});
  EXPECT_FALSE(m.use->actions().front()->isEnabled());
}

// corvane-cli map changes the map while the window is open: the COM list's
// tooltips follow at once, after a second replacement of the file as after
// the first, although the settings folder did not exist when the window
// opened; a menu on show checks the device COM1 stands for now.
TEST_P(DeviceChoiceTest, TooltipsAndTheOpenMenuFollowCorvaneCliMap) {
  ASSERT_FALSE(QFileInfo::exists(QFileInfo(profilePath).absolutePath()));
  QComboBox& list = sheet->DeviceBar().PortList();
  list.setCurrentIndex(0);
  Map({"COM1", adapter});
  const std::optional<std::string> stored = PortMap(profilePath).Lookup(1);
  ASSERT_TRUE(stored.has_value());
  const QString mapped =
      QStringLiteral("COM1: %1 (%2)").arg(QString::fromStdString(*stored), PortMapWord());
  EXPECT_TRUE(WaitFor([&] { return list.toolTip() == mapped; })) << list.toolTip().toStdString();
  EXPECT_EQ(ComToolTip(1), mapped);

  Map({"COM1", "--clear"});
  EXPECT_TRUE(WaitFor([&] {
    return list.toolTip().startsWith(QStringLiteral("COM1: /dev/ttyS0 ("));
  })) << list.toolTip().toStdString();

  // The menu is up (a right click) while the map changes.
  bool checkedWhileUp = false;
  bool defaultEnabledWhileUp = false;
  bool menuSeen = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    menuSeen = true;
    auto* use = menu->findChild<QMenu*>(QStringLiteral("useDeviceMenu"));
    QAction* byDefault = menu->actions().last();
    auto adapterChecked = [&] {
      for (QAction* a : use->actions())
        if (a->text() == QString::fromStdString(adapter)) return a->isChecked();
      return false;
    };
    EXPECT_FALSE(adapterChecked());
    EXPECT_FALSE(byDefault->isEnabled());
    Map({"COM1", adapter});
    checkedWhileUp = WaitFor(adapterChecked);
    defaultEnabledWhileUp = byDefault->isEnabled();
    menu->close();
  });
  emit list.customContextMenuRequested(QPoint(4, 4));
  EXPECT_TRUE(menuSeen);
  EXPECT_TRUE(checkedWhileUp);
  EXPECT_TRUE(defaultEnabledWhileUp);
}

INSTANTIATE_TEST_SUITE_P(Builds, DeviceChoiceTest, testing::Values(Build::English, Build::Chinese),
                         BuildName);

}  // namespace
}  // namespace corvane
