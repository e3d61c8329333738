/*
 * Reads and writes the one key LastFolder of section [Files] in the settings file. Load checks
 * that the file can be read before QSettings parses it, and gives an empty folder when TextSetting
 * yields nothing. Save builds one key line and hands it to RewriteIniSection, which replaces only
 * that key.
 */
#include "lastfolderstore.h"

#include <QSettings>
#include <QVariant>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "inifile.h"
#include "settingsfile.h"

namespace corvane {
namespace {

constexpr QByteArrayView kSection = "Files";
constexpr QByteArrayView kKey = "LastFolder";

}  // namespace

LastFolderStore::LastFolderStore(QString path) : m_path(std::move(path)) {}

QString LastFolderStore::Load() const {
  // A file that cannot be read holds no folder; the dialog starts at home.
  if (SettingsReadProblem(m_path)) return {};
  const QSettings settings(m_path, QSettings::IniFormat);
  const std::optional<std::string> folder = TextSetting(
      settings.value(QString::fromLatin1(kSection) + QLatin1Char('/') + QString::fromLatin1(kKey)));
  return folder ? QString::fromStdString(*folder) : QString();
}

bool LastFolderStore::Save(const QString& folder) const {
  const std::array<QByteArrayView, 1> keys{kKey};
  // EncodeIniText quotes and escapes the folder so that QSettings reads it back unchanged, with
  // blanks, commas and a leading '@' kept.
  const QByteArray line = kKey.toByteArray() + '=' + EncodeIniText(folder.toStdString()) + '\n';
  return RewriteIniSection(m_path, kSection, keys, line);
}

}  // namespace corvane
