// The main window end to end: a simulated converter on a real
// pseudo-terminal as COM1, real widgets on the offscreen platform and a
// profile in a temporary directory.
#include "corvanesheet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <functional>
#include <memory>
#include <optional>

#include "canpage.h"
#include "chinesetranslation.h"
#include "configframe.h"
#include "descriptorof.h"
#include "devicebar.h"
#include "messageboxes.h"
#include "parameterblock.h"
#include "profilestore.h"
#include "serialpage.h"
#include "simprocess.h"
#include "tranpage.h"
#include "windowtesting.h"

namespace corvane {
namespace {

using test::BlockHex;
using test::Child;
using test::DescriptorOf;
using test::SimulatedConverterValues;

// Adds two shorthands to the shared window fixture. The sheet, boxes and profile the tests use
// come from that fixture.
class SheetTest : public test::WindowFixture {
 protected:
  // An empty result is how these tests tell that nothing has been stored yet, as the first-start,
  // failed-read and failed-write tests check.
  QString ProfileText() const { return QString::fromUtf8(ProfileBytes()); }
  // Looks only on the CAN page; fields of the other pages are found with Child or List instead, as
  // the Conversion-page checks do.
  QLineEdit& Field(const char* name) const { return WindowFixture::Field(sheet->CanPage(), name); }
};

// Each TEST_P runs once per build; the instantiation at the end supplies English and Chinese and
// names the runs with test::BuildName.
class SheetByBuild : public SheetTest, public testing::WithParamInterface<Build> {};

// No converter is started and nothing is connected, so every check covers what the window shows
// from an empty profile alone.
TEST_F(SheetTest, FirstStartShowsTheFactoryValuesWithEverythingDisabled) {
  Open(Build::English);
  EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Linkwright v2.0"));
  EXPECT_EQ(sheet->Tabs().count(), 3);
  EXPECT_EQ(sheet->Tabs().tabText(0), QStringLiteral("Conversion"));
  EXPECT_EQ(sheet->Tabs().tabText(2), QStringLiteral("CAN"));
  EXPECT_EQ(sheet->Tabs().currentIndex(), 0);
  EXPECT_EQ(sheet->DeviceBar().ModelList().currentText(), QStringLiteral("TORVIK-A"));
  EXPECT_EQ(sheet->DeviceBar().PortList().currentText(), QStringLiteral("COM1"));
  // Default, Read and Write all wait for an open link; the button's text is streamed so a failure
  // names which one stayed enabled.
  for (QPushButton* b : {&sheet->DefaultButton(), &sheet->ReadButton(), &sheet->WriteButton()})
    EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
  EXPECT_EQ(sheet->DefaultButton().text(), QStringLiteral("&Default"));
  EXPECT_FALSE(sheet->TranPage().IsPageEnabled());
  EXPECT_FALSE(sheet->CanPage().IsPageEnabled());
  // The stored (default) bus timing texts show as stored until the rules
  // run again on connect.
  EXPECT_EQ(sheet->Config().CanBTR0, "00");
  EXPECT_EQ(sheet->Config().CanBTR1, "14");
  EXPECT_EQ(List(sheet->SerialPage(), "baudRateList").currentText(), QStringLiteral("9600"));
  // Opening the window alone writes nothing to the profile.
  EXPECT_TRUE(ProfileText().isEmpty());
  EXPECT_TRUE(sheet->windowFlags() & Qt::WindowMinimizeButtonHint);
}

// The simulator answers as model A, matching the TORVIK-A the model list starts on, so the connect
// is accepted.
TEST_F(SheetTest, ConnectAndDisconnectSwitchButtonsListsAndPages) {
  StartConverter({"--model", "A"});
  Open(Build::English);
  Connect();
  // On failure the first box text is printed, so the reason for a refused connect shows in the
  // test output.
  ASSERT_TRUE(sheet->Port().IsOpen()) << (boxes.texts.empty() ? "" : boxes.texts[0].toStdString());
  EXPECT_TRUE(boxes.texts.empty());
  CCORVANEDlg& bar = sheet->DeviceBar();
  EXPECT_EQ(bar.ConnectButton().text(), QStringLiteral("Dis&connect"));
  EXPECT_FALSE(bar.ModelList().isEnabled());
  EXPECT_FALSE(bar.PortList().isEnabled());
  EXPECT_TRUE(sheet->ReadButton().isEnabled());
  EXPECT_TRUE(sheet->CanPage().IsPageEnabled());
  // enabling ran the rules: preset BTR texts; the factory mask of a first
  // start kept, editable with its box ticked
  EXPECT_EQ(Field("btr0Edit").text(), QStringLiteral("01"));
  EXPECT_EQ(Field("btr1Edit").text(), QStringLiteral("1C"));
  EXPECT_EQ(Field("acptMaskEdit").text(), QStringLiteral("FF FF FF FF"));
  EXPECT_TRUE(Field("acptMaskEdit").isEnabled());

  // The connect button toggles, so this second click disconnects.
  Connect();
  EXPECT_FALSE(sheet->Port().IsOpen());
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_EQ(bar.ConnectButton().text(), QStringLiteral("&Connect"));
  EXPECT_TRUE(bar.ModelList().isEnabled());
  EXPECT_FALSE(sheet->WriteButton().isEnabled());
  EXPECT_FALSE(sheet->TranPage().IsPageEnabled());
}

// Runs for both builds because their texts differ in width: each list must be at least as wide as
// its size hint and end left of the connect button.
TEST_P(SheetByBuild, BannerSpansTheWindowAndTheBarsListsFitTheirItems) {
  const Build build = GetParam();
  Open(build);
  const auto& banner = Child<QLabel>(sheet->DeviceBar(), "bannerPicture");
  EXPECT_EQ(banner.x(), 0);
  EXPECT_EQ(banner.width(), sheet->width());
  EXPECT_EQ(banner.pixmap().width(), sheet->width());
  for (QComboBox* list : {&sheet->DeviceBar().ModelList(), &sheet->DeviceBar().PortList()}) {
    EXPECT_GE(list->width(), list->sizeHint().width()) << qPrintable(list->objectName());
    EXPECT_LE(list->geometry().right(), sheet->DeviceBar().ConnectButton().x());
  }
}

// CORVANE_COM1 points COM1 at a path. A missing path makes the open fail, and the system's error
// text follows the fixed first line of the box.
TEST_F(SheetTest, PortThatCannotBeOpenedOrAnUnknownModelIsRefused) {
  qputenv("CORVANE_COM1", "/dev/nonexistent-corvane-port");
  Open(Build::English);
  Connect();
  EXPECT_FALSE(sheet->Port().IsOpen());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0],
            QStringLiteral("Invalid serial port!\n/dev/nonexistent-corvane-port: No such file or "
                           "directory \u2014 no such device (is the adapter plugged in?)."));
  EXPECT_EQ(boxes.captions[0], QStringLiteral("Configration"));
  EXPECT_EQ(sheet->DeviceBar().ConnectButton().text(), QStringLiteral("&Connect"));

