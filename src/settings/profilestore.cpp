#include "profilestore.h"

#include <QSettings>
#include <QVariant>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "inifile.h"
#include "settingsfile.h"

namespace corvane {
namespace {

constexpr QByteArrayView kSection = "CORVANE";

// One key of the profile: an integer field or a text field with the value
// that loading gives when the key is missing.
struct ProfileKey {
  QByteArrayView name;
  std::int32_t ConverterConfig::*number = nullptr;
  std::int32_t numberDefault = 0;
  std::string ConverterConfig::*text = nullptr;
  std::string_view textDefault;
};

constexpr ProfileKey Number(QByteArrayView name, std::int32_t ConverterConfig::*field,
                            std::int32_t fallback) {
  return {name, field, fallback, nullptr, {}};
}

constexpr ProfileKey Text(QByteArrayView name, std::string ConverterConfig::*field,
                          std::string_view fallback) {
  return {name, nullptr, 0, field, fallback};
}

// Stored profiles depend on these names, "CanFiterMode" spelt as it is, and
// the file lists them in this order.
constexpr std::array<ProfileKey, 22> kProfileKeys{{
    Number("CanBaudrate", &ConverterConfig::CanBaudrate, 10),
    Text("CanBTR0", &ConverterConfig::CanBTR0, "00"),
    Text("CanBTR1", &ConverterConfig::CanBTR1, "14"),
    Number("CanFrameType", &ConverterConfig::CanFrameType, 0),
    Number("CanFiterMode", &ConverterConfig::CanFiterMode, 1),
    Text("CanID", &ConverterConfig::CanID, "00 00 00 00"),
    Text("CanAcptCode", &ConverterConfig::CanAcptCode, "00 00 00 00"),
    Text("CanAcptMask", &ConverterConfig::CanAcptMask, "FF FF FF FF"),
    Number("SerialBaudrate", &ConverterConfig::SerialBaudrate, 4),
    Number("SerialParity", &ConverterConfig::SerialParity, 0),
    Number("SerialDataBit", &ConverterConfig::SerialDataBit, 3),
    Number("SerialStopBit", &ConverterConfig::SerialStopBit, 0),
    Number("SerialFlowCtrl", &ConverterConfig::SerialFlowCtrl, 2),
    Number("TranMode", &ConverterConfig::TranMode, 0),
    Number("TranDir", &ConverterConfig::TranDir, 0),
    Number("TranSpace", &ConverterConfig::TranSpace, 2),
    Number("TranID", &ConverterConfig::TranID, 0),
    Number("TranInfo", &ConverterConfig::TranInfo, 0),
    Number("TranIdBase", &ConverterConfig::TranIdBase, 0),
    Number("TranLength", &ConverterConfig::TranLength, 1),
    Number("DeviceType", &ConverterConfig::DeviceType, 0),
    Number("ConfigPort", &ConverterConfig::ConfigPort, 0),
}};

std::int32_t ReadNumber(const QVariant& value, std::int32_t fallback) {
  if (!value.isValid() || value.typeId() == QMetaType::QStringList) return fallback;
  bool ok = false;
  // QString::toInt rejects what does not fit in 32 bits; QVariant::toInt
  // would silently keep the low bits.
  const int number = value.toString().toInt(&ok, 10);
  return ok ? number : fallback;
}

}  // namespace

ProfileStore::ProfileStore(QString path) : m_path(std::move(path)) {}

QString ProfileStore::DefaultPath() {
  return DefaultSettingsPath();
}

void ProfileStore::LoadProfile(ConverterConfig& config) const {
  QSettings settings(m_path, QSettings::IniFormat);
  settings.beginGroup(QString::fromLatin1(kSection));
  for (const ProfileKey& key : kProfileKeys) {
    // A missing key reads as an invalid value, as does "@Invalid()".
    const QVariant value = settings.value(QString::fromLatin1(key.name));
    if (key.number != nullptr)
      config.*key.number = ReadNumber(value, key.numberDefault);
    else
      config.*key.text = TextSetting(value).value_or(std::string(key.textDefault));
  }
}

bool ProfileStore::SaveProfile(const ConverterConfig& config) const {
  std::array<QByteArrayView, kProfileKeys.size()> names;
  QByteArray lines;
  for (std::size_t i = 0; i < kProfileKeys.size(); ++i) {
    const ProfileKey& key = kProfileKeys[i];
    names[i] = key.name;
    lines += key.name;
    lines += '=';
    lines += key.number != nullptr ? QByteArray::number(config.*key.number)
                                   : EncodeIniText(config.*key.text);
    lines += '\n';
  }
  return RewriteIniSection(m_path, kSection, names, lines);
}

}  // namespace corvane
