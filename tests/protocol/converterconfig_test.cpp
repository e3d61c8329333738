/*
 * Tests the converter record and its helpers: the values a fresh record holds, the sixteen-entry
 * bit-rate preset table, and the functions that reset, fill or derive its fields. Each test builds
 * its own record, so no state passes between tests. The cases pin behaviour at the edges: rates
 * outside the table, empty or unreadable mask texts, and device numbers with no model.
 */
#include "converterconfig.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// A fresh record leaves both BTR texts empty; the factory test below shows the preset's pair is
// filled in only by FactoryConfig.
TEST(ConverterConfig, InitialValues) {
  const ConverterConfig c;
  EXPECT_EQ(c.SerialBaudrate, 4);
  EXPECT_EQ(c.SerialDataBit, 3);
  EXPECT_EQ(c.SerialFlowCtrl, 2);
  EXPECT_EQ(c.CanBaudrate, 10);
  EXPECT_EQ(c.CanBTR0, "");
  EXPECT_EQ(c.CanBTR1, "");
  EXPECT_EQ(c.CanFiterMode, 1);
  EXPECT_EQ(c.CanCustomMask, 0);
  EXPECT_EQ(c.CanAcptMask, "FF FF FF FF");
  EXPECT_EQ(c.CanAcptMaskLeft, "FF FF");
  EXPECT_EQ(c.CanAcptCodeRight, "00 00");
  EXPECT_EQ(c.TranSpace, 2);
  EXPECT_EQ(c.TranLength, 1);
  EXPECT_EQ(c.DeviceType, 0);
  EXPECT_EQ(c.ConfigPort, 0);
}

TEST(ConverterConfig, PresetTableMatchesTheBitRateList) {
  ASSERT_EQ(CanBtrPresets.size(), 16u);
  EXPECT_EQ(CanBtrPresets[0].btr0, "  ");
  EXPECT_EQ(CanBtrPresets[8].text, "125 K");
  EXPECT_EQ(CanBtrPresets[8].btr0, "03");
  EXPECT_EQ(CanBtrPresets[10].btr1, "1C");
  EXPECT_EQ(CanBtrPresets[13].btr1, "B6");
  EXPECT_EQ(CanBtrPresets[15].btr1, "14");
}

// ApplyFactoryValues resets the transmit and CAN fields: here TranMode goes from 2 to 0 and
// CanBaudrate from 0 to 10, with BTR 00 14 and the custom-mask flag 1. The device type, the port
// and the Left/Right halves keep what was set.
TEST(ConverterConfig, FactoryValuesLeaveDeviceAndHalvesAlone) {
  ConverterConfig c;
  c.DeviceType = 1;
  c.ConfigPort = 5;
  c.CanAcptCodeLeft = "12 34";
  c.CanAcptMaskRight = "AB CD";
  c.TranMode = 2;
  c.CanBaudrate = 0;
  ApplyFactoryValues(c);
  EXPECT_EQ(c.DeviceType, 1);
  EXPECT_EQ(c.ConfigPort, 5);
  EXPECT_EQ(c.CanAcptCodeLeft, "12 34");
  EXPECT_EQ(c.CanAcptMaskRight, "AB CD");
  EXPECT_EQ(c.TranMode, 0);
  EXPECT_EQ(c.CanBaudrate, 10);
  EXPECT_EQ(c.CanBTR0, "00");
  EXPECT_EQ(c.CanBTR1, "14");
  EXPECT_EQ(c.CanCustomMask, 1);
}

// Only rate 0, Custom, returns false, and it keeps the typed texts. Rates -1 and 16 lie outside
// the table, so they also keep the texts, yet still report true. Rate 8 copies the pair 03 1C.
TEST(ConverterConfig, BtrPresetCopiesOnlyForPresetRates) {
  struct Case {
    std::int32_t rate;
    const char* btr0;
    const char* btr1;
    bool locked;
  };
  for (const Case& k : {Case{8, "03", "1C", true}, Case{0, "ab", "c", false},
                        Case{-1, "ab", "c", true}, Case{16, "ab", "c", true}}) {
    ConverterConfig c;
    c.CanBaudrate = k.rate;
    c.CanBTR0 = "ab";
    c.CanBTR1 = "c";
    EXPECT_EQ(ApplyBtrPreset(c), k.locked) << k.rate;
    EXPECT_EQ(c.CanBTR0, k.btr0) << k.rate;
    EXPECT_EQ(c.CanBTR1, k.btr1) << k.rate;
  }
}