  // With a converter now on COM1 the port itself would open, so the box that follows comes only
  // from the model check.
  StartConverter({});
  boxes.texts.clear();
  // Called directly, because the list's two entries can never yield an unknown model; it returns
  // false and leaves the port closed.
  EXPECT_FALSE(sheet->OnConnectDevice(2, 0));
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], QStringLiteral("Invalid serial port!\nThe device model is not one of "
                                           "the list: choose TORVIK-A or TORVIK-B."));
  EXPECT_FALSE(sheet->Port().IsOpen());
}

// Closing the descriptor behind the channel makes the channel's own close fail. The error is
// shown, yet the window treats the link as closed and can open it again.
TEST_F(SheetTest, FailedCloseIsShownInABoxAndTheLinkCountsAsClosed) {
  StartConverter({});
  Open(Build::English);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  // A negative value would mean no descriptor of this process was found for the pty path.
  const int fd = DescriptorOf(sim.PtyPath());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::close(fd), 0);  // pulled from under the channel: its close fails

  Connect();
  EXPECT_FALSE(sheet->Port().IsOpen());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(boxes.texts[0].contains(QLatin1String("Bad file descriptor")))
      << boxes.texts[0].toStdString();
  EXPECT_EQ(sheet->DeviceBar().ConnectButton().text(), QStringLiteral("&Connect"));
  EXPECT_FALSE(sheet->ReadButton().isEnabled());

  Connect();  // and the port opens again
  EXPECT_TRUE(sheet->Port().IsOpen());
}

