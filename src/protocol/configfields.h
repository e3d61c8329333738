// The record's fields by name, in the profile's order: the 22 keys that
// every profile has held, then the custom-mask flag and the four filter
// halves, which older profiles lack. The profile store and the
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
};

// Every field is kept in the per-user profile.
inline constexpr std::size_t kStoredFieldCount = 27;

inline const std::array<ConfigField, kStoredFieldCount> kConfigFields{{
    {"CanBaudrate", &ConverterConfig::CanBaudrate},
    {"CanBTR0", &ConverterConfig::CanBTR0},
    {"CanBTR1", &ConverterConfig::CanBTR1},
    {"CanFrameType", &ConverterConfig::CanFrameType},
    {"CanFiterMode", &ConverterConfig::CanFiterMode},
    {"CanID", &ConverterConfig::CanID},
    {"CanAcptCode", &ConverterConfig::CanAcptCode},
    {"CanAcptMask", &ConverterConfig::CanAcptMask},
    {"SerialBaudrate", &ConverterConfig::SerialBaudrate},
    {"SerialParity", &ConverterConfig::SerialParity},
    {"SerialDataBit", &ConverterConfig::SerialDataBit},
    {"SerialStopBit", &ConverterConfig::SerialStopBit},
    {"SerialFlowCtrl", &ConverterConfig::SerialFlowCtrl},
    {"TranMode", &ConverterConfig::TranMode},
    {"TranDir", &ConverterConfig::TranDir},
    {"TranSpace", &ConverterConfig::TranSpace},
    {"TranID", &ConverterConfig::TranID},
    {"TranInfo", &ConverterConfig::TranInfo},
    {"TranIdBase", &ConverterConfig::TranIdBase},
    {"TranLength", &ConverterConfig::TranLength},
    {"DeviceType", &ConverterConfig::DeviceType},
    {"ConfigPort", &ConverterConfig::ConfigPort},
    {"CanCustomMask", &ConverterConfig::CanCustomMask},
    {"CanAcptCodeLeft", &ConverterConfig::CanAcptCodeLeft},
    {"CanAcptCodeRight", &ConverterConfig::CanAcptCodeRight},
    {"CanAcptMaskLeft", &ConverterConfig::CanAcptMaskLeft},
    {"CanAcptMaskRight", &ConverterConfig::CanAcptMaskRight},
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

// What loading the profile yields for a missing key among the first 22:
// the factory values, with BTR0/BTR1 "00"/"14" and the first model and
// port. The flag and the halves follow the stored mask and code instead
// (see ProfileStore::LoadProfile).
inline ConverterConfig ProfileDefaults() {
  ConverterConfig config;
  ApplyFactoryValues(config);
  return config;
}

}  // namespace corvane
