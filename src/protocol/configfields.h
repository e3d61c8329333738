// The record's fields by name, in the profile's order: the 22 stored keys
// first, then the five that are never stored. The profile store and the
// command-line tool's text format both walk this table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "converterconfig.h"

namespace corvane {

struct ConfigField {
  std::string_view key;
  std::variant<std::int32_t ConverterConfig::*, std::string ConverterConfig::*> member;
  bool stored;  // kept in the per-user profile
};

inline constexpr std::size_t kStoredFieldCount = 22;

inline const std::array<ConfigField, 27> kConfigFields{{
    {"CanBaudrate", &ConverterConfig::CanBaudrate, true},
    {"CanBTR0", &ConverterConfig::CanBTR0, true},
    {"CanBTR1", &ConverterConfig::CanBTR1, true},
    {"CanFrameType", &ConverterConfig::CanFrameType, true},
    {"CanFiterMode", &ConverterConfig::CanFiterMode, true},
    {"CanID", &ConverterConfig::CanID, true},
    {"CanAcptCode", &ConverterConfig::CanAcptCode, true},
    {"CanAcptMask", &ConverterConfig::CanAcptMask, true},
    {"SerialBaudrate", &ConverterConfig::SerialBaudrate, true},
    {"SerialParity", &ConverterConfig::SerialParity, true},
    {"SerialDataBit", &ConverterConfig::SerialDataBit, true},
    {"SerialStopBit", &ConverterConfig::SerialStopBit, true},
    {"SerialFlowCtrl", &ConverterConfig::SerialFlowCtrl, true},
    {"TranMode", &ConverterConfig::TranMode, true},
    {"TranDir", &ConverterConfig::TranDir, true},
    {"TranSpace", &ConverterConfig::TranSpace, true},
    {"TranID", &ConverterConfig::TranID, true},
    {"TranInfo", &ConverterConfig::TranInfo, true},
    {"TranIdBase", &ConverterConfig::TranIdBase, true},
    {"TranLength", &ConverterConfig::TranLength, true},
    {"DeviceType", &ConverterConfig::DeviceType, true},
    {"ConfigPort", &ConverterConfig::ConfigPort, true},
    {"CanCustomMask", &ConverterConfig::CanCustomMask, false},
    {"CanAcptCodeLeft", &ConverterConfig::CanAcptCodeLeft, false},
    {"CanAcptCodeRight", &ConverterConfig::CanAcptCodeRight, false},
    {"CanAcptMaskLeft", &ConverterConfig::CanAcptMaskLeft, false},
    {"CanAcptMaskRight", &ConverterConfig::CanAcptMaskRight, false},
}};

// The field of `key` (spelt exactly as in the table), null for none.
inline const ConfigField* FindConfigField(std::string_view key) {
  for (const ConfigField& field : kConfigFields)
    if (field.key == key) return &field;
  return nullptr;
}

// True for a field held as hexadecimal text, false for an integer one.
// `key` must be a key of the table, as must the keys below.
inline bool IsHexField(std::string_view key) {
  return std::holds_alternative<std::string ConverterConfig::*>(FindConfigField(key)->member);
}

// The value of an integer field, and the text of a hexadecimal one.
inline std::int32_t IntFieldOf(const ConverterConfig& config, std::string_view key) {
  return config.*std::get<std::int32_t ConverterConfig::*>(FindConfigField(key)->member);
}
inline const std::string& TextFieldOf(const ConverterConfig& config, std::string_view key) {
  return config.*std::get<std::string ConverterConfig::*>(FindConfigField(key)->member);
}

// The bytes of a hexadecimal field: one for a bus timing register, two for
// a dual-filter half, four for identifier, code and mask.
inline int HexFieldBytes(std::string_view key) {
  if (key == "CanBTR0" || key == "CanBTR1") return 1;
  if (key.ends_with("Left") || key.ends_with("Right")) return 2;
  return 4;
}

// What loading the profile yields for a missing key: the factory values,
// with BTR0/BTR1 "00"/"14" and the first model and port.
inline ConverterConfig ProfileDefaults() {
  ConverterConfig config;
  ApplyFactoryValues(config);
  return config;
}

}  // namespace corvane