// The sheet is built directly with a port-map lookup instead of through Open, so each COM item's
// tooltip names where its path came from: the environment variable, the map or a default.
TEST_F(SheetTest, PortItemsTellTheDeviceTheyStandFor) {
  StartConverter({});
  // Cleared so that COM2 can come only from the map.
  qunsetenv("CORVANE_COM2");
  // Only COM2 is mapped; every other number returns no value and is resolved elsewhere, for
  // example COM3 to /dev/ttyS2 as the default.
  const PortMapLookup portMap = [](int n) -> std::optional<std::string> {
    if (n == 2) return "/dev/serial/by-id/usb-no-such-adapter";
    return std::nullopt;
  };
  sheet = std::make_unique<CCORVANESheet>(Build::English, boxes, profile, portMap);
  QComboBox& ports = sheet->DeviceBar().PortList();
  ASSERT_EQ(ports.count(), 8);
  EXPECT_EQ(ports.itemText(7), QStringLiteral("COM8"));
  EXPECT_EQ(ports.itemData(0, Qt::ToolTipRole).toString(),
            QStringLiteral("COM1: %1 (CORVANE_COM1)").arg(QString::fromStdString(sim.PtyPath())));
  EXPECT_EQ(ports.itemData(1, Qt::ToolTipRole).toString(),
            QStringLiteral("COM2: /dev/serial/by-id/usb-no-such-adapter (port map) - not present"));
  EXPECT_TRUE(ports.itemData(2, Qt::ToolTipRole)
                  .toString()
                  .startsWith(QLatin1String("COM3: /dev/ttyS2 (default)")));
  // The list's own tooltip is that of the selected item, COM1 here.
  EXPECT_EQ(ports.toolTip(), ports.itemData(0, Qt::ToolTipRole).toString());
}

// The simulator is a TORVIK-B while the list starts on TORVIK-A, so the first connect must fail in
// this build.
TEST_F(SheetTest, ChineseBuildProbesTheConverter) {
  StartConverter({"--model", "B"});
  Open(Build::Chinese);
  // The Chinese build has no minimize button; the English one has one, as the first test checks.
  EXPECT_FALSE(sheet->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(sheet->Tabs().tabText(1), QStringLiteral("串口参数"));

  // TORVIK-A is chosen, the converter is a TORVIK-B: no acknowledgement.
  Connect();
  EXPECT_FALSE(sheet->Port().IsOpen());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], QStringLiteral("设备未连接！"));
  EXPECT_EQ(boxes.captions[0], QStringLiteral("配置"));
  EXPECT_EQ(sheet->DeviceBar().ConnectButton().text(), QStringLiteral("连接设备(&C)"));

  // Index 1 selects the second model, matching the simulated B. The box count stays at one because
  // this connect adds no message.
  sheet->DeviceBar().ModelList().setCurrentIndex(1);
  Connect();
  EXPECT_TRUE(sheet->Port().IsOpen());
  EXPECT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(sheet->DeviceBar().ConnectButton().text(), QStringLiteral("断开设备(&C)"));
}

