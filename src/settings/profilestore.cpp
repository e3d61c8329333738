#include "profilestore.h"

#include <QSettings>
#include <QVariant>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "configfields.h"
#include "inifile.h"
#include "settingsfile.h"

namespace corvane {
namespace {

constexpr QByteArrayView kSection = "CORVANE";

// The stored keys are the first entries of the field table, in file order;
// stored profiles depend on their names, "CanFiterMode" spelt as it is.
const std::span<const ConfigField> kProfileKeys{kConfigFields.data(), kStoredFieldCount};

QString KeyName(const ConfigField& field) {
  return QString::fromLatin1(field.key.data(), static_cast<qsizetype>(field.key.size()));
}

// nullopt for a missing key and for one that holds no 32-bit decimal
// number, which counts as missing.
std::optional<std::int32_t> ReadNumber(const QVariant& value) {
  if (!value.isValid() || value.typeId() == QMetaType::QStringList) return std::nullopt;
  bool ok = false;
  // QString::toInt rejects what does not fit in 32 bits; QVariant::toInt
  // would silently keep the low bits.
  const int number = value.toString().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return number;
}

}  // namespace

ProfileStore::ProfileStore(QString path) : m_path(std::move(path)) {}

QString ProfileStore::DefaultPath() {
  return DefaultSettingsPath();
}

std::optional<SettingsFileProblem> ProfileStore::LoadProfile(ConverterConfig& config) const {
  static const ConverterConfig defaults = ProfileDefaults();
  // QSettings reads the file as it is constructed; a file that cannot be
  // read gives every default and is said to be so.
  const std::optional<SettingsFileProblem> problem = SettingsReadProblem(m_path);
  std::optional<QSettings> settings;
  if (!problem) {
    settings.emplace(m_path, QSettings::IniFormat);
    settings->beginGroup(QString::fromLatin1(kSection));
  }
  // Keys a profile does not hold take their defaults after the others
  // have been read, since the flag and the halves follow the mask and code.
  std::vector<const ConfigField*> missing;
  for (const ConfigField& key : kProfileKeys) {
    // A missing key reads as an invalid value, as does "@Invalid()".
    const QVariant value = settings ? settings->value(KeyName(key)) : QVariant();
    if (const auto* number = std::get_if<std::int32_t ConverterConfig::*>(&key.member)) {
      const std::optional<std::int32_t> read = ReadNumber(value);
      if (read)
        config.** number = *read;
      else
        missing.push_back(&key);
    } else {
      const auto text = std::get<std::string ConverterConfig::*>(key.member);
      std::optional<std::string> read = TextSetting(value);
      if (read)
        config.*text = std::move(*read);
      else
        missing.push_back(&key);
    }
  }
  for (const ConfigField* key : missing) {
    if (const auto* number = std::get_if<std::int32_t ConverterConfig::*>(&key->member)) {
      config.** number = defaults.**number;
    } else {
      const auto text = std::get<std::string ConverterConfig::*>(key->member);
      config.*text = defaults.*text;
    }
  }
  const HexHalves code = SplitHexHalves(config.CanAcptCode);
  const HexHalves mask = SplitHexHalves(config.CanAcptMask);
  for (const ConfigField* key : missing) {
    if (key->key == "CanCustomMask")
      config.CanCustomMask = CustomMaskFlagOf(config.CanAcptMask);
    else if (key->key == "CanAcptCodeLeft")
      config.CanAcptCodeLeft = code.left;
    else if (key->key == "CanAcptCodeRight")
      config.CanAcptCodeRight = code.right;
    else if (key->key == "CanAcptMaskLeft")
      config.CanAcptMaskLeft = mask.left;
    else if (key->key == "CanAcptMaskRight")
      config.CanAcptMaskRight = mask.right;
  }
  return problem;
}

bool ProfileStore::SaveProfile(const ConverterConfig& config, SettingsWriteFailure* failure) const {
  std::array<QByteArrayView, kStoredFieldCount> names;
  QByteArray lines;
  for (std::size_t i = 0; i < kProfileKeys.size(); ++i) {
    const ConfigField& key = kProfileKeys[i];
    names[i] = QByteArrayView(key.key.data(), static_cast<qsizetype>(key.key.size()));
    lines += names[i].toByteArray();
    lines += '=';
    if (const auto* number = std::get_if<std::int32_t ConverterConfig::*>(&key.member))
      lines += QByteArray::number(config.**number);
    else
      lines += EncodeIniText(config.*std::get<std::string ConverterConfig::*>(key.member));
    lines += '\n';
  }
  return RewriteIniSection(m_path, kSection, names, lines, failure);
}

}  // namespace corvane
