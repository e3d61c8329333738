/*
 * Tests the serial page in the English build through PageHarness. The five serial fields of
 * ConverterConfig are exchanged with their lists: UpdateData(false) copies the record into the
 * lists, and UpdateData(true) copies them back and reports success. Each value is a list index,
 * and a value the list lacks leaves that list without a selection, which reads back as -1. Further
 * tests check which controls follow SetPageEnabled, and the exact list items and caption.
 */
#include "serialpage.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <array>

#include "pagetesting.h"

namespace corvane {
namespace {

using SerialHarness = PageHarness<CSerialPage>;

// Values are item indices in each list: baud rate 4 is "9600", the fifth baud item.
struct SerialCase {
  std::array<std::int32_t, 5> values;  // baud rate, parity, data bits, stop bits, flow control
  std::array<const char*, 5> shown;    // texts of the five lists
  // Equal to values when every index is in range; -1 where the list had nothing to select.
  std::array<std::int32_t, 5> taken;   // values after the exchange back
};

class SerialExchangeTest : public testing::TestWithParam<SerialCase> {};

TEST_P(SerialExchangeTest, ValuesToControlsAndBack) {
  const SerialCase& c = GetParam();
  SerialHarness h(Build::English);
  ConverterConfig& r = h.config;
  r.SerialBaudrate = c.values[0];
  r.SerialParity = c.values[1];
  r.SerialDataBit = c.values[2];
  r.SerialStopBit = c.values[3];
  r.SerialFlowCtrl = c.values[4];
  // Record to controls.
  h.page->UpdateData(false);

  // Listed in the same order as the values array, with parity second, not in tab order.
  const char* lists[] = {"baudRateList", "parityList", "dataBitList", "stopBitList",
                         "flowCtrlList"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(QString::fromUtf8(c.shown[i]), h.Get<QComboBox>(lists[i]).currentText()) << lists[i];
  }

  // The record is reset before reading back, so every value checked after this comes from the
  // controls and not from the earlier assignments.
  r = ConverterConfig{};
  EXPECT_TRUE(h.page->UpdateData(true));
  const std::array<std::int32_t, 5> taken{r.SerialBaudrate, r.SerialParity, r.SerialDataBit,
                                          r.SerialStopBit, r.SerialFlowCtrl};
  EXPECT_EQ(c.taken, taken);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SerialExchangeTest,
    testing::Values(
        SerialCase{{4, 0, 3, 0, 2}, {"9600", "No parity", "8", "1", "None"}, {4, 0, 3, 0, 2}},
        SerialCase{
            {9, 3, 0, 2, 0}, {"115200", "2 stop bits", "5", "2", "Xon/Xoff"}, {9, 3, 0, 2, 0}},
        SerialCase{{0, 1, 2, 1, 1}, {"600", "Even", "7", "1.5", "Hardware"}, {0, 1, 2, 1, 1}},
        // Outside a list: no selection, -1 at the next exchange.
        SerialCase{{10, 4, 4, 3, 3}, {"", "", "", "", ""}, {-1, -1, -1, -1, -1}},
        SerialCase{{-1, 2, -7, 0, 2}, {"", "Odd", "", "1", "None"}, {-1, 2, -1, 0, 2}}));

// Only the baud-rate and parity lists follow SetPageEnabled. The data-bit, stop-bit and
// flow-control lists and their labels stay disabled in both states, and every other named child
// stays enabled. Alternating false and true twice checks that repeated switching keeps this
// pattern.
TEST(SerialPageTest, OnlyBaudRateAndParityFollowThePage) {
  SerialHarness h(Build::English);
  const QStringList alwaysGreyed{"dataBitList",  "stopBitList",  "flowCtrlList",
                                 "dataBitLabel", "stopBitLabel", "flowCtrlLabel"};
  for (const bool enabled : {false, true, false, true}) {
    h.page->SetPageEnabled(enabled);
    EXPECT_EQ(enabled, h.page->IsPageEnabled());
    for (QWidget* child : h.page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      const QString name = child->objectName();
      if (name.isEmpty()) continue;  // the etched line
      // Always-greyed names first, then the two lists that follow the page state, and any other
      // named child stays enabled.
      const bool expected =
          alwaysGreyed.contains(name)                                                    ? false
          : name == QLatin1String("baudRateList") || name == QLatin1String("parityList") ? enabled
                                                                                         : true;
      EXPECT_EQ(expected, child->isEnabled()) << qPrintable(name) << " enabled=" << enabled;
    }
  }
  // Greyed lists still show their values.
  EXPECT_EQ(QStringLiteral("8"), h.Get<QComboBox>("dataBitList").currentText());
}

// Item order matters, because the exchange maps record values to these positions.
TEST(SerialPageTest, EnglishLists) {
  SerialHarness h(Build::English);
  EXPECT_EQ(QStringList({"600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600",
                         "115200"}),
            Items(h.Get<QComboBox>("baudRateList")));
  EXPECT_EQ(QStringList({"No parity", "Even", "Odd", "2 stop bits"}),
            Items(h.Get<QComboBox>("parityList")));
  EXPECT_EQ(QStringList({"5", "6", "7", "8"}), Items(h.Get<QComboBox>("dataBitList")));
  EXPECT_EQ(QStringList({"1", "1.5", "2"}), Items(h.Get<QComboBox>("stopBitList")));
  EXPECT_EQ(QStringList({"Xon/Xoff", "Hardware", "None"}), Items(h.Get<QComboBox>("flowCtrlList")));
  EXPECT_EQ(QStringLiteral("Serial"), h.page->Caption());
}

}  // namespace
}  // namespace corvane