TEST_F(SheetTest, ReadShowsAndStoresTheConverterValuesBeforeItsBox) {
  const ConverterConfig converter = SimulatedConverterValues();
  // --block hands the simulator the hex image of SimulatedConverterValues, which is what Read must
  // bring back.
  StartConverter({"--block", BlockHex(converter)});
  Open(Build::English);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());

  QString btrShownAtBox;
  // The hook runs when the success box appears, so it records what the field showed at that moment
  // rather than after the box.
  boxes.onShow = [&] { btrShownAtBox = Field("btr0Edit").text(); };
  QTest::mouseClick(&sheet->ReadButton(), Qt::LeftButton);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], QStringLiteral("Read Configration Successfully!"));
  EXPECT_EQ(btrShownAtBox, QStringLiteral("4F"));  // controls refreshed before the box
  EXPECT_EQ(List(sheet->SerialPage(), "baudRateList").currentText(), QStringLiteral("115200"));
  // The identifier shows as four byte pairs.
  EXPECT_EQ(Field("idEdit").text(), QStringLiteral("00 00 01 23"));

  // SerialBaudrate=9 is the stored number for the 115200 the page shows, not the rate itself.
  const QString stored = ProfileText();
  for (const char* line :
       {"CanBTR0=4F", "CanFrameType=1", "SerialBaudrate=9", "TranMode=1", "TranSpace=7",
        "CanAcptMask=00 00 00 FF", "DeviceType=0", "ConfigPort=0"})
    EXPECT_TRUE(stored.contains(QLatin1String(line))) << line << "\n" << stored.toStdString();

  // The fields follow the mode that came in: "Transparent with ID" makes the
  // interval editable and greys the frame ID box.
  EXPECT_EQ(List(sheet->TranPage(), "modeList").currentIndex(), 1);
  EXPECT_TRUE(Child<QLineEdit>(sheet->TranPage(), "intervalEdit").isEnabled());
  EXPECT_FALSE(Child<QWidget>(sheet->TranPage(), "frameIdCheck").isEnabled());
}

// After start-up, a Read and a Write the pages follow what they show: the
// filter group of the shown mode, the registers editable only for Custom,
// the mask editable while its box is ticked, and every text as it came.
TEST_P(SheetByBuild, PagesFollowTheValuesTheyShow) {
  const Build build = GetParam();
  // The profile and the converter's block differ on purpose, so each check shows where a value
  // came from: lower-case 4f from the profile, 4F from the converter.
  PlantProfile("[CORVANE]\nCanFiterMode=0\nCanBaudrate=0\nCanBTR0=4f\nTranMode=2\n");
  ConverterConfig converter = SimulatedConverterValues();
  converter.CanBaudrate = 8;  // a preset, with registers not its own
  converter.CanFiterMode = 0;
  // Both halves of code and mask are set, so the Dual group has text to show and the joined mask
  // can be checked after switching to Single: 00 0F and F0 00 become 00 0F F0 00.
  converter.CanAcptCodeLeft = "12 34";
  converter.CanAcptMaskLeft = "00 0F";
  converter.CanAcptMaskRight = "F0 00";
  converter.TranMode = 1;
  StartConverter({"--model", "A", "--block", BlockHex(converter)});
  Open(build);
  CCanPage& can = sheet->CanPage();

  // Start-up: the profile's Dual filter and Custom rate, greyed until
  // connected, the Conversion page's MODBUS mode.
  EXPECT_TRUE(Field("acptCodeLeftEdit").isVisibleTo(&can));
  EXPECT_FALSE(Field("acptCodeEdit").isVisibleTo(&can));
  EXPECT_EQ(Field("btr0Edit").text(), QStringLiteral("4f"));

  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  // a script, not the user, picks Single: no rule runs
  List(can, "filterModeList").setCurrentIndex(1);

  // Read replaces the scripted Single with the converter's filter mode 0, whose Dual group then
  // shows.
  Click(sheet->ReadButton());
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(Field("btr0Edit").text(), QStringLiteral("4F"));  // as read, not the preset's 03
  EXPECT_EQ(Field("btr1Edit").text(), QStringLiteral("2E"));
  // Rate 8 is a preset, so the registers stay greyed even though they hold values that are not the
  // preset's.
  EXPECT_FALSE(Field("btr0Edit").isEnabled());
  EXPECT_TRUE(Field("acptMaskLeftEdit").isVisibleTo(&can));
  EXPECT_FALSE(Field("acptMaskEdit").isVisibleTo(&can));
  EXPECT_TRUE(Field("acptMaskLeftEdit").isEnabled());  // the mask came in: box ticked
  EXPECT_EQ(Field("acptMaskLeftEdit").text(), QStringLiteral("00 0F"));  // no FF fill
  EXPECT_EQ(Field("acptCodeLeftEdit").text(), QStringLiteral("12 34"));
  EXPECT_TRUE(Child<QLineEdit>(sheet->TranPage(), "intervalEdit").isEnabled());

  // Write: the registers that are not the preset's are asked about first;
  // written anyway, again shown as taken, and the pages follow.
  List(can, "filterModeList").setCurrentIndex(1);
  // One answer is queued for the one question. Keep writes anyway, as the success box that follows
  // shows.
  boxes.answers = {Answer::Keep};
  Click(sheet->WriteButton());
  ASSERT_EQ(boxes.questions.size(), 1u);
  EXPECT_TRUE(boxes.questions[0].text.contains(QLatin1String("CanBTR0=4F")))
      << boxes.questions[0].text.toStdString();
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[1], build == Build::English
                                ? QStringLiteral("Write Configration Successfully!")
                                : QStringLiteral("写配置成功！"));
  EXPECT_TRUE(Field("acptMaskEdit").isVisibleTo(&can));
  EXPECT_FALSE(Field("acptMaskLeftEdit").isVisibleTo(&can));
  EXPECT_EQ(Field("acptMaskEdit").text(), QStringLiteral("00 0F F0 00"));
  EXPECT_TRUE(Field("acptMaskEdit").isEnabled());
}

