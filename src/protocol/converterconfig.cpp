/*
 * Fills in and adjusts the record outside the protocol: factory values, the BTR pair of a bit-rate
 * preset, the custom-mask rule, and the mask flag and dual-filter halves derived from hexadecimal
 * text as ReadHexValue reads it. FactoryConfig calls these setters in the order in which they
 * depend on each other.
 */
#include "converterconfig.h"

#include "hextext.h"

namespace corvane {

std::uint32_t LinkSpeedForDevice(std::int32_t deviceType) {
  switch (deviceType) {
    case 0:
      return 57600;  // TORVIK-A, RS-232
    case 1:
      return 19200;  // TORVIK-B, RS-485
    default:
      return 0;
  }
}

std::string_view DeviceModelName(std::int32_t deviceType) {
  if (deviceType < 0 || deviceType >= static_cast<std::int32_t>(kDeviceModels.size()))
    return "no model";
  return kDeviceModels[static_cast<std::size_t>(deviceType)];
}

void ApplyFactoryValues(ConverterConfig& c) {
  c.CanBaudrate = 10;
  c.CanBTR0 = "00";
  c.CanBTR1 = "14";
  c.CanFrameType = 0;
  c.CanFiterMode = 1;
  c.CanID = "00 00 00 00";
  c.CanAcptCode = "00 00 00 00";
  c.CanAcptMask = "FF FF FF FF";
  c.CanCustomMask = 1;

  c.SerialBaudrate = 4;
  c.SerialParity = 0;
  c.SerialDataBit = 3;
  c.SerialStopBit = 0;
  c.SerialFlowCtrl = 2;

  c.TranMode = 0;
  c.TranDir = 0;
  c.TranSpace = 2;
  c.TranID = 0;
  c.TranInfo = 0;
  c.TranIdBase = 0;
  c.TranLength = 1;
}

const BtrPreset* BtrPresetOf(std::int32_t canBaudrate) {
  if (canBaudrate < 1 || canBaudrate >= static_cast<std::int32_t>(CanBtrPresets.size()))
    return nullptr;
  return &CanBtrPresets[static_cast<std::size_t>(canBaudrate)];
}

bool ApplyBtrPreset(ConverterConfig& c) {
  // Custom (0) answers false and keeps the BTR texts. An index such as 20, outside the list,
  // answers true but copies nothing, because BtrPresetOf gives null for it.
  if (c.CanBaudrate == 0) return false;
  if (const BtrPreset* preset = BtrPresetOf(c.CanBaudrate)) {
    c.CanBTR0 = preset->btr0;
    c.CanBTR1 = preset->btr1;
  }
  return true;
}

void ApplyCustomMask(ConverterConfig& c, Build build) {
  if (c.CanCustomMask == 0) {
    c.CanAcptMask = "00 00 00 00";
    c.CanAcptMaskLeft = "00 00";
    c.CanAcptMaskRight = "00 00";
  } else if (build == Build::English) {
    c.CanAcptMask = "FF FF FF FF";
    c.CanAcptMaskLeft = "FF FF";
    c.CanAcptMaskRight = "FF FF";
  }
}

std::int32_t CustomMaskFlagOf(std::string_view maskText) {
  // Text that ReadHexValue cannot read, such as an empty string, reads as zero and so gives flag
  // 0.
  return ReadHexValue(maskText, 4) == 0 ? 0 : 1;
}

HexHalves SplitHexHalves(std::string_view wholeText) {
  const std::uint32_t value = ReadHexValue(wholeText, 4);
  // For "12 34 56 78" the value 0x12345678 splits into 0x1234 and 0x5678, which are written as "12
  // 34" and "56 78".
  return {FormatHexValue(value >> 16, 2), FormatHexValue(value & 0xFFFFu, 2)};
}

ConverterConfig FactoryConfig(Build build) {
  ConverterConfig config;
  ApplyFactoryValues(config);
  // The preset must run after the factory values: with factory CanBaudrate 10 it replaces
  // "00"/"14" with "01"/"1C".
  ApplyBtrPreset(config);
  ApplyCustomMask(config, build);
  return config;
}

}  // namespace corvane
