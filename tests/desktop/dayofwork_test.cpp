// A technician's day on a real desktop: a file prepared without a
// converter, a Default undone with Ctrl+Z, a close by the window manager
// that asks about unwritten changes, and a COM name pointed at a USB
// adapter through the COM list's context menu. Real keys, clicks, menus
// and boxes under openbox.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>

#include "desktoptesting.h"
#include "portdevicemenu.h"
#include "tempdir.h"

namespace corvane::test {
namespace {

class DayOfWorkTest : public DesktopWindowTest {
 protected:
  QString Banner() const { return sheet->DeviceBar().BannerStatus().text(); }
  QLineEdit& Id() const { return Field(sheet->CanPage(), "idEdit"); }

  // Right-clicks `widget` and, inside the menu's own event loop, types
  // keys[i] once the i-th menu (a submenu after the first) has come up,
  // recording each menu's entries.
  QStringList PickFromMenu(QWidget& widget, const std::vector<std::string>& keys) {
    QStringList seen;
    std::size_t next = 0;
    const QMenu* last = nullptr;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (next >= keys.size() || !menu || menu == last || !menu->isVisible()) return;
      last = menu;
      for (const QAction* action : menu->actions())
        if (!action->isSeparator()) seen << action->text();
      EXPECT_TRUE(Desktop().Key(keys[next++]));
    });
    poll.start();
    const QPoint at = widget.mapToGlobal(widget.rect().center());
    EXPECT_TRUE(Desktop().Click(at.x(), at.y(), 3));
    EXPECT_TRUE(WaitFor([&] { return next == keys.size() && !QApplication::activePopupWidget(); }))
        << "the menu did not take its keys";
    return seen;
  }
};

// A file opened with Ctrl+O before any converter is there: the pages take
// its values, the banner names it, a real click on Connect keeps them and
// sends nothing.
TEST_F(DayOfWorkTest, PreparedWithoutAConverterThenConnected) {
  StartConverter({"--model", "A"});
  OpenActive(Build::English);
  ASSERT_FALSE(sheet->Port().IsOpen());
  const QString site = dir.filePath(QStringLiteral("site.ini"));
  {
    QFile file(site);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[CORVANE]\nCanID=00 00 04 56\nTranMode=1\nTranSpace=7\n");
  }
  fileDialogs.answers = {site};
  Keys("ctrl+o");
  ASSERT_TRUE(WaitFor([&] { return Id().text() == QStringLiteral("00 00 04 56"); }));
  EXPECT_EQ(Banner(), QStringLiteral("site.ini – no converter connected"));
  EXPECT_TRUE(sheet->CanPage().IsPageEnabled());
  EXPECT_FALSE(sheet->WriteButton().isEnabled());

  // Typed by hand, then connected by a real click.
  sheet->Tabs().setCurrentIndex(2);
  ClickOn(Field(sheet->CanPage(), "idEdit"));
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == &Id(); }));
  Keys("ctrl+a");
  ASSERT_EQ(Desktop().Run({"xdotool", "type", "--delay", "5", "00 00 04 57"}).status, 0);
  ASSERT_TRUE(WaitFor([&] { return Id().text() == QStringLiteral("00 00 04 57"); }));
  ClickOn(sheet->DeviceBar().ConnectButton());
  ASSERT_TRUE(WaitFor([&] { return sheet->Port().IsOpen(); }));
  EXPECT_EQ(Id().text(), QStringLiteral("00 00 04 57"));
  EXPECT_TRUE(sheet->WriteButton().isEnabled());
  EXPECT_EQ(Requests(kWriteRequestTrace), 0);
  EXPECT_TRUE(answered.shown.empty());
}

// Return away from a button runs Default; Ctrl+Z outside a text field
// brings the values read back, and sends nothing.
TEST_F(DayOfWorkTest, CtrlZUndoesADefaultTypedByMistake) {
  ConnectAndRead();
  answered.shown.clear();
  const ConverterConfig read = Shown();
  sheet->Tabs().setCurrentIndex(1);
  QComboBox& baud = List(sheet->SerialPage(), "baudRateList");
  TabTo(baud);
  Keys("Return");
  ASSERT_TRUE(WaitFor([&] { return Shown() != read; })) << "Return did not run Default";
  EXPECT_EQ(sheet->UndoAction().text(), QStringLiteral("&Undo Default"));
  Keys("ctrl+z");
  ASSERT_TRUE(WaitFor([&] { return Shown() == read; })) << "Ctrl+Z did not undo";
  EXPECT_EQ(Requests(kWriteRequestTrace), 0);
  EXPECT_TRUE(answered.shown.empty());
}

