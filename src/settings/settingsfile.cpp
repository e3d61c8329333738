#include "settingsfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <chrono>

#include "inifile.h"

namespace corvane {
namespace {

constexpr auto kModified = QFileDevice::FileModificationTime;

// How long a rewrite waits for another program's. A rewrite takes a few
// milliseconds; QLockFile clears a lock whose process has died.
constexpr std::chrono::milliseconds kLockWait{5000};

bool ReadExisting(const QString& path, QByteArray& contents, QDateTime& modified, bool& exists) {
  const QFileInfo info(path);
  exists = info.exists();
  if (!exists) return true;
  if (!info.isFile()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  contents = file.readAll();
  modified = info.lastModified();
  return file.error() == QFileDevice::NoError;
}

}  // namespace

bool IsSettingsFile(const QString& path) {
  return QFileInfo(path).isFile();
}

QString DefaultSettingsPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/CORVANE/CORVANE.conf");
}

std::optional<std::string> TextSetting(const QVariant& value) {
  if (!value.isValid()) return std::nullopt;
  if (value.typeId() == QMetaType::QStringList)
    return value.toStringList().join(QStringLiteral(", ")).toStdString();
  return value.toString().toStdString();
}

bool RewriteIniSection(const QString& path, QByteArrayView section,
                       std::span<const QByteArrayView> keys, QByteArrayView lines) {
  // The window saving the profile and corvane-cli changing the port map
  // each read the file, change their own section and write it all back:
  // without taking turns, the later rename would throw away the earlier
  // one's update. The old contents are read only once the lock is ours.
  const QString folder = QFileInfo(path).absolutePath();
  if (!QFileInfo(folder).isDir()) {
    if (lines.isEmpty()) return true;  // nothing to take out of a file that cannot be there
    if (!QDir().mkpath(folder)) return false;
  }
  QLockFile lock(path + QStringLiteral(".lock"));
  if (!lock.tryLock(kLockWait)) return false;

  QByteArray old;
  QDateTime oldModified;
  bool exists = false;
  // Without the old contents the other sections could not be carried over.
  if (!ReadExisting(path, old, oldModified, exists)) return false;

  const QByteArray updated = SpliceIniSection(old, section, keys, lines);
  if (exists && updated == old) return true;
  if (!exists && updated.isEmpty()) return true;

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(updated) != updated.size() || !file.flush()) {
    file.cancelWriting();
    return false;
  }
  // QSettings keeps every file it has parsed in a process-wide cache and
  // trusts it while size and modification time (in milliseconds) match, so
  // a rewrite of the same size within the same clock tick would be read
  // back stale. Every version we write is therefore strictly newer than the
  // one it replaces.
  if (oldModified.isValid() && file.fileTime(kModified) <= oldModified &&
      !file.setFileTime(oldModified.addMSecs(1), kModified)) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace corvane