// --silent makes the simulator give no answers, so Read ends with a communication error.
TEST_F(SheetTest, FailedReadChangesNothingAndStoresNothing) {
  StartConverter({"--silent"});
  Open(Build::English);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());  // the English build does not probe
  Field("idEdit").setText(QStringLiteral("00 00 00 42"));
  // The snapshot is taken after UpdateData(true) pulls the typed identifier into Config, so the
  // comparison below covers the edited value too.
  const ConverterConfig before = [&] {
    sheet->CanPage().UpdateData(true);
    return sheet->Config();
  }();

  QTest::keyClick(&sheet->TranPage(), Qt::Key_Escape);  // Esc runs Read
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], QStringLiteral("Communication Error!"));
  // Both the data and the shown field are left as they were before the failed Read.
  EXPECT_EQ(sheet->Config(), before);
  EXPECT_EQ(Field("idEdit").text(), QStringLiteral("00 00 00 42"));
  EXPECT_TRUE(ProfileText().isEmpty());
  EXPECT_TRUE(sheet->isVisible());  // Esc does not close the window
  EXPECT_TRUE(sheet->Port().IsOpen());
}

TEST_F(SheetTest, WriteShowsItsBoxBeforeTheRefreshAndStoresOnlyOnSuccess) {
  StartConverter({});
  Open(Build::English);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  // A typed lower-case identifier is refreshed by the closing exchange only
  // after the box; it is shown as typed, and stored as typed.
  Field("idEdit").setText(QStringLiteral("00 00 07 ff"));
  List(sheet->SerialPage(), "parityList").setCurrentIndex(2);
  int refreshedBeforeBox = -1;
  // SerialParity already being 2 when the box appears shows the page's choice was taken into
  // Config before the box.
  boxes.onShow = [&] { refreshedBeforeBox = sheet->Config().SerialParity; };
  QTest::mouseClick(&sheet->WriteButton(), Qt::LeftButton);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], QStringLiteral("Write Configration Successfully!"));
  EXPECT_EQ(refreshedBeforeBox, 2);
  // Stored in lower case as typed, while the read-back below shows FF as the converter returns it.
  EXPECT_TRUE(ProfileText().contains(QLatin1String("CanID=00 00 07 ff")));
  EXPECT_TRUE(ProfileText().contains(QLatin1String("SerialParity=2")));

  // The converter stored what was sent: read it back.
  boxes.texts.clear();
  QTest::mouseClick(&sheet->ReadButton(), Qt::LeftButton);
  EXPECT_EQ(Field("idEdit").text(), QStringLiteral("00 00 07 FF"));
  EXPECT_EQ(List(sheet->SerialPage(), "parityList").currentIndex(), 2);
}

