/*
 * Maps the tool's COM numbers to device paths through the keys COMn of section [Ports] in the
 * settings file. Each read first checks that the file can be read, then parses it afresh with
 * QSettings. Each write replaces only the one COMn key through RewriteIniSection, and an empty
 * line set removes that key. Numbers outside kFirstCom..kLastCom are refused before the file is
 * touched.
 */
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
  // An entry that holds empty text counts as unmapped, so after Set with an empty path that number
  // reads back as having no entry.
  if (device && device->empty()) return std::nullopt;
  return device;
}

bool WriteEntry(const QString& path, int comNumber, QByteArrayView lines, std::string* why) {
  // This is checked before any file access, so an out-of-range number leaves the file as it is and
  // gives its own reason.
  if (!IsComNumber(comNumber)) {
    if (why != nullptr) *why = "the port map holds COM1 to COM8 only";
    return false;
  }
  const QByteArray key = KeyOf(comNumber);
  const std::array<QByteArrayView, 1> keys{key};
  SettingsWriteFailure failure;
  if (RewriteIniSection(path, kSection, keys, lines, &failure)) return true;
  if (why != nullptr) *why = failure.Describe();
  return false;
}

}  // namespace

PortMap::PortMap(QString path) : m_path(std::move(path)) {}

std::optional<SettingsFileProblem> PortMap::ReadProblem() const {
  return SettingsReadProblem(m_path);
}

std::string PortMap::ReadFailure() const {
  const std::optional<SettingsFileProblem> problem = ReadProblem();
  if (!problem) return {};
  return "cannot read the port map in " + m_path.toStdString() + ": " + problem->Reason();
}

std::optional<std::string> PortMap::Lookup(int comNumber) const {
  if (!IsComNumber(comNumber) || ReadProblem()) return std::nullopt;
  const QSettings settings(m_path, QSettings::IniFormat);
  return ReadEntry(settings, comNumber);
}

bool PortMap::Set(int comNumber, const std::string& devicePath, std::string* why) const {
  return WriteEntry(m_path, comNumber, KeyOf(comNumber) + '=' + EncodeIniText(devicePath) + '\n',
                    why);
}

bool PortMap::Clear(int comNumber, std::string* why) const {
  // With no lines, the splice drops the COMn key and adds nothing, and it appends no [Ports]
  // section when the file has none.
  return WriteEntry(m_path, comNumber, {}, why);
}

std::map<int, std::string> PortMap::Entries() const {
  std::map<int, std::string> entries;
  if (ReadProblem()) return entries;
  const QSettings settings(m_path, QSettings::IniFormat);
  for (int n = kFirstCom; n <= kLastCom; ++n) {
    if (auto device = ReadEntry(settings, n)) entries.emplace(n, std::move(*device));
  }
  return entries;
}

PortMapLookup MakePortMapLookup(const PortMap& map) {
  // The lambda captures the map by value, so the lookup keeps its own copy and does not need `map`
  // to outlive it.
  return [map](int comNumber) { return map.Lookup(comNumber); };
}

}  // namespace corvane
