// What the technician sees is what the converter gets: a technician's path
// with real clicks and keys through every control of the three pages,
// Connect and Write, and then the block the simulator holds compared with
// the values the pages show, byte by byte and field by field; after a
// restart, Connect and Write again, and the same comparison. Any difference
// fails with the field's name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QListView>
#include <QTabBar>
#include <QToolButton>
#include <array>
#include <optional>
#include <sstream>

#include "configfields.h"
#include "configprotocol.h"
#include "desktoptesting.h"
#include "hextext.h"
#include "recordrules.h"
#include "serialcomm.h"

namespace corvane::test {
namespace {

using Block = std::array<std::uint8_t, 28>;

// The block the simulator holds: read from it over a channel of the test's
// own (the window has let go of the port), as the bytes of its reply in its
// trace.
std::optional<Block> HeldBlock(const SimProcess& sim) {
  CSerialComm port;
  if (!port.Open(sim.PtyPath(), LinkSpeedForDevice(0), 8, 0, 0)) return std::nullopt;
  ConverterConfig record;
  ConfigProtocol protocol(port, record);
  const bool read = protocol.ReadConfig();
  port.Close();
  if (!read) return std::nullopt;
  // "tx F7 F8 03 1C " + 28 bytes + " check"
  const std::string reply = "tx F7 F8 03 1C ";
  const std::string trace = sim.Stderr();
  const std::size_t at = trace.rfind(reply);
  if (at == std::string::npos) return std::nullopt;
  const auto bytes = ParseHexBytes(trace.substr(at + reply.size(), 28 * 3 - 1));
  if (!bytes || bytes->size() != 28) return std::nullopt;
  Block block{};
  std::copy(bytes->begin(), bytes->end(), block.begin());
  return block;
}

// The field that block byte `index` carries for `shown`'s filter mode.
std::string FieldOfByte(std::size_t index, const ConverterConfig& shown) {
  const bool dual = shown.CanFiterMode == 0;
  switch (index) {
    case 0:
      return "SerialBaudrate";
    case 1:
    case 2:
      return "the constant byte " + std::to_string(index);
    case 3:
      return "SerialParity";
    case 4:
      return "CanBaudrate";
    case 5:
      return "CanBTR0";
    case 6:
      return "CanBTR1";
    case 7:
      return "CanFiterMode";
    case 8:
    case 9:
      return dual ? "CanAcptCodeRight" : "CanAcptCode";
    case 10:
    case 11:
      return dual ? "CanAcptCodeLeft" : "CanAcptCode";
    case 12:
    case 13:
      return dual ? "CanAcptMaskRight" : "CanAcptMask";
    case 14:
    case 15:
      return dual ? "CanAcptMaskLeft" : "CanAcptMask";
    case 16:
      return "TranMode";
    case 17:
      return "TranDir";
    case 18:
      return "TranSpace";
    case 19:
      return "TranInfo";
    case 20:
      return "TranID";
    case 21:
      return "CanFrameType";
    case 26:
      return "TranLength";
    case 27:
      return "TranIdBase";
    default:
      return "CanID";
  }
}

class TechnicianPathTest : public DesktopWindowTest, public testing::WithParamInterface<Build> {
 protected:
  ParameterPage& Page(int tab) const {
    return *static_cast<ParameterPage*>(sheet->Tabs().widget(tab));
  }

  // A real click on the page's tab.
  void ShowPage(int tab) {
    QTabBar& bar = *sheet->Tabs().tabBar();
    const QPoint at = bar.mapToGlobal(bar.tabRect(tab).center());
    ASSERT_TRUE(WaitFor([&] { return sheet->isActiveWindow(); }));
    ASSERT_TRUE(Desktop().Click(at.x(), at.y()));
    ASSERT_TRUE(WaitFor([&] { return sheet->Tabs().currentIndex() == tab; })) << "tab " << tab;
  }

  // Opens the list with a real click and picks entry `index` with real keys.
  void Choose(QComboBox& list, int index) {
    const std::string name = list.objectName().toStdString();
    ASSERT_TRUE(WaitFor([&] { return sheet->isActiveWindow(); }));
    ClickOn(list);
    ASSERT_TRUE(WaitFor([&] {
      return list.view()->isVisible() && QApplication::activePopupWidget() != nullptr;
    })) << name
        << ": the list did not open";
    std::string keys = "Home";
    for (int i = 0; i < index; ++i) keys += " Down";
    ASSERT_TRUE(Desktop().Key(keys + " Return"));
    ASSERT_TRUE(WaitFor([&] { return !list.view()->isVisible() && list.currentIndex() == index; }))
        << name << " shows " << list.currentIndex() << ", not " << index;
  }