TEST_F(SheetTest, UnacknowledgedWriteReportsAnErrorAndStoresNothing) {
  // The simulator is started with a different acknowledgement marker, so the Write gets no
  // acknowledgement it accepts.
  StartConverter({"--ack-marker", "14"});
  Open(Build::English);
  Connect();
  QTest::mouseClick(&sheet->WriteButton(), Qt::LeftButton);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], QStringLiteral("Communication Error!"));
  EXPECT_TRUE(ProfileText().isEmpty());
}

// Runs for both builds because they differ only in whether Default resets the left mask half.
TEST_P(SheetByBuild, DefaultSetsThePresetAndTheMaskRuleOfEachBuild) {
  const Build build = GetParam();
  StartConverter({"--model", "A"});
  Open(build);
  Connect();
  ASSERT_TRUE(sheet->Port().IsOpen());
  // A non-default left half before Default shows which build resets it: English gives FF FF, while
  // Chinese keeps 12 34.
  Field("acptMaskLeftEdit").setText(QStringLiteral("12 34"));
  QTest::keyClick(&sheet->CanPage(), Qt::Key_Return);  // Enter runs Default
  EXPECT_EQ(Field("btr0Edit").text(), QStringLiteral("01"));
  EXPECT_EQ(Field("btr1Edit").text(), QStringLiteral("1C"));
  EXPECT_EQ(Field("acptMaskEdit").text(), QStringLiteral("FF FF FF FF"));
  EXPECT_EQ(Field("acptMaskLeftEdit").text(),
            build == Build::English ? QStringLiteral("FF FF") : QStringLiteral("12 34"));
  // No box and an empty profile: Default changes only the window's values and stores nothing.
  EXPECT_EQ(sheet->Config().DeviceType, 0);
  EXPECT_TRUE(boxes.texts.empty());
  EXPECT_TRUE(ProfileText().isEmpty());
  EXPECT_TRUE(sheet->isVisible());  // nor does Enter
}

// What Read stored outlives the window. OnDefault then changes Config (SerialBaudrate 4) without
// storing it, so the reopened window shows the read 9.
TEST_F(SheetTest, RestartShowsTheLastReadNotTheDefault) {
  StartConverter({"--block", BlockHex(SimulatedConverterValues())});
  Open(Build::English);
  Connect();
  QTest::mouseClick(&sheet->ReadButton(), Qt::LeftButton);
  sheet->OnDefault();
  EXPECT_EQ(sheet->Config().SerialBaudrate, 4);
  // Closing the window closes the port as well.
  sheet->close();
  EXPECT_FALSE(sheet->Port().IsOpen());
  // The first sheet is destroyed before a second one opens on the same profile.
  sheet.reset();

  Open(Build::Chinese);  // the other build shares the profile
  EXPECT_EQ(sheet->Config().SerialBaudrate, 9);
  EXPECT_EQ(sheet->Config().CanBTR0, "4F");
  EXPECT_EQ(sheet->Config().TranMode, 1);
}

INSTANTIATE_TEST_SUITE_P(Builds, SheetByBuild, testing::Values(Build::English, Build::Chinese),
                         test::BuildName);

}  // namespace
}  // namespace corvane