// With the flag at 0, both builds clear the whole mask and the halves. With the flag at 1, the
// English build sets all ones, while the Chinese build leaves the texts untouched.
TEST(ConverterConfig, CustomMaskRulePerBuild) {
  struct Case {
    Build build;
    std::int32_t flag;
    const char* mask;
    const char* half;
  };
  for (const Case& k : {Case{Build::English, 0, "00 00 00 00", "00 00"},
                        Case{Build::Chinese, 0, "00 00 00 00", "00 00"},
                        Case{Build::English, 1, "FF FF FF FF", "FF FF"},
                        Case{Build::Chinese, 1, "12 34 56 78", "9A BC"}}) {
    ConverterConfig c;
    c.CanCustomMask = k.flag;
    c.CanAcptMask = "12 34 56 78";
    c.CanAcptMaskLeft = c.CanAcptMaskRight = "9A BC";
    ApplyCustomMask(c, k.build);
    EXPECT_EQ(c.CanAcptMask, k.mask);
    EXPECT_EQ(c.CanAcptMaskLeft, k.half);
    EXPECT_EQ(c.CanAcptMaskRight, k.half);
  }
}

TEST(ConverterConfig, FactoryConfigHasThePresetBtrNotTheRawDefault) {
  const ConverterConfig en = FactoryConfig(Build::English);
  EXPECT_EQ(en.CanBTR0, "01");
  EXPECT_EQ(en.CanBTR1, "1C");
  EXPECT_EQ(en.CanAcptMaskLeft, "FF FF");
  const ConverterConfig zh = FactoryConfig(Build::Chinese);
  EXPECT_EQ(zh.CanBTR0, "01");
  EXPECT_EQ(zh.CanAcptMask, "FF FF FF FF");
}

// What an older profile's mask text implies: the flag, and the halves of
// a whole text.
TEST(ConverterConfig, FlagAndHalvesFromAWholeText) {
  struct Case {
    const char* text;
    std::int32_t flag;
    const char* left;
    const char* right;
  };
  // An empty, unreadable or all-zero text gives flag 0. A short text is padded on the right, so
  // "1" splits as 01 00 | 00 00 and "ab cd ef 1" as AB CD | EF 01.
  const Case cases[] = {
      {"00 00 07 FF", 1, "00 00", "07 FF"},
      {"FF FF FF FF", 1, "FF FF", "FF FF"},
      {"00 00 00 00", 0, "00 00", "00 00"},
      {"00000000", 0, "00 00", "00 00"},
      {"", 0, "00 00", "00 00"},
      {"zz", 0, "00 00", "00 00"},
      {"1", 1, "01 00", "00 00"},
      {"ab cd ef 1", 1, "AB CD", "EF 01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CustomMaskFlagOf(c.text), c.flag) << c.text;
    const HexHalves halves = SplitHexHalves(c.text);
    EXPECT_EQ(halves.left, c.left) << c.text;
    EXPECT_EQ(halves.right, c.right) << c.text;
  }
}

// Only models 0 and 1 have a link speed; any other number, negative ones included, gives 0.
TEST(ConverterConfig, LinkSpeedPerModel) {
  EXPECT_EQ(LinkSpeedForDevice(0), 57600u);
  EXPECT_EQ(LinkSpeedForDevice(1), 19200u);
  EXPECT_EQ(LinkSpeedForDevice(2), 0u);
  EXPECT_EQ(LinkSpeedForDevice(-1), 0u);
}

}  // namespace
}  // namespace corvane