  // A real click on the box; it ends as `ticked`.
  void Tick(QCheckBox& box, bool ticked) {
    ClickOn(box);
    ASSERT_TRUE(WaitFor([&] { return box.isChecked() == ticked; }))
        << box.objectName().toStdString();
  }

  // A real click into the field, Ctrl+A, and `text` typed over it.
  void Type(QLineEdit& field, const std::string& text) {
    const std::string name = field.objectName().toStdString();
    ClickOn(field);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == &field; })) << name;
    Keys("ctrl+a");
    ASSERT_TRUE(WaitFor([&] { return field.selectedText() == field.text(); })) << name;
    ASSERT_EQ(Desktop().Run({"xdotool", "type", "--delay", "20", text}).status, 0);
    ASSERT_TRUE(WaitFor([&] { return field.text() == QString::fromStdString(text); }))
        << name << " shows " << field.text().toStdString() << ", not " << text;
  }

  // A real click on a list the page keeps greyed: nothing opens, nothing
  // changes.
  void ClickGreyed(QComboBox& list) {
    const int before = list.currentIndex();
    ASSERT_FALSE(list.isEnabled()) << list.objectName().toStdString();
    ClickOn(list);
    QTest::qWait(100);
    EXPECT_FALSE(list.view()->isVisible());
    EXPECT_EQ(list.currentIndex(), before);
  }

  // The technician's path over the three pages, connected.
  void WalkEveryControl() {
    // Conversion: both boxes in Transparent, then Transparent with ID with
    // its three numbers, typed and stepped with the arrows.
    ShowPage(0);
    ParameterPage& tran = Page(0);
    Choose(List(tran, "modeList"), 0);
    Tick(Child<QCheckBox>(tran, "frameIdCheck"), true);
    Tick(Child<QCheckBox>(tran, "frameInfoCheck"), true);
    Choose(List(tran, "directionList"), 1);
    Choose(List(tran, "modeList"), 1);
    Type(Field(tran, "intervalEdit"), "7");
    ClickOnArrow("intervalArrows", +1);
    ASSERT_TRUE(WaitFor([&] { return Field(tran, "intervalEdit").text() == "8"; }));
    Type(Field(tran, "offsetEdit"), "1");
    ClickOnArrow("offsetArrows", +2);
    ASSERT_TRUE(WaitFor([&] { return Field(tran, "offsetEdit").text() == "3"; }));
    Type(Field(tran, "lengthEdit"), "3");
    ClickOnArrow("lengthArrows", -1);
    ASSERT_TRUE(WaitFor([&] { return Field(tran, "lengthEdit").text() == "2"; }));

    // Serial: the two lists the converter takes; the three it fixes stay
    // greyed.
    ShowPage(1);
    ParameterPage& serial = Page(1);
    Choose(List(serial, "baudRateList"), 9);
    Choose(List(serial, "parityList"), 1);
    for (const char* fixed : {"dataBitList", "stopBitList", "flowCtrlList"})
      ClickGreyed(List(serial, fixed));

    // CAN: a custom timing typed, extended frames, the dual filter with its
    // four halves and the custom-mask box clicked both ways, then the
    // single filter typed; a change of frame format and of bit rate after
    // the mask was typed keeps it.
    ShowPage(2);
    ParameterPage& can = Page(2);
    Choose(List(can, "baudRateList"), 0);
    Type(Field(can, "btr0Edit"), "4f");
    Type(Field(can, "btr1Edit"), "2e");
    Choose(List(can, "frameTypeList"), 1);
    Type(Field(can, "idEdit"), "00 00 01 23");
    Choose(List(can, "filterModeList"), 0);
    auto& customMask = Child<QCheckBox>(can, "customMaskCheck");
    Tick(customMask, false);
    Tick(customMask, true);
    Type(Field(can, "acptCodeLeftEdit"), "12 34");
    Type(Field(can, "acptCodeRightEdit"), "ab cd");
    Type(Field(can, "acptMaskLeftEdit"), "00 ff");
    Type(Field(can, "acptMaskRightEdit"), "ff 00");
    Choose(List(can, "filterModeList"), 1);
    Type(Field(can, "acptCodeEdit"), "12 34 56 78");
    Type(Field(can, "acptMaskEdit"), "00 00 00 ff");
    Choose(List(can, "frameTypeList"), 0);
    Choose(List(can, "frameTypeList"), 1);
    Choose(List(can, "baudRateList"), 12);  // 500 K
    EXPECT_EQ(Field(can, "acptMaskEdit").text(), QStringLiteral("00 00 00 ff"));
    EXPECT_EQ(Field(can, "acptMaskLeftEdit").text(), QStringLiteral("00 ff"));
    EXPECT_EQ(Field(can, "btr0Edit").text(), QStringLiteral("00"));
    EXPECT_EQ(Field(can, "btr1Edit").text(), QStringLiteral("1C"));
  }

  // Real clicks on the up (`steps` > 0) or down arrow of a number field
  // of the Conversion page.
  void ClickOnArrow(const char* arrowsName, int steps) {
    auto& arrows = Child<QWidget>(Page(0), arrowsName);
    auto& arrow = Child<QToolButton>(arrows, steps > 0 ? "upArrow" : "downArrow");
    for (int i = 0; i < std::abs(steps); ++i) ClickOn(arrow);
  }

  // A real click on Write; its result box is answered with a real Return.
  void WriteByClick() {
    const std::size_t boxesBefore = answered.shown.size();
    const int writesBefore = Requests(kWriteRequestTrace);
    ClickOn(sheet->WriteButton());
    ASSERT_TRUE(WaitFor([&] { return answered.shown.size() == boxesBefore + 1; }))
        << "no result box";
    EXPECT_TRUE(answered.asked.empty()) << answered.asked.front().text.toStdString();
    EXPECT_EQ(answered.shown.back().text, GetParam() == Build::English
                                              ? QStringLiteral("Write Configration Successfully!")
                                              : QStringLiteral("写配置成功！"));
    EXPECT_EQ(Requests(kWriteRequestTrace), writesBefore + 1);
  }

  // Disconnects with a real click, then compares the block the simulator
  // holds with the pages, byte by byte and field by field; every
  // difference names its field.
  void ExpectSimulatorHoldsWhatThePagesShow(const char* when) {
    SCOPED_TRACE(when);
    ClickOn(sheet->DeviceBar().ConnectButton());
    ASSERT_TRUE(WaitFor([&] { return !sheet->Port().IsOpen(); }));
    const ConverterConfig shown = Shown();
    const std::optional<Block> held = HeldBlock(sim);
    ASSERT_TRUE(held) << "the simulator could not be read";
    const Block fromPages = EncodeParameterBlock(shown);
    for (std::size_t i = 0; i < held->size(); ++i) {
      EXPECT_EQ(FormatHexValue((*held)[i], 1), FormatHexValue(fromPages[i], 1))
          << FieldOfByte(i, shown) << " (block byte " << i << ")";
    }
    ConverterConfig decoded = shown;
    DecodeParameterBlock(*held, decoded);
    for (const FieldDifference& d : CarriedFieldDifferences(shown, decoded))
      ADD_FAILURE() << DescribeDifference(d);
  }
};

