#include "settingsfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "inifile.h"

namespace corvane {
namespace {

constexpr auto kModified = QFileDevice::FileModificationTime;

// How long a rewrite waits for another program's. A rewrite takes a few
// milliseconds; QLockFile clears a lock whose process has died.
constexpr std::chrono::milliseconds kLockWait{5000};

// A settings file is a few kilobytes; a runaway one is still read whole,
// as QSettings would read it.
constexpr qsizetype kReadChunk = 64 * 1024;

// The settings file as found: not there at all, there but not readable,
// or its contents.
struct ReadResult {
  bool exists = false;
  std::optional<SettingsFileProblem> problem;
  QByteArray contents;
};

#ifdef Q_OS_UNIX

QString FileTypeOf(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("directory");
  if (S_ISFIFO(mode)) return QStringLiteral("FIFO");
  if (S_ISCHR(mode)) return QStringLiteral("character device");
  if (S_ISBLK(mode)) return QStringLiteral("block device");
  if (S_ISSOCK(mode)) return QStringLiteral("socket");
  return QStringLiteral("special file");
}

// Reads the file, or only looks whether it could be read (`wanted` false).
// A device or a FIFO is never opened: opening a FIFO waits for a writer,
// and a device may never end.
ReadResult ReadSettings(const QString& path, bool wanted) {
  ReadResult result;
  const QByteArray name = QFile::encodeName(path);
  const auto problem = [&](QString fileType, int osError) {
    result.exists = true;
    result.problem = SettingsFileProblem{path, std::move(fileType), osError};
    return result;
  };
  struct stat info {};
  if (::stat(name.constData(), &info) != 0) {
    // Nothing there (a link to nothing, a file where a folder belongs):
    // no settings yet.
    if (errno == ENOENT || errno == ENOTDIR) return result;
    return problem({}, errno);
  }
  if (!S_ISREG(info.st_mode)) return problem(FileTypeOf(info.st_mode), 0);
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return result;
    return problem({}, errno);
  }
  result.exists = true;
  // What was opened may not be what was looked at a moment before.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = errno;
    ::close(fd);
    return S_ISREG(info.st_mode) ? problem({}, error) : problem(FileTypeOf(info.st_mode), 0);
  }
  while (wanted) {
    const qsizetype size = result.contents.size();
    result.contents.resize(size + kReadChunk);
    const ssize_t n = ::read(fd, result.contents.data() + size, kReadChunk);
    result.contents.resize(size + std::max<qsizetype>(n, 0));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      result.contents.clear();
      return problem({}, error);
    }
    if (n == 0) break;
  }
  ::close(fd);
  return result;
}

#else

ReadResult ReadSettings(const QString& path, bool wanted) {
  ReadResult result;
  const QFileInfo info(path);
  if (!info.exists()) return result;
  result.exists = true;
  if (!info.isFile()) {
    result.problem = SettingsFileProblem{
        path, info.isDir() ? QStringLiteral("directory") : QStringLiteral("special file"), 0};
    return result;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    result.problem = SettingsFileProblem{path, {}, EACCES};
    return result;
  }
  if (wanted) result.contents = file.readAll();
  return result;
}

#endif

// QSaveFile does not always keep the system's reason ("Unknown error" for
// a write cut short); errno, cleared before the call, still has it.
QString WriteReason(const QFileDevice& device, int error) {
  return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : device.errorString();
}

}  // namespace

std::string SettingsFileProblem::Reason() const {
  if (!fileType.isEmpty()) return "it is a " + fileType.toStdString() + ", not a regular file";
  return std::strerror(osError);
}

std::optional<SettingsFileProblem> SettingsReadProblem(const QString& path) {
  return ReadSettings(path, false).problem;
}

std::string SettingsWriteFailure::Describe() const {
  const std::string where = path.toStdString();
  switch (step) {
    case Step::Folder:
      return "cannot make the folder " + where + ": " + reason.toStdString();
    case Step::Lock:
      return "another program kept " + where + " locked (" + where + ".lock)";
    case Step::Read:
      return "cannot read " + where + ": " + (readProblem ? readProblem->Reason() : std::string());
    case Step::Write:
      break;
  }
  return "cannot write " + where + ": " + reason.toStdString();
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
                       std::span<const QByteArrayView> keys, QByteArrayView lines,
                       SettingsWriteFailure* failure) {
  const auto fail = [&](SettingsWriteFailure::Step step, QString where, QString reason) {
    if (failure != nullptr) *failure = {step, std::move(where), std::move(reason), std::nullopt};
    return false;
  };
  // The window saving the profile and corvane-cli changing the port map
  // each read the file, change their own section and write it all back:
  // without taking turns, the later rename would throw away the earlier
  // one's update. The old contents are read only once the lock is ours.
  const QString folder = QFileInfo(path).absolutePath();
  if (!QFileInfo(folder).isDir()) {
    if (lines.isEmpty()) return true;  // nothing to take out of a file that cannot be there
    if (!QDir().mkpath(folder)) {
      // A file where the folder belongs says "File exists" at best.
      const int error = QFileInfo::exists(folder) ? ENOTDIR : (errno != 0 ? errno : EIO);
      return fail(SettingsWriteFailure::Step::Folder, folder,
                  QString::fromLocal8Bit(std::strerror(error)));
    }
  }
  QLockFile lock(path + QStringLiteral(".lock"));
  errno = 0;
  if (!lock.tryLock(kLockWait)) {
    // QLockFile keeps the system's reason to itself; it is still in errno
    // (a full disk: the lock file itself cannot be written).
    int error = errno;
    if (lock.error() == QLockFile::LockFailedError)
      return fail(SettingsWriteFailure::Step::Lock, path, {});
    if (error == 0) error = lock.error() == QLockFile::PermissionError ? EACCES : EIO;
    return fail(SettingsWriteFailure::Step::Write, path + QStringLiteral(".lock"),
                QString::fromLocal8Bit(std::strerror(error)));
  }

  // Without the old contents the other sections could not be carried over.
  const ReadResult old = ReadSettings(path, true);
  if (old.problem) {
    if (failure != nullptr) *failure = {SettingsWriteFailure::Step::Read, path, {}, old.problem};
    return false;
  }
  const QDateTime oldModified = old.exists ? QFileInfo(path).lastModified() : QDateTime();

  const QByteArray updated = SpliceIniSection(old.contents, section, keys, lines);
  if (old.exists && updated == old.contents) return true;
  if (!old.exists && updated.isEmpty()) return true;

  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly))
    return fail(SettingsWriteFailure::Step::Write, path, WriteReason(file, errno));
  errno = 0;
  if (file.write(updated) != updated.size() || !file.flush()) {
    const QString reason = WriteReason(file, errno);
    file.cancelWriting();
    return fail(SettingsWriteFailure::Step::Write, path, reason);
  }
  // QSettings keeps every file it has parsed in a process-wide cache and
  // trusts it while size and modification time (in milliseconds) match, so
  // a rewrite of the same size within the same clock tick would be read
  // back stale. Every version we write is therefore strictly newer than the
  // one it replaces.
  if (oldModified.isValid() && file.fileTime(kModified) <= oldModified &&
      !file.setFileTime(oldModified.addMSecs(1), kModified)) {
    const QString reason = file.errorString();
    file.cancelWriting();
    return fail(SettingsWriteFailure::Step::Write, path, reason);
  }
  if (!file.commit()) return fail(SettingsWriteFailure::Step::Write, path, file.errorString());
  return true;
}

}  // namespace corvane
