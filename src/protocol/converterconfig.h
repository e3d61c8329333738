// The converter's parameter set as the tool edits it, plus the device bar's
// two selections. List selections are zero-based indices (-1: none), flags
// are 0/1, numbers are plain integers, and hexadecimal values are kept as the
// text the user typed or the codec wrote. Nothing here checks ranges: a value
// outside its list simply shows no selection.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// The two programs built from this tree differ in a few rules (custom mask,
// connect probe, window frame) besides their language.
enum class Build { English, Chinese };

struct ConverterConfig {
  // Serial group: the converter's own serial port.
  std::int32_t SerialBaudrate = 4;  // 0 "600" .. 4 "9600" .. 9 "115200"
  std::int32_t SerialParity = 0;    // 0 none, 1 even, 2 odd, 3 two stop bits
  std::int32_t SerialDataBit = 3;   // 0 "5" .. 3 "8"; not sent
  std::int32_t SerialStopBit = 0;   // 0 "1", 1 "1.5", 2 "2"; not sent
  std::int32_t SerialFlowCtrl = 2;  // 0 Xon/Xoff, 1 hardware, 2 none; not sent

  // CAN group.
  std::int32_t CanBaudrate = 10;   // 0 custom, 1..15 CanBtrPresets
  std::string CanBTR0;             // bus timing register 0, two hex digits
  std::string CanBTR1;             // bus timing register 1
  std::int32_t CanFrameType = 0;   // 0 standard, 1 extended
  std::int32_t CanFiterMode = 1;   // 0 dual, 1 single
  std::int32_t CanCustomMask = 0;  // mask fields editable; not sent
  std::string CanID = "00 00 00 00";
  std::string CanAcptCode = "00 00 00 00";
  std::string CanAcptCodeLeft = "00 00";  // dual filter halves
  std::string CanAcptCodeRight = "00 00";
  std::string CanAcptMask = "FF FF FF FF";
  std::string CanAcptMaskLeft = "FF FF";
  std::string CanAcptMaskRight = "FF FF";

  // Conversion group.
  std::int32_t TranMode = 0;    // 0 transparent, 1 with ID, 2 MODBUS
  std::int32_t TranDir = 0;     // 0 both, 1 serial to CAN, 2 CAN to serial
  std::int32_t TranSpace = 2;   // frame gap in character times
  std::int32_t TranInfo = 0;    // serial frame carries CAN frame information
  std::int32_t TranID = 0;      // serial frame carries CAN frame ID
  std::int32_t TranIdBase = 0;  // offset of the ID in the serial frame
  std::int32_t TranLength = 1;  // length of the ID in the serial frame

  // Device group (device bar).
  std::int32_t DeviceType = 0;  // 0 TORVIK-A, 1 TORVIK-B
  std::int32_t ConfigPort = 0;  // 0 COM1 .. 7 COM8

  bool operator==(const ConverterConfig&) const = default;
};

// Number of entries in the serial bit-rate list; the wire code is this
// count minus the index.
inline constexpr std::int32_t kSerialBaudrateCount = 10;

struct BtrPreset {
  std::string_view text;  // list text (English build)
  std::string_view btr0;
  std::string_view btr1;
};

// SJA1000 bus timing register pairs for a 16 MHz controller clock, indexed
// like the CAN bit-rate list. Entry 0 ("Custom") is never copied.
inline constexpr std::array<BtrPreset, 16> CanBtrPresets{{
    {"Custom", "  ", "  "},
    {"5 K", "BF", "FF"},
    {"10 K", "31", "1C"},
    {"20 K", "18", "1C"},
    {"40 K", "87", "FF"},
    {"50 K", "09", "1C"},
    {"80 K", "83", "FF"},
    {"100 K", "04", "1C"},
    {"125 K", "03", "1C"},
    {"200 K", "81", "FA"},
    {"250 K", "01", "1C"},
    {"400 K", "80", "FA"},
    {"500 K", "00", "1C"},
    {"666 K", "80", "B6"},
    {"800 K", "00", "16"},
    {"1000 K", "00", "14"},
}};

// The preset of a CanBaudrate list index 1..15; null for Custom (0) and
// for an index outside the list.
const BtrPreset* BtrPresetOf(std::int32_t canBaudrate);

// Link speed of the configuration port for a device model, 0 for an index
// the device list does not have.
std::uint32_t LinkSpeedForDevice(std::int32_t deviceType);

// The device list's models by DeviceType, as the device bar and the command
// line name them.
inline constexpr std::array<std::string_view, 2> kDeviceModels{"TORVIK-A", "TORVIK-B"};

// The model of DeviceType; "no model" for an index the device list does not
// have.
std::string_view DeviceModelName(std::int32_t deviceType);

// Sets the factory values of the Default command. Leaves DeviceType,
// ConfigPort and the four filter halves alone; BTR0/BTR1 become "00"/"14"
// until ApplyBtrPreset runs.
void ApplyFactoryValues(ConverterConfig& config);

// Copies the preset BTR texts for CanBaudrate 1..15. Custom (0) and values
// outside the list keep the texts as they are. Returns true when the
// CAN bit rate is a preset (the BTR fields are then not editable).
bool ApplyBtrPreset(ConverterConfig& config);

// The data part of the custom-mask rule. A clear flag zeroes the mask and
// both halves; a set flag fills them with ones in the English build and
// leaves them alone in the Chinese build.
void ApplyCustomMask(ConverterConfig& config, Build build);

// The custom-mask flag that a mask text implies: 0 for a mask that reads as
// 00 00 00 00 (every identifier bit compared), 1 for any other. A profile
// kept before the flag was stored gets its flag this way.
std::int32_t CustomMaskFlagOf(std::string_view maskText);

// A four-byte text split into its two-byte halves, as the dual filter's
// left-hand and right-hand fields hold them: "12 34 56 78" gives "12 34"
// and "56 78", so that the whole reads "left right". The text is read as
// the codec reads it (short or foreign text as zeros).
struct HexHalves {
  std::string left;
  std::string right;
};
HexHalves SplitHexHalves(std::string_view wholeText);

// The record as the Default command leaves it on a fresh window: Initial
// values, factory values, then the CAN page's preset and custom-mask rules.
ConverterConfig FactoryConfig(Build build);

}  // namespace corvane
