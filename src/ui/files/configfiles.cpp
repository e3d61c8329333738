/*
 * Wraps the shared reader and writer of configuration files for the window. Opening keeps the base
 * record's device group. Saving refuses a target that is not a regular file and writes the
 * formatted text through QSaveFile. Refused files and files with warnings become box texts: a
 * heading, then one line per issue. Dropped data is narrowed to a single local .ini path.
 */
#include "configfiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>
#include <string>

#include "configfile.h"
#include "configissuetext.h"
#include "recordrules.h"

namespace corvane {
namespace {

// The texts; tr() gives them the translation context corvane::ConfigFiles.
class ConfigFileWords {
  Q_DECLARE_TR_FUNCTIONS(corvane::ConfigFiles)

 public:
  static QString NotSaved(const QString& path, const QString& reason) {
    return tr("The configuration could not be saved to %1:\n%2").arg(path, reason);
  }
  // Reached only for a path that exists and is not a regular file.
  static QString NoRegularFile(const QFileInfo& target) {
    return target.isDir() ? tr("it is a directory")
                          : tr("it is not a regular file but a FIFO, a device or a socket");
  }
  static QString NotOpened() { return tr("The file was not opened; the pages keep their values."); }
  static QString Opened() {
    return tr("The pages show the file's values. Check these before you write them:");
  }
};

// An empty issue list gives the heading alone.
QString IssueLines(const QString& heading, const QString& path,
                   const std::vector<ConfigIssue>& issues) {
  QStringList lines{heading};
  for (const ConfigIssue& issue : issues) lines << ConfigIssueText(path, issue);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

ConfigText OpenConfigFile(const QString& path, const ConverterConfig& base) {
  ConfigText file = LoadConfigFile(QFile::encodeName(path).toStdString(), base);
  // Set after loading, so whatever the file holds for these two keys is dropped.
  file.config.DeviceType = base.DeviceType;
  file.config.ConfigPort = base.ConfigPort;
  return file;
}

QString SaveConfigFile(const QString& path, const ConverterConfig& config) {
  // The new copy would take the place of what is there: never of a FIFO,
  // a device (as root, /dev itself) or a socket, only of a file.
  const QFileInfo target(path);
  if (target.exists() && !target.isFile())
    return ConfigFileWords::NotSaved(path, ConfigFileWords::NoRegularFile(target));
  const std::string text = FormatConfigText(RecordForFile(config));
  QSaveFile file(path);
  // QSaveFile writes to a temporary file beside the target, and the target changes only at commit.
  if (!file.open(QIODevice::WriteOnly))
    return ConfigFileWords::NotSaved(path, file.errorString());
  // Without commit() the new copy is thrown away and any old file stays.
  if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
    return ConfigFileWords::NotSaved(path, file.errorString());
  if (!file.commit()) return ConfigFileWords::NotSaved(path, file.errorString());
  return {};
}

QString RefusalText(const QString& path, const ConfigText& file) {
  return IssueLines(ConfigFileWords::NotOpened(), path, file.errors);
}

QString WarningsText(const QString& path, const ConfigText& file) {
  return IssueLines(ConfigFileWords::Opened(), path, file.warnings);
}

QString DroppedConfigFile(const QMimeData& mime) {
  const QList<QUrl> urls = mime.urls();
  // Several files, a remote URL or no URL at all give an empty path, which callers read as no
  // configuration file.
  if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
  const QString path = urls.front().toLocalFile();
  return path.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive) ? path : QString();
}

}  // namespace corvane
