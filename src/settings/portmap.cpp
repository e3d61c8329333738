#include "portmap.h"

#include <QSettings>
#include <QVariant>
#include <array>
#include <utility>

#include "inifile.h"
#include "settingsfile.h"

namespace corvane {
namespace {

constexpr QByteArrayView kSection = "Ports";

bool IsComNumber(int comNumber) {
  return comNumber >= PortMap::kFirstCom && comNumber <= PortMap::kLastCom;
}

QByteArray KeyOf(int comNumber) {
  return "COM" + QByteArray::number(comNumber);
}

std::optional<std::string> ReadEntry(const QSettings& settings, int comNumber) {
  const QVariant value = settings.value(QString::fromLatin1(kSection) + QLatin1Char('/') +
                                        QString::fromLatin1(KeyOf(comNumber)));
  std::optional<std::string> device = TextSetting(value);
  if (device && device->empty()) return std::nullopt;
  return device;
}

bool WriteEntry(const QString& path, int comNumber, QByteArrayView lines) {
  if (!IsComNumber(comNumber)) return false;
  const QByteArray key = KeyOf(comNumber);
  const std::array<QByteArrayView, 1> keys{key};
  return RewriteIniSection(path, kSection, keys, lines);
}

}  // namespace

PortMap::PortMap(QString path) : m_path(std::move(path)) {}

std::optional<std::string> PortMap::Lookup(int comNumber) const {
  if (!IsComNumber(comNumber) || !IsSettingsFile(m_path)) return std::nullopt;
  const QSettings settings(m_path, QSettings::IniFormat);
  return ReadEntry(settings, comNumber);
}

bool PortMap::Set(int comNumber, const std::string& devicePath) const {
  return WriteEntry(m_path, comNumber, KeyOf(comNumber) + '=' + EncodeIniText(devicePath) + '\n');
}

bool PortMap::Clear(int comNumber) const {
  return WriteEntry(m_path, comNumber, {});
}

std::map<int, std::string> PortMap::Entries() const {
  std::map<int, std::string> entries;
  if (!IsSettingsFile(m_path)) return entries;
  const QSettings settings(m_path, QSettings::IniFormat);
  for (int n = kFirstCom; n <= kLastCom; ++n) {
    if (auto device = ReadEntry(settings, n)) entries.emplace(n, std::move(*device));
  }
  return entries;
}

PortMapLookup MakePortMapLookup(const PortMap& map) {
  return [map](int comNumber) { return map.Lookup(comNumber); };
}

}  // namespace corvane