// The window manager's close of a window with unwritten changes asks in a
// real modal box: Cancel keeps it open, Discard closes it unwritten.
TEST_F(DayOfWorkTest, ACloseByTheWindowManagerAsksAboutUnwrittenChanges) {
  ConnectAndRead(Build::Chinese);
  sheet->Tabs().setCurrentIndex(2);
  ClickOn(Id());
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == &Id(); }));
  Keys("ctrl+a");
  ASSERT_EQ(Desktop().Run({"xdotool", "type", "--delay", "5", "00 00 00 42"}).status, 0);
  ASSERT_TRUE(WaitFor([&] { return sheet->HasUnwrittenChanges(); }));
  EXPECT_TRUE(Banner().contains(QStringLiteral("有未写入的更改"))) << Banner().toStdString();

  const auto windowId = static_cast<X11Session::WindowId>(sheet->winId());
  answered.answer = Answer::Cancel;
  ASSERT_TRUE(Desktop().CloseByWindowManager(windowId));
  ASSERT_TRUE(WaitFor([&] { return answered.asked.size() == 1; })) << "no question";
  EXPECT_TRUE(answered.asked[0].modal);
  EXPECT_EQ(answered.asked[0].caption, QStringLiteral("配置"));
  EXPECT_EQ(answered.asked[0].buttons.size(), 3);
  EXPECT_TRUE(answered.asked[0].buttons.contains(QStringLiteral("放弃(&D)")));
  EXPECT_TRUE(WaitFor([&] { return sheet->isActiveWindow(); }));
  EXPECT_TRUE(sheet->isVisible());

  answered.answer = Answer::Discard;
  ASSERT_TRUE(Desktop().CloseByWindowManager(windowId));
  ASSERT_TRUE(WaitFor([&] { return !sheet->isVisible(); })) << "the window stayed";
  EXPECT_EQ(answered.asked.size(), 2u);
  EXPECT_EQ(Requests(kWriteRequestTrace), 0);
  EXPECT_FALSE(sheet->Port().IsOpen());
}

// The COM list's context menu points COM1 at a USB adapter by its stable
// name; Connect then reaches it. Before that, the box for the missing
// device names the adapter and the menu.
TEST_F(DayOfWorkTest, UseDeviceFromTheComListsMenu) {
  ASSERT_TRUE(sim.Start({"--model", "A"})) << sim.Error();
  TempDir devices;
  const DeviceRoots roots{devices / "dev", devices / "sys", devices / "dev/serial/by-id",
                          devices / "proc"};
  devices.Link("dev/ttyUSB0", sim.PtyPath());
  const std::string adapter =
      devices.Link("dev/serial/by-id/usb-Test_Adapter_A1-if00-port0", "../../ttyUSB0");
  ASSERT_TRUE(portMap.Set(1, devices / "dev/ttyUSB5"));  // an adapter since unplugged
  OpenActive(Build::English, /*withPortMap=*/true);
  sheet->PortKeeping().SetPortMapStore(portMap, roots);

  ClickOn(sheet->DeviceBar().ConnectButton());
  ASSERT_TRUE(WaitFor([&] { return answered.shown.size() == 1; })) << "no box";
  EXPECT_TRUE(answered.shown[0].modal);
  EXPECT_TRUE(answered.shown[0].text.endsWith(
      QStringLiteral("\nSerial devices present: %1. To point COM1 at one, right-click the COM "
                     "Port list and choose Use device.")
          .arg(QString::fromStdString(adapter))))
      << answered.shown[0].text.toStdString();
  ASSERT_FALSE(sheet->Port().IsOpen());

  // Down to "Use device" and into it, then its one entry.
  ASSERT_TRUE(WaitFor([&] { return sheet->isActiveWindow(); }));
  const QStringList seen = PickFromMenu(sheet->DeviceBar().PortList(), {"Down Right", "Return"});
  EXPECT_TRUE(seen.contains(QStringLiteral("Use device"))) << seen.join(';').toStdString();
  EXPECT_TRUE(seen.contains(QString::fromStdString(adapter))) << seen.join(';').toStdString();
  ASSERT_TRUE(WaitFor([&] { return portMap.Lookup(1) == adapter; }))
      << portMap.Lookup(1).value_or("unmapped");
  EXPECT_TRUE(sheet->DeviceBar().PortList().toolTip().startsWith(
      QStringLiteral("COM1: %1 (port map)").arg(QString::fromStdString(adapter))));

  ClickOn(sheet->DeviceBar().ConnectButton());
  ASSERT_TRUE(WaitFor([&] { return sheet->Port().IsOpen(); }));
  EXPECT_EQ(answered.shown.size(), 1u);
}

}  // namespace
}  // namespace corvane::test