TEST_P(TechnicianPathTest, EveryControlThenWriteThenRestartAndWriteAgain) {
  StartConverter({"--model", "A"});
  OpenActive(GetParam());
  ClickOn(sheet->DeviceBar().ConnectButton());
  ASSERT_TRUE(WaitFor([&] { return sheet->Port().IsOpen(); }));
  ASSERT_TRUE(answered.shown.empty());

  WalkEveryControl();
  if (HasFatalFailure()) return;
  const ConverterConfig walked = Shown();
  WriteByClick();
  ExpectSimulatorHoldsWhatThePagesShow("after the path");

  // A restart: the window closes without a question and comes back with
  // the values written; Connect and Write send them again.
  EXPECT_FALSE(sheet->HasUnwrittenChanges());
  const auto windowId = static_cast<X11Session::WindowId>(sheet->winId());
  ASSERT_TRUE(Desktop().CloseByWindowManager(windowId));
  ASSERT_TRUE(WaitFor([&] { return !sheet->isVisible(); })) << "the window stayed";
  EXPECT_TRUE(answered.asked.empty());
  sheet.reset();
  OpenActive(GetParam());
  ClickOn(sheet->DeviceBar().ConnectButton());
  ASSERT_TRUE(WaitFor([&] { return sheet->Port().IsOpen(); }));
  const ConverterConfig restarted = Shown();
  for (const ConfigField& field : kConfigFields) {
    if (field.key == "DeviceType" || field.key == "ConfigPort") continue;
    const bool same = IsHexField(field.key)
                          ? TextFieldOf(restarted, field.key) == TextFieldOf(walked, field.key)
                          : IntFieldOf(restarted, field.key) == IntFieldOf(walked, field.key);
    EXPECT_TRUE(same) << field.key << " changed over the restart";
  }
  WriteByClick();
  ExpectSimulatorHoldsWhatThePagesShow("after the restart");
}

INSTANTIATE_TEST_SUITE_P(Builds, TechnicianPathTest,
                         testing::Values(Build::English, Build::Chinese), BuildName);

}  // namespace
}  // namespace corvane::test
