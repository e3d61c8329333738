// ProfileStore on Windows: the profile is the section "CORVANE" of the
// program's registry key (registrykey.h), with one value per field:
// REG_DWORD for integers, REG_SZ for texts. The 22 values that every
// profile has held keep their names and kinds, so a profile that an older
// version of the program left on the machine is read as it stands; the
// custom-mask flag and the four filter halves are values beside them.
#include <vector>

#include "configfields.h"
#include "profilestore.h"
#include "registrykey.h"

namespace corvane {
namespace {

const QString kSection = QStringLiteral("CORVANE");

QString KeyName(const ConfigField& field) {
  return QString::fromLatin1(field.key.data(), static_cast<qsizetype>(field.key.size()));
}

}  // namespace

ProfileStore::ProfileStore(QString path) : m_path(std::move(path)) {}

QString ProfileStore::DefaultPath() {
  return ApplicationRegistryKey();
}

void ProfileStore::LoadProfile(ConverterConfig& config) const {
  static const ConverterConfig defaults = ProfileDefaults();
  // Opening creates the key path, as the platform's profile functions do.
  const RegistrySection section(m_path, kSection);
  // The flag and the halves follow the mask and code; their defaults wait
  // until those are read.
  std::vector<const ConfigField*> missing;
  for (const ConfigField& key : kConfigFields) {
    if (const auto* number = std::get_if<std::int32_t ConverterConfig::*>(&key.member)) {
      if (const std::optional<std::int32_t> read = section.ReadInt(KeyName(key)))
        config.** number = *read;
      else
        missing.push_back(&key);
    } else {
      const auto text = std::get<std::string ConverterConfig::*>(key.member);
      if (const std::optional<QString> read = section.ReadText(KeyName(key)))
        config.*text = read->toStdString();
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
}

bool ProfileStore::SaveProfile(const ConverterConfig& config) const {
  RegistrySection section(m_path, kSection);
  // Every value is written, in the table's order, whatever became of the
  // one before.
  bool allTaken = section.IsOpen();
  for (const ConfigField& key : kConfigFields) {
    bool taken;
    if (const auto* number = std::get_if<std::int32_t ConverterConfig::*>(&key.member))
      taken = section.WriteInt(KeyName(key), config.**number);
    else
      taken = section.WriteText(
          KeyName(key),
          QString::fromStdString(config.*std::get<std::string ConverterConfig::*>(key.member)));
    allTaken = allTaken && taken;
  }
  return allTaken;
}

}  // namespace corvane
